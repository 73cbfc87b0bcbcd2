/*
 * Runs statements of the dialect on a database connection. Opening a SELECT reads all its rowids
 * up front, or one count value, and the TDAODataset base walks them through FirstRow, RowAfter and
 * LoadRow. Execute runs every other kind of statement. A change to the SQL lines closes the query
 * and marks the parameters stale; RefreshParams rebuilds them on next use from the tokens of the
 * text. Both paths bind parameters by name through ParamText, which raises for a parameter that
 * has no value.
 */
#include "platform/db/DAOQuery.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/SqlParser.h"
#include "platform/db/TableCopy.h"
#include "platform/rtl/Exceptions.h"

namespace db {

TDAOQuery::TDAOQuery() {
  // The parameters are rebuilt only when next needed, so several line changes cost one tokenizing.
  sql_.OnChange = [this] {
    Close();
    paramsStale_ = true;
  };
}

rtl::AnsiString TDAOQuery::Text() const { return sql_.Text(); }

void TDAOQuery::RefreshParams() {
  if (!paramsStale_) return;
  paramsStale_ = false;
  // Old parameters are set aside so that a name still in the text keeps its object and its value:
  // after ":a :b" becomes ":b :c", :b keeps its value and :c starts unset.
  std::vector<std::unique_ptr<TParam>> old = std::move(params_);
  params_.clear();
  std::vector<Token> tokens;
  try {
    tokens = Tokenize(Text());
  } catch (const rtl::Exception&) {
    // params_ then stays empty until the text changes again.
    return;  // the statement itself reports it when it runs
  }
  for (const Token& t : tokens) {
    if (t.kind != TokenKind::Param) continue;
    bool known = false;
    // Names compare without regard to case; a name used twice yields one parameter, kept in order
    // of first appearance.
    for (const auto& p : params_) known = known || rtl::SameText(p->Name(), t.text);
    if (known) continue;
    std::unique_ptr<TParam> kept;
    for (auto& p : old)
      if (p && rtl::SameText(p->Name(), t.text)) kept = std::move(p);
    params_.push_back(kept ? std::move(kept) : std::make_unique<TParam>(t.text));
  }
}

TParam& TDAOQuery::ParamByName(std::string_view name) {
  RefreshParams();
  for (const auto& p : params_)
    if (rtl::SameText(p->Name(), name)) return *p;
  throw rtl::EDatabaseError("Query: the statement has no parameter " + rtl::AnsiString(name));
}

int TDAOQuery::ParamCount() {
  RefreshParams();
  return static_cast<int>(params_.size());
}

rtl::AnsiString TDAOQuery::ParamText(const rtl::AnsiString& name) {
  const TParam& p = ParamByName(name);
  if (!p.IsSet()) throw rtl::EDatabaseError("Query: parameter " + name + " has no value");
  return p.AsString();
}

rtl::AnsiString TDAOQuery::Describe() const {
  return tableName_.empty() ? rtl::AnsiString("query") : "query on table " + tableName_;
}

void TDAOQuery::OpenCursor() {
  Connection& connection = Link();
  // Pending bulk loads are finished first, so the select sees the table complete.
  connection.Loads().Finish();
  const rtl::AnsiString text = Text();
  const SqlStatement statement = ParseStatement(text);
  if (statement.kind != SqlStatement::Kind::Select) RefuseStatement(text, "only a SELECT can be opened; run the others");
  const TranslatedStatement t = Translate(statement, text, connection, 0);
  // Kept for Describe until the cursor closes.
  tableName_ = t.table->name;
  Statement s(connection, t.sql);
  BindAll(s, t, text, [this](const rtl::AnsiString& name) { return ParamText(name); });
  rows_.clear();
  count_.reset();
  // A counting SELECT is read once here. Its value is kept in count_, and the row set is a single
  // computed fkLong field named t.countName.
  if (t.count) {
    s.Step();
    count_ = s.IntAt(0);
    s.Reset();
    TColumnDef c;
    c.name = t.countName;
    c.kind = TFieldKind::fkLong;
    DefineComputedFields({c});
    return;
  }
  while (s.Step()) rows_.push_back(s.IntAt(0));
  s.Reset();
  DefineFields(*t.table, t.columns);
}

void TDAOQuery::CloseCursor() {
  rows_.clear();
  count_.reset();
  tableName_.clear();
}

std::optional<std::int64_t> TDAOQuery::FirstRow() {
  position_ = 0;
  // The count row uses rowid 0; LoadRow ignores the rowid in that case.
  if (count_) return 0;
  if (rows_.empty()) return std::nullopt;
  return rows_[0];
}

std::optional<std::int64_t> TDAOQuery::RowAfter(std::int64_t) {
  // The argument is ignored; position_ follows rows_. With rows_ {7, 3, 9}, FirstRow gives 7, then
  // 3, then 9, then nothing.
  if (count_ || position_ + 1 >= rows_.size()) return std::nullopt;
  return rows_[++position_];
}

bool TDAOQuery::LoadRow(std::int64_t rowid, std::vector<Value>& values) {
  if (count_) {
    values.assign(1, Value{*count_});
    return true;
  }
  return TDAODataset::LoadRow(rowid, values);
}

void TDAOQuery::Execute(int options) {
  Connection& connection = Link();
  const rtl::AnsiString text = Text();
  const SqlStatement statement = ParseStatement(text);
  if (statement.kind == SqlStatement::Kind::Select) RefuseStatement(text, "a SELECT is opened, not run");
  if (connection.ReadOnly()) RefuseStatement(text, "the database is opened read-only");
  connection.Loads().Finish();
  if (statement.kind == SqlStatement::Kind::InsertCopy) {
    const TTableDef* table = connection.Table(statement.sourceTable);
    if (!table) RefuseStatement(text, "the table " + statement.sourceTable + " does not exist");
    // Copying into another file goes through CopyTableInto, not through translation.
    rowsAffected_ = CopyTableInto(connection, *table, statement.targetFile, options, text);
    return;
  }
  const TranslatedStatement t = Translate(statement, text, connection, options);
  // The rows an action statement writes are checked by SQLite alone.
  connection.SetEngineChecks(true);
  connection.BeforeRowsVanish(nullptr, nullptr);
  Statement s(connection, t.sql);
  BindAll(s, t, text, [this](const rtl::AnsiString& name) { return ParamText(name); });
  connection.BeginWrite();
  const int rc = s.Run();
  // Masking with 0xff keeps the primary result code, so extended constraint codes also match.
  // EndWrite comes first because the refusal leaves the method.
  if ((rc & 0xff) == SQLITE_CONSTRAINT) {
    connection.EndWrite();
    RefuseStatement(text, "a row is refused by table " + t.table->name + ": " + s.LastRefusal());
  }
  // sqlite3_changes counts the rows of the latest completed INSERT, UPDATE or DELETE on the
  // handle, so it is read right after the run.
  rowsAffected_ = sqlite3_changes(connection.Handle());
  connection.EndWrite();
}

}  // namespace db
