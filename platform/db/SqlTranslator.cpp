/*
 * Turns a parsed statement into SQLite text against one table of the connection. Every literal and
 * parameter is carried as a numbered binding rather than spliced into the text. Expr walks the
 * condition tree and returns each piece with its kind, so Align and Assigned can bring currency,
 * integer, real and number values to one form; currency is held as an integer scaled by 10000.
 * Numbers are bound as long or double first and read again once a currency column or an assigned
 * field decides their kind. Parameters only record a field kind here, and ParamValue converts
 * their text when it arrives.
 */
#include "platform/db/SqlTranslator.h"

#include <cmath>

#include "platform/db/Connection.h"
#include "platform/db/FieldConvert.h"
#include "platform/db/SqlLexer.h"
#include "platform/rtl/DecimalText.h"
#include "platform/rtl/Exceptions.h"

namespace db {

namespace {

// Number is a literal that can still be retyped. Param is a parameter whose kind comes from the
// other side of a comparison or from the assigned column.
enum class EKind { Text, Integer, Currency, Real, Bool, Null, Param, Number };

struct Emitted {
  std::string sql;
  EKind kind = EKind::Null;
  std::optional<TFieldKind> field;  // for a column
  // Zero means no binding, so a stored index is always one past the binding's place.
  std::size_t binding = 0;          // for a parameter or a number: index into bindings + 1
  rtl::AnsiString literal;          // for a number
};

EKind KindOfField(TFieldKind k) {
  switch (StorageOf(k)) {
    case TStorage::Text: return EKind::Text;
    case TStorage::Real: return EKind::Real;
    // Currency shares integer storage and is told apart by its field kind, because it needs
    // scaling.
    case TStorage::Integer: return k == TFieldKind::fkCurrency ? EKind::Currency : EKind::Integer;
  }
  return EKind::Null;
}

// A number of the statement ("12", "-0.5", ".5") as the stored value of a field of KIND, read
// exactly as every other number text is; ERangeError when the field's kind cannot hold it.
Value NumberAs(TFieldKind kind, const rtl::AnsiString& literal) {
  // A text field keeps the number's text exactly as written.
  if (IsTextKind(kind)) return literal;
  constexpr rtl::DecimalSyntax kStatementNumber{'.', false, rtl::DecimalSyntax::Padding::None};
  auto check = [](rtl::DecimalStatus s) {
    if (s != rtl::DecimalStatus::Ok) throw rtl::ERangeError("Range check error");
  };
  if (kind == TFieldKind::fkCurrency) {
    rtl::Currency c;
    check(rtl::DecimalTextToCurrency(literal, kStatementNumber, c));
    // The currency is stored scaled, so "1.5" becomes 15000.
    return c.Scaled();
  }
  if (StorageOf(kind) == TStorage::Real || kind == TFieldKind::fkBoolean) {
    double d = 0;
    check(rtl::DecimalTextToDouble(literal, kStatementNumber, d));
    // A boolean is read as a double and then brought to the field by FloatToValue.
    return FloatToValue(kind, d);
  }
  std::int64_t i = 0;
  check(rtl::DecimalTextToInteger(literal, kStatementNumber, i));
  return i;
}

class Translator {
 public:
  Translator(const SqlStatement& s, std::string_view text, Connection& c) : s_(s), text_(text), connection_(c) {}

  TranslatedStatement Run(int options) {
    // Every kind, InsertCopy included, needs the named table to exist. For InsertCopy nothing
    // beyond the table is filled in here.
    table_ = connection_.Table(s_.table);
    if (!table_) Fail("the table " + s_.table + " does not exist");
    out_.table = table_;
    switch (s_.kind) {
      case SqlStatement::Kind::Select: Select(); break;
      case SqlStatement::Kind::Update: Update(options); break;
      case SqlStatement::Kind::Delete:
        out_.sql = "DELETE FROM " + QuoteName(table_->name) + Where();
        break;
      case SqlStatement::Kind::InsertCopy: break;
    }
    return std::move(out_);
  }

 private:
  [[noreturn]] void Fail(const rtl::AnsiString& why) const { RefuseStatement(text_, why); }

  int Column(const SqlName& n) const {
    // A qualifier must name this table, ignoring case.
    if (!n.qualifier.empty() && !rtl::SameText(n.qualifier, table_->name))
      Fail("the name " + n.qualifier + "." + n.name + " does not belong to table " + table_->name);
    const int at = table_->ColumnIndex(n.name);
    if (at < 0) Fail("table " + table_->name + " has no field " + n.name);
    return at;
  }

  std::string Where() {
    if (!s_.where) return "";
    // The condition's kind is not checked; any expression is taken as the WHERE.
    Emitted w = Expr(*s_.where);
    return " WHERE " + w.sql;
  }

  void Select() {
    bool hasCount = false, hasColumns = false;
    for (const SqlSelectItem& item : s_.items) {
      if (item.kind == SqlSelectItem::Kind::CountStar) {
        hasCount = true;
        out_.countName = item.alias;
      } else if (item.kind == SqlSelectItem::Kind::Star) {
        hasColumns = true;
        if (!item.column.qualifier.empty() && !rtl::SameText(item.column.qualifier, table_->name))
          Fail(item.column.qualifier + ".* does not name table " + table_->name);
        // "*" and "T.*" expand to every column in definition order.
        for (std::size_t i = 0; i < table_->columns.size(); ++i) out_.columns.push_back(static_cast<int>(i));
      } else {
        hasColumns = true;
        out_.columns.push_back(Column(item.column));
      }
    }
    // COUNT(*) must be the only item, so "SELECT COUNT(*), Name FROM T" is refused.
    if (hasCount && (hasColumns || s_.items.size() != 1)) Fail("COUNT(*) cannot be mixed with columns");
    const std::string where = Where();
    if (hasCount) {
      out_.count = true;
      out_.sql = "SELECT count(*) FROM " + QuoteName(table_->name) + where;
      return;
    }
    std::string order;
    for (const SqlOrderItem& o : s_.order)
      order += QuoteName(table_->columns[static_cast<std::size_t>(Column(o.column))].name) +
               (o.descending ? " DESC, " : ", ");
    // The caller gets only rowids, and the columns list says which fields to read. rowid is always
    // the last sort key, so rows with equal keys still come in one fixed order. With no ORDER BY
    // the text ends "ORDER BY rowid".
    out_.sql = "SELECT rowid FROM " + QuoteName(table_->name) + where + " ORDER BY " + order + "rowid";
  }

  void Update(int options) {
    std::string sets;
    for (const auto& [name, expr] : s_.sets) {
      const int at = Column(name);
      const TColumnDef& c = table_->columns[static_cast<std::size_t>(at)];
      // Auto-number columns cannot be the target of a SET.
      if (c.kind == TFieldKind::fkAutoNumber) Fail("the auto-number field " + c.name + " cannot be set");
      sets += (sets.empty() ? "" : ", ") + QuoteName(c.name) + " = " + Assigned(c, *expr);
    }
    const std::string where = Where();
    // Without kFailOnError, SQLite's OR IGNORE skips any row whose change breaks a constraint and
    // goes on with the others.
    out_.sql = std::string((options & kFailOnError) ? "UPDATE " : "UPDATE OR IGNORE ") + QuoteName(table_->name) +
               " SET " + sets + where;
  }

  // The placeholder of the last binding.
  std::string Placeholder() const { return std::string("?").append(std::to_string(out_.bindings.size())); }

  std::string Bind(Value v) {
    SqlBinding b;
    b.value = std::move(v);
    out_.bindings.push_back(std::move(b));
    // SQLite numbers ?N from 1, so ?N names bindings[N-1]; the first Bind gives "?1".
    return Placeholder();
  }

  // The value of EXPR as it goes into column C.
  std::string Assigned(const TColumnDef& c, const SqlExpr& expr) {
    Emitted e = Expr(expr);
    const EKind want = KindOfField(c.kind);
    switch (e.kind) {
      // NULL goes into any column.
      case EKind::Null: return "NULL";
      // A parameter or a literal number takes the column's own kind.
      case EKind::Param: TypeParam(e, c.kind); return e.sql;
      case EKind::Number: RetypeNumber(e, c.kind); return e.sql;
      case EKind::Text:
        if (want == EKind::Text) return e.sql;
        // Only a quoted text can go into a non-text column, and it is converted now: '12' into a
        // long field is bound as 12. A text column's value or a Trim result going into a non-text
        // column is refused below.
        if (expr.kind == SqlExpr::Kind::Text) {
          try {
            return Bind(TextToValue(c.kind, expr.text));
          } catch (const rtl::Exception&) {
            Fail("field " + c.name + " cannot take \"" + expr.text + "\"");
          }
        }
        break;
      case EKind::Currency:
        if (want == EKind::Currency) return e.sql;
        // Currency going into a real column is unscaled, so 15000 stores 1.5.
        if (want == EKind::Real) return "(" + e.sql + " / 10000.0)";
        break;
      case EKind::Integer:
        if (want == EKind::Integer || want == EKind::Real) return e.sql;
        // An integer going into a currency column is scaled, so 3 stores 30000.
        if (want == EKind::Currency) return "(" + e.sql + " * 10000)";
        break;
      case EKind::Real:
        if (want == EKind::Real) return e.sql;
        // The value is rounded to the nearest scaled unit, so 1.23456 becomes 12346.
        if (want == EKind::Currency) return "CAST(round(" + e.sql + " * 10000) AS INTEGER)";
        break;
      case EKind::Bool:
        // A condition, 0 or 1, goes only into an integer column.
        if (want == EKind::Integer) return "(" + e.sql + ")";
        break;
    }
    Fail("field " + c.name + " (" + DescribeKind(c.kind, c.width) + ") cannot take the value given");
  }

  void TypeParam(const Emitted& e, TFieldKind kind) {
    // Once the parameter's text is known, ParamValue converts it with this kind.
    out_.bindings[e.binding - 1].paramKind = kind;
  }
  void RetypeNumber(const Emitted& e, TFieldKind kind) { RetypeNumber(e.binding, kind, e.literal); }
  void RetypeNumber(std::size_t binding, TFieldKind kind, const rtl::AnsiString& literal) {
    try {
      // This overwrites the value the literal was first bound with, so the number is read once for
      // each kind it is given. For example, "1.5" is first read as a double, then as currency
      // 15000 if a currency column is on the other side.
      out_.bindings[binding - 1].value = NumberAs(kind, literal);
    } catch (const rtl::Exception&) {
      Fail("the number " + literal + " does not fit");
    }
  }

  // Brings the two sides of a comparison to one form.
  void Align(Emitted& a, Emitted& b) {
    // A parameter compared with a column takes that column's kind. Two parameters, or a parameter
    // and a literal, get no kind here.
    if (a.kind == EKind::Param && b.field) TypeParam(a, *b.field);
    if (b.kind == EKind::Param && a.field) TypeParam(b, *a.field);
    // A literal compared with currency is read as currency, so "Price = 1.5" compares with 15000
    // and no scaling is emitted.
    if (a.kind == EKind::Number && b.kind == EKind::Currency) RetypeNumber(a, TFieldKind::fkCurrency);
    if (b.kind == EKind::Number && a.kind == EKind::Currency) RetypeNumber(b, TFieldKind::fkCurrency);
    auto scaleOther = [](Emitted& cur, Emitted& other) {
      if (other.kind == EKind::Real) cur.sql = "(" + cur.sql + " / 10000.0)";
      else if (other.kind == EKind::Integer) other.sql = "(" + other.sql + " * 10000)";
    };
    // Otherwise currency is matched by scaling. Against a real, the currency side is divided:
    // "(Price / 10000.0) > Rate". Against an integer, the integer side is multiplied: "Price >
    // (Qty * 10000)". Currency against currency or text is left as it is.
    if (a.kind == EKind::Currency) scaleOther(a, b);
    else if (b.kind == EKind::Currency) scaleOther(b, a);
  }

  Emitted Expr(const SqlExpr& e) {
    Emitted r;
    switch (e.kind) {
      case SqlExpr::Kind::Column: {
        const TColumnDef& c = table_->columns[static_cast<std::size_t>(Column(e.column))];
        r.sql = QuoteName(c.name);
        r.kind = KindOfField(c.kind);
        r.field = c.kind;
        return r;
      }
      case SqlExpr::Kind::Text:
        r.sql = Bind(e.text);
        r.kind = EKind::Text;
        return r;
      case SqlExpr::Kind::Number:
        // The binding is pushed empty first, so it exists before RetypeNumber fills it. A number
        // without a dot is read as a long, and "2.5" as a double.
        r.sql = Bind(Value());
        r.binding = out_.bindings.size();
        RetypeNumber(r.binding, e.text.find('.') == rtl::AnsiString::npos ? TFieldKind::fkLong : TFieldKind::fkDouble,
                     e.text);
        r.kind = EKind::Number;
        r.literal = e.text;
        return r;
      case SqlExpr::Kind::Param: {
        SqlBinding b;
        b.param = e.text;
        out_.bindings.push_back(std::move(b));
        r.sql = Placeholder();
        r.binding = out_.bindings.size();
        r.kind = EKind::Param;
        return r;
      }
      case SqlExpr::Kind::Null:
        r.sql = "NULL";
        return r;
      case SqlExpr::Kind::Not:
        r.sql = "(NOT " + Expr(*e.args[0]).sql + ")";
        r.kind = EKind::Bool;
        return r;
      case SqlExpr::Kind::And:
      case SqlExpr::Kind::Or: {
        const std::string a = Expr(*e.args[0]).sql;
        const std::string b = Expr(*e.args[1]).sql;
        r.sql = "(" + a + (e.kind == SqlExpr::Kind::And ? " AND " : " OR ") + b + ")";
        r.kind = EKind::Bool;
        return r;
      }
      case SqlExpr::Kind::Compare: {
        Emitted a = Expr(*e.args[0]);
        Emitted b = Expr(*e.args[1]);
        Align(a, b);
        r.sql = "(" + a.sql + " " + e.text + " " + b.sql + ")";
        r.kind = EKind::Bool;
        return r;
      }
      case SqlExpr::Kind::Like: {
        Emitted a = Expr(*e.args[0]);
        const SqlExpr& p = *e.args[1];
        std::string pattern;
        if (p.kind == SqlExpr::Kind::Text) {
          pattern = Bind(LikePattern(p.text, text_));
        } else if (p.kind == SqlExpr::Kind::Param) {
          Emitted pe = Expr(p);
          // At execution this parameter's text becomes a pattern through LikePattern; it is not
          // typed as a field value.
          out_.bindings[pe.binding - 1].likePattern = true;
          pattern = pe.sql;
        } else {
          Fail("Like needs a quoted pattern or a parameter");
        }
        // The backslash escape matches what LikePattern puts before a literal %, _ or \.
        r.sql = "(" + a.sql + (e.negated ? " NOT LIKE " : " LIKE ") + pattern + " ESCAPE '\\')";
        r.kind = EKind::Bool;
        return r;
      }
      case SqlExpr::Kind::IsNull:
        r.sql = "(" + Expr(*e.args[0]).sql + (e.negated ? " IS NOT NULL)" : " IS NULL)");
        r.kind = EKind::Bool;
        return r;
      case SqlExpr::Kind::Call: return Call(e);
    }
    return r;
  }

  Emitted Call(const SqlExpr& e) {
    // Each supported function takes exactly one value, so "Int()" with none is refused here.
    if (e.args.size() != 1) Fail("the function " + e.text + " takes one value");
    Emitted a = Expr(*e.args[0]);
    Emitted r;
    if (e.text == "ISNULL") {
      r.sql = "(" + a.sql + " IS NULL)";
      r.kind = EKind::Bool;
    } else if (e.text == "INT") {
      // The whole part towards minus infinity, as the dialect's Int does.
      r.kind = a.kind;
      // SQLite's % keeps the sign of the left side, so adding 10000 before the second % gives the
      // fraction towards minus infinity. For -15000: (-5000 + 10000) % 10000 = 5000, and -15000 -
      // 5000 = -20000, that is -2.
      if (a.kind == EKind::Currency)
        r.sql = "(" + a.sql + " - ((" + a.sql + " % 10000) + 10000) % 10000)";
      else if (a.kind == EKind::Real || a.kind == EKind::Number)
        r.sql = "(CAST(" + a.sql + " AS INTEGER) - (" + a.sql + " < CAST(" + a.sql + " AS INTEGER)))";
      else if (a.kind == EKind::Integer)
        r.sql = a.sql;
      else
        Fail("Int needs a number");
      // The result is no longer a bare literal, so it must not be retyped as one later.
      if (r.kind == EKind::Number) r.kind = EKind::Real;
    } else if (e.text == "TRIM$" || e.text == "TRIM") {
      if (a.kind != EKind::Text) Fail("Trim needs a text");
      // Only spaces are trimmed, not tabs or line breaks.
      r.sql = "trim(" + a.sql + ", ' ')";
      r.kind = EKind::Text;
    } else {
      Fail("the function " + e.text + " is not supported");
    }
    return r;
  }

  const SqlStatement& s_;
  std::string_view text_;
  Connection& connection_;
  const TTableDef* table_ = nullptr;
  // This is filled while the statement is read and moved out at the end of Run.
  TranslatedStatement out_;
};

}  // namespace

rtl::AnsiString LikePattern(std::string_view pattern, std::string_view statement) {
  rtl::AnsiString out;
  for (char c : pattern) {
    switch (c) {
      // The dialect's wildcards become SQLite's, and SQLite's own wildcards become literal: "A*_x"
      // becomes "A%\_x".
      case '*': out += '%'; break;
      case '?': out += '_'; break;
      case '%':
      case '_':
      case '\\':
        out += '\\';
        out += c;
        break;
      case '#':
      // RefuseStatement does not return, so this case never falls through to the default.
      case '[': RefuseStatement(statement, "the Like pattern characters # and [ ] are not supported");
      default: out += c;
    }
  }
  return out;
}

Value ParamValue(const SqlBinding& binding, const rtl::AnsiString& paramText, std::string_view statement) {
  // A Like parameter is only translated into a pattern, never converted to a field kind.
  if (binding.likePattern) return LikePattern(paramText, statement);
  try {
    return TextToValue(binding.paramKind, paramText);
  } catch (const rtl::Exception& e) {
    // The message carries the parameter's name and text together with the conversion's own error.
    throw rtl::EDatabaseError("Parameter " + binding.param + " cannot take \"" + paramText + "\": " + e.Message());
  }
}

TranslatedStatement Translate(const SqlStatement& statement, std::string_view text, Connection& connection,
                              int options) {
  // The Translator holds references to the statement and its text only for this call.
  return Translator(statement, text, connection).Run(options);
}

}  // namespace db
