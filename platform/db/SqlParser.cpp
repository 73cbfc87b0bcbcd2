/*
 * A recursive-descent parser that reads the token list into one SqlStatement. Statement picks the
 * kind by the first word, and one method per kind fills the statement. Conditions run through
 * Expression, AndTerm, NotTerm, Comparison and Primary, from the loosest binding to the tightest.
 * The position only moves forward through Take. Every refusal goes through Fail, which quotes the
 * whole statement; ParseStatement builds one Parser per statement.
 */
#include "platform/db/SqlParser.h"

#include "platform/db/SqlLexer.h"

namespace db {

namespace {

class Parser {
 public:
  explicit Parser(std::string_view sql) : sql_(sql), tokens_(Tokenize(sql)) {}

  SqlStatement Statement() {
    SqlStatement s;
    if (AcceptWord("SELECT")) Select(s);
    else if (AcceptWord("UPDATE")) Update(s);
    else if (AcceptWord("DELETE")) Delete(s);
    else if (AcceptWord("INSERT")) Insert(s);
    else Fail("only SELECT, UPDATE, DELETE and INSERT INTO ... IN are understood");
    // One trailing semicolon is allowed; anything after it, such as a second statement, is
    // refused.
    AcceptSymbol(";");
    if (Peek().kind != TokenKind::End) Fail("unexpected \"" + Peek().text + "\"");
    return s;
  }

 private:
  // Looking past the end returns the End token, so looking ahead never reads outside the vector.
  const Token& Peek(std::size_t ahead = 0) const {
    return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
  }
  const Token& Take() {
    const Token& t = tokens_[pos_];
    // Take never moves past the End token, so taking again at the end keeps returning it.
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
  }
  [[noreturn]] void Fail(const rtl::AnsiString& reason) const { RefuseStatement(sql_, reason); }

  bool IsWord(const Token& t, const char* word) const {
    return t.kind == TokenKind::Word && rtl::SameText(t.text, word);
  }
  bool AcceptWord(const char* word) {
    if (!IsWord(Peek(), word)) return false;
    Take();
    return true;
  }
  void ExpectWord(const char* word) {
    if (!AcceptWord(word)) Fail(rtl::AnsiString(word) + " expected");
  }
  bool IsSymbol(const Token& t, const char* symbol) const {
    return t.kind == TokenKind::Symbol && t.text == symbol;
  }
  bool AcceptSymbol(const char* symbol) {
    if (!IsSymbol(Peek(), symbol)) return false;
    Take();
    return true;
  }
  void ExpectSymbol(const char* symbol) {
    if (!AcceptSymbol(symbol)) Fail(rtl::AnsiString("\"") + symbol + "\" expected");
  }

  // A name: a word (reserved words included, as in ORDER BY GROUP) or a [bracketed name].
  rtl::AnsiString Name() {
    const Token& t = Peek();
    if (t.kind != TokenKind::Word && t.kind != TokenKind::BracketName) Fail("a name expected");
    return Take().text;
  }
  SqlName QualifiedName() {
    SqlName n;
    n.name = Name();
    // "T.*" is left for the caller: the dot is not taken when a star follows, so the name stays T
    // with no qualifier.
    if (IsSymbol(Peek(), ".") && !IsSymbol(Peek(1), "*")) {
      Take();
      n.qualifier = n.name;
      n.name = Name();
    }
    return n;
  }

  void Select(SqlStatement& s) {
    s.kind = SqlStatement::Kind::Select;
    do {
      SqlSelectItem item;
      if (AcceptSymbol("*")) {
        item.kind = SqlSelectItem::Kind::Star;
      } else if (IsWord(Peek(), "COUNT") && IsSymbol(Peek(1), "(")) {
        Take();
        Take();
        ExpectSymbol("*");
        ExpectSymbol(")");
        item.kind = SqlSelectItem::Kind::CountStar;
        // This is the column name COUNT(*) gets when no AS follows.
        item.alias = "Expr1000";
        if (AcceptWord("AS")) item.alias = Name();
      } else {
        SqlName n = QualifiedName();
        // Only "T.*" reaches this branch, because QualifiedName stopped before the dot.
        if (AcceptSymbol(".")) {
          ExpectSymbol("*");
          item.kind = SqlSelectItem::Kind::Star;
          item.column.qualifier = n.name;
        } else {
          item.kind = SqlSelectItem::Kind::Column;
          item.column = n;
          if (AcceptWord("AS")) Fail("renamed columns are not supported");
        }
      }
      s.items.push_back(std::move(item));
    } while (AcceptSymbol(","));
    ExpectWord("FROM");
    s.table = Name();
    // A comma or a join word after the table is refused. Any other word is left for the checks
    // below and for the final end check.
    if (AcceptSymbol(",") || IsWord(Peek(), "INNER") || IsWord(Peek(), "LEFT") || IsWord(Peek(), "JOIN"))
      Fail("only one table can be read");
    if (AcceptWord("WHERE")) s.where = Expression();
    if (AcceptWord("GROUP")) Fail("GROUP BY is not supported");
    if (AcceptWord("ORDER")) {
      ExpectWord("BY");
      do {
        SqlOrderItem o;
        o.column = QualifiedName();
        // ASC is optional and changes nothing.
        if (AcceptWord("DESC")) o.descending = true;
        else AcceptWord("ASC");
        s.order.push_back(std::move(o));
      } while (AcceptSymbol(","));
    }
  }

  void Update(SqlStatement& s) {
    s.kind = SqlStatement::Kind::Update;
    s.table = Name();
    ExpectWord("SET");
    do {
      SqlName target = QualifiedName();
      ExpectSymbol("=");
      s.sets.emplace_back(std::move(target), Expression());
    } while (AcceptSymbol(","));
    if (AcceptWord("WHERE")) s.where = Expression();
  }

  void Delete(SqlStatement& s) {
    s.kind = SqlStatement::Kind::Delete;
    // This accepts "DELETE FROM T", "DELETE * FROM T" and "DELETE T.* FROM T".
    if (!AcceptSymbol("*") && !IsWord(Peek(), "FROM")) {
      SqlName n = QualifiedName();
      ExpectSymbol(".");
      ExpectSymbol("*");
      (void)n;
    }
    ExpectWord("FROM");
    s.table = Name();
    if (AcceptWord("WHERE")) s.where = Expression();
  }

  void Insert(SqlStatement& s) {
    s.kind = SqlStatement::Kind::InsertCopy;
    ExpectWord("INTO");
    s.table = Name();
    if (!AcceptWord("IN")) Fail("only INSERT INTO table IN \"file\" SELECT table.* FROM table is supported");
    if (Peek().kind != TokenKind::Text) Fail("the file name of IN must be a quoted text");
    s.targetFile = Take().text;
    ExpectWord("SELECT");
    SqlSelectItem item;
    // A bare "*" keeps the item a Star with no qualifier.
    if (!AcceptSymbol("*")) {
      item.column.qualifier = Name();
      ExpectSymbol(".");
      ExpectSymbol("*");
    }
    s.items.push_back(std::move(item));
    ExpectWord("FROM");
    s.sourceTable = Name();
    // Names are compared ignoring case, so "t.*" passes with FROM T.
    if (!s.items[0].column.qualifier.empty() && !rtl::SameText(s.items[0].column.qualifier, s.sourceTable))
      Fail("the columns must come from the table after FROM");
    if (!rtl::SameText(s.table, s.sourceTable)) Fail("rows can only be copied into the table of the same name");
  }

  SqlExprPtr Make(SqlExpr::Kind kind) {
    auto e = std::make_unique<SqlExpr>();
    e->kind = kind;
    return e;
  }
  SqlExprPtr Binary(SqlExpr::Kind kind, SqlExprPtr a, SqlExprPtr b) {
    SqlExprPtr e = Make(kind);
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return e;
  }

  SqlExprPtr Expression() {
    SqlExprPtr e = AndTerm();
    while (AcceptWord("OR")) e = Binary(SqlExpr::Kind::Or, std::move(e), AndTerm());
    return e;
  }
  SqlExprPtr AndTerm() {
    SqlExprPtr e = NotTerm();
    while (AcceptWord("AND")) e = Binary(SqlExpr::Kind::And, std::move(e), NotTerm());
    return e;
  }
  SqlExprPtr NotTerm() {
    // NOT recurses on itself, so "NOT NOT a" nests two Not nodes. It binds looser than
    // comparisons, so "NOT a = 1" is Not(a = 1).
    if (AcceptWord("NOT")) {
      SqlExprPtr e = Make(SqlExpr::Kind::Not);
      e->args.push_back(NotTerm());
      return e;
    }
    return Comparison();
  }
  SqlExprPtr Comparison() {
    SqlExprPtr left = Primary();
    const Token& t = Peek();
    // At most one operator is read: in "a = b = c" the second "=" is left over and refused by the
    // end check.
    if (t.kind == TokenKind::Symbol && (t.text == "=" || t.text == "<>" || t.text == "<" || t.text == ">" ||
                                        t.text == "<=" || t.text == ">=")) {
      const rtl::AnsiString op = Take().text;
      SqlExprPtr e = Binary(SqlExpr::Kind::Compare, std::move(left), Primary());
      e->text = op;
      return e;
    }
    // A NOT after the left side counts only when LIKE follows, as in "Name NOT LIKE 'A*'". A NOT
    // at the start of a term has already been taken by NotTerm.
    const bool negated = IsWord(t, "NOT") && IsWord(Peek(1), "LIKE");
    if (negated) Take();
    if (AcceptWord("LIKE")) {
      SqlExprPtr e = Binary(SqlExpr::Kind::Like, std::move(left), Primary());
      e->negated = negated;
      return e;
    }
    if (AcceptWord("IS")) {
      SqlExprPtr e = Make(SqlExpr::Kind::IsNull);
      e->negated = AcceptWord("NOT");
      ExpectWord("NULL");
      e->args.push_back(std::move(left));
      return e;
    }
    return left;
  }
  SqlExprPtr Primary() {
    // This reference stays valid, because the token vector never changes after construction.
    const Token& t = Peek();
    if (AcceptSymbol("(")) {
      SqlExprPtr e = Expression();
      ExpectSymbol(")");
      return e;
    }
    if (t.kind == TokenKind::Text || t.kind == TokenKind::Number) {
      SqlExprPtr e = Make(t.kind == TokenKind::Text ? SqlExpr::Kind::Text : SqlExpr::Kind::Number);
      e->text = Take().text;
      return e;
    }
    // A minus is understood only right before a number, which it joins as "-5"; "-Qty" is refused.
    if (IsSymbol(t, "-") && Peek(1).kind == TokenKind::Number) {
      Take();
      SqlExprPtr e = Make(SqlExpr::Kind::Number);
      e->text = "-" + Take().text;
      return e;
    }
    if (t.kind == TokenKind::Param) {
      SqlExprPtr e = Make(SqlExpr::Kind::Param);
      e->text = Take().text;
      return e;
    }
    if (IsWord(t, "NULL")) {
      Take();
      return Make(SqlExpr::Kind::Null);
    }
    // Any word followed by "(" is a call, and its name is upper-cased. The arguments are not
    // counted here.
    if (t.kind == TokenKind::Word && IsSymbol(Peek(1), "(")) {
      SqlExprPtr e = Make(SqlExpr::Kind::Call);
      e->text = rtl::UpperCase(Take().text);
      Take();
      if (!AcceptSymbol(")")) {
        do e->args.push_back(Expression());
        while (AcceptSymbol(","));
        ExpectSymbol(")");
      }
      return e;
    }
    // Words that are neither NULL nor a call are read as columns, reserved words included.
    if (t.kind == TokenKind::Word || t.kind == TokenKind::BracketName) {
      SqlExprPtr e = Make(SqlExpr::Kind::Column);
      e->column = QualifiedName();
      return e;
    }
    // Fail does not return, so no value follows it.
    Fail(t.kind == TokenKind::End ? rtl::AnsiString("the statement ends too early")
                                  : "unexpected \"" + t.text + "\"");
  }

  std::string_view sql_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
};

}  // namespace

// A refusal from the lexer or from the parser leaves here as EDatabaseError.
SqlStatement ParseStatement(std::string_view sql) { return Parser(sql).Statement(); }

}  // namespace db
