/*
 * Translates between a table layout held in memory and the SQLite objects that realise it, plus
 * the two bookkeeping tables that record column kinds, defaults and index names. CreateTable
 * checks a TTableDef, emits a CREATE TABLE whose CHECK clauses enforce each kind, then records
 * every column and index and creates the indexes, all between one BeginWrite and EndWrite.
 * LoadTableDef reads those bookkeeping rows back, turns stored default literals into values again,
 * and confirms each recorded column exists in the real table. QuoteName and SqlLiteral build the
 * SQL text that both paths share, and ColumnValueProblem tests a value against a loaded layout.
 */
#include "platform/db/TableSchema.h"

#include <algorithm>
#include <cstdio>

#include "platform/db/Connection.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exceptions.h"

namespace db {

namespace {

// Splits the ';'-joined column list stored in _orv_indexes back into names and drops empty pieces,
// so "A;;B;" gives {A, B} and an empty text gives no names; a trailing ';' leaves start at size(),
// where find fails and the loop ends.
std::vector<rtl::AnsiString> SplitColumns(const rtl::AnsiString& text) {
  std::vector<rtl::AnsiString> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t semi = text.find(';', start);
    const std::size_t end = semi == rtl::AnsiString::npos ? text.size() : semi;
    if (end > start) out.push_back(text.substr(start, end - start));
    if (semi == rtl::AnsiString::npos) break;
    start = semi + 1;
  }
  return out;
}

// The stored value of a default literal of our bookkeeping.
Value ParseLiteral(const rtl::AnsiString& literal) {
  // Reverses SqlLiteral's form: a quoted text drops its outer quotes and collapses each doubled
  // quote, so 'it''s' becomes it's, since the loop keeps one quote and skips the next character.
  if (literal.empty() || literal == "NULL") return {};
  if (literal.front() == '\'') {
    rtl::AnsiString text;
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
      text += literal[i];
      if (literal[i] == '\'') ++i;
    }
    return text;
  }
  // A '.', 'e' or 'E' marks a floating-point literal; SqlLiteral appends ".0" to whole-looking
  // doubles so 3.0 is read back as a double and not as the integer 3.
  if (literal.find_first_of(".eE") != rtl::AnsiString::npos) return std::strtod(literal.c_str(), nullptr);
  return static_cast<std::int64_t>(std::strtoll(literal.c_str(), nullptr, 10));
}

// Builds one column's definition: the storage type, NOT NULL when NEEDSVALUE, the DEFAULT, and a
// CHECK that rejects values of the wrong type or range; for example a text column of width 10 gets
// length(...) <= 10 besides its type test.
std::string ColumnSql(const TColumnDef& c, bool needsValue) {
  const std::string q = QuoteName(c.name);
  std::string sql = q;
  std::string check;
  switch (c.kind) {
    case TFieldKind::fkText:
      sql += " TEXT COLLATE NOCASE";
      check = "typeof(" + q + ") IN ('text','null') AND length(" + q + ") <= " + std::to_string(c.width);
      break;
    case TFieldKind::fkMemo: sql += " TEXT COLLATE NOCASE"; break;
    // Returns before NOT NULL, DEFAULT and CHECK are added, making the column SQLite's rowid
    // alias, which SQLite fills itself when no value is given.
    case TFieldKind::fkAutoNumber: return sql + " INTEGER PRIMARY KEY AUTOINCREMENT";
    case TFieldKind::fkSingle:
    case TFieldKind::fkDouble:
    case TFieldKind::fkDateTime:
      sql += " REAL";
      check = "typeof(" + q + ") IN ('real','null')";
      break;
    case TFieldKind::fkCurrency:
      sql += " INTEGER";
      check = "typeof(" + q + ") IN ('integer','null')";
      break;
    case TFieldKind::fkBoolean:
      sql += " INTEGER";
      // A null makes "IN (0,1)" yield NULL, which a CHECK lets through, so only NOT NULL keeps a
      // boolean from being empty.
      check = q + " IN (0,1)";
      break;
    case TFieldKind::fkByte:
    case TFieldKind::fkInteger:
    case TFieldKind::fkLong: {
      const char* range = c.kind == TFieldKind::fkByte      ? "0 AND 255"
                          : c.kind == TFieldKind::fkInteger ? "-32768 AND 32767"
                                                            : "-2147483648 AND 2147483647";
      sql += " INTEGER";
      check = "typeof(" + q + ") IN ('integer','null') AND " + q + " BETWEEN " + range;
      break;
    }
  }
  // NEEDSVALUE comes from TTableDef::NeedsValue: the column is required or a primary index covers
  // it.
  if (needsValue) sql += " NOT NULL";
  // The default goes in parentheses so that any literal SqlLiteral yields, a negative number
  // included, is accepted as a default expression.
  if (!IsNull(c.defaultValue)) sql += " DEFAULT (" + SqlLiteral(c.defaultValue) + ")";
  if (!check.empty()) sql += " CHECK(" + check + ")";
  return sql;
}

// Matches any schema object (table, index, view or trigger) of that name ignoring case; the cached
// statement is reset so the next call can bind it again.
bool SqliteNameTaken(Connection& connection, const rtl::AnsiString& name) {
  Statement& s = connection.Cached("SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE");
  s.Bind(1, name);
  const bool taken = s.Step();
  s.Reset();
  return taken;
}

}  // namespace

int TTableDef::ColumnIndex(std::string_view column) const {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (rtl::SameText(columns[i].name, column)) return static_cast<int>(i);
  return -1;
}

const TIndexDef* TTableDef::FindIndex(std::string_view index) const {
  for (const TIndexDef& i : indexes)
    if (rtl::SameText(i.name, index)) return &i;
  return nullptr;
}

// A column named by any primary index, compared without case, needs a value even when its required
// flag is off.
bool TTableDef::NeedsValue(int column) const {
  const TColumnDef& c = columns[static_cast<std::size_t>(column)];
  if (c.required) return true;
  for (const TIndexDef& i : indexes)
    if (i.primary)
      for (const rtl::AnsiString& k : i.columns)
        if (rtl::SameText(k, c.name)) return true;
  return false;
}

// Null passes for an auto-number column, since SQLite assigns it; otherwise null fails only where
// NeedsValue holds.
std::optional<rtl::AnsiString> ColumnValueProblem(const TTableDef& table, int column, const Value& v) {
  const TColumnDef& c = table.columns[static_cast<std::size_t>(column)];
  if (IsNull(v)) {
    if (c.kind != TFieldKind::fkAutoNumber && table.NeedsValue(column)) return "field " + c.name + " needs a value";
    return std::nullopt;
  }
  if (c.kind == TFieldKind::fkText) {
    const rtl::AnsiString& text = std::get<rtl::AnsiString>(v);
    // The text's byte count is compared with the width; for example a 12-character text in a
    // width-10 column yields the "longer than" message.
    if (static_cast<int>(text.size()) > c.width)
      return "the text \"" + text + "\" (" + rtl::IntToStr(static_cast<std::int64_t>(text.size())) +
             " characters) is longer than field " + c.name + " takes (" + rtl::IntToStr(c.width) + ")";
    return std::nullopt;
  }
  const auto* n = std::get_if<std::int64_t>(&v);
  // Only whole numbers are range-checked, against the bounds WholeRangeOf gives for the kind;
  // every other non-null value that is not a text passes.
  if (!n) return std::nullopt;
  const TWholeRange range = WholeRangeOf(c.kind);
  if (*n >= range.low && *n <= range.high) return std::nullopt;
  return "field " + c.name + " (" + DescribeKind(c.kind, c.width) + ") cannot take the value " + rtl::IntToStr(*n);
}

bool IsSystemTableName(std::string_view name) {
  // substr of a shorter name gives the whole name, so a name shorter than the prefix never
  // matches; the comparison ignores case.
  return rtl::UpperCase(name.substr(0, 7)) == "SQLITE_" || rtl::UpperCase(name.substr(0, 5)) == "_ORV_";
}

// Converts the 874 text to UTF-8 and doubles every embedded quote, so a"b becomes "a""b".
std::string QuoteName(std::string_view name874) {
  std::string out = "\"";
  for (char c : rtl::ToUtf8(name874)) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

std::string SqlLiteral(const Value& v) {
  if (IsNull(v)) return "NULL";
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) {
    char buf[40];
    // %.17g prints enough digits for the double to read back unchanged; ".0" is added when the
    // result looks whole, as 3 becomes 3.0, so SQLite takes it as real, while a result containing
    // 'n' is left as printed.
    std::snprintf(buf, sizeof buf, "%.17g", *d);
    std::string s = buf;
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
  }
  std::string out = "'";
  // Text literals are written in UTF-8 with each single quote doubled.
  for (char c : rtl::ToUtf8(std::get<rtl::AnsiString>(v))) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

std::optional<TTableDef> LoadTableDef(Connection& connection, std::string_view table) {
  // Bookkeeping and SQLite's own tables are never loaded as user tables.
  if (IsSystemTableName(table)) return std::nullopt;
  Statement& find = connection.Cached("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
  find.Bind(1, rtl::AnsiString(table));
  if (!find.Step()) {
    find.Reset();
    return std::nullopt;
  }
  TTableDef def;
  // The name takes SQLite's stored spelling, so later look-ups bind the same spelling that
  // CreateTable recorded.
  def.name = find.TextAt(0);
  find.Reset();

  Statement& cols = connection.Cached(
      "SELECT column_name, kind, width, required, default_value FROM _orv_columns WHERE table_name = ?1 "
      "ORDER BY ordinal");
  cols.Bind(1, def.name);
  while (cols.Step()) {
    TColumnDef c;
    c.name = cols.TextAt(0);
    const std::optional<TFieldKind> kind = KindFromName(cols.TextAt(1));
    if (!kind) {
      // The statement is reset before raising so the cached statement is not left in the middle of
      // its rows.
      cols.Reset();
      connection.Raise("column " + c.name + " of table " + def.name + " has an unknown kind");
    }
    c.kind = *kind;
    c.width = static_cast<int>(cols.IntAt(2));
    c.required = cols.IntAt(3) != 0;
    // A stored default is SqlLiteral text and is parsed back into the value it came from.
    c.defaultValue = cols.IsNullAt(4) ? Value{} : ParseLiteral(cols.TextAt(4));
    def.columns.push_back(std::move(c));
  }
  cols.Reset();
  // A table without bookkeeping rows was not made by CreateTable and cannot be described.
  if (def.columns.empty()) connection.Raise("table " + def.name + " has no column definitions of this system");

  // The file's own columns: one the bookkeeping names and the table lacks is not found.
  std::vector<rtl::AnsiString> present;
  Statement& info = connection.Cached("SELECT name FROM pragma_table_info(?1)");
  info.Bind(1, def.name);
  while (info.Step()) present.push_back(info.TextAt(0));
  info.Reset();
  for (const TColumnDef& c : def.columns) {
    const bool found =
        std::any_of(present.begin(), present.end(), [&](const rtl::AnsiString& p) { return rtl::SameText(p, c.name); });
    if (!found)
      throw rtl::EDatabaseError("table " + def.name + " of database " + connection.DisplayName() + ": field " + c.name +
                                " not found");
  }

  // rowid order is the order in which CreateTable inserted the index rows.
  Statement& idx = connection.Cached(
      "SELECT index_name, sqlite_name, is_primary, is_unique, columns FROM _orv_indexes WHERE table_name = ?1 "
      "ORDER BY rowid");
  idx.Bind(1, def.name);
  while (idx.Step()) {
    TIndexDef i;
    i.name = idx.TextAt(0);
    i.sqliteName = idx.TextAt(1);
    i.primary = idx.IntAt(2) != 0;
    i.unique = idx.IntAt(3) != 0;
    i.columns = SplitColumns(idx.TextAt(4));
    def.indexes.push_back(std::move(i));
  }
  idx.Reset();
  return def;
}

std::vector<rtl::AnsiString> ListTableNames(Connection& connection) {
  std::vector<rtl::AnsiString> names;
  // Sorted without case in SQL; system names are filtered here rather than in the query.
  Statement& s = connection.Cached("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name COLLATE NOCASE");
  while (s.Step()) {
    rtl::AnsiString name = s.TextAt(0);
    if (!IsSystemTableName(name)) names.push_back(std::move(name));
  }
  s.Reset();
  return names;
}

// For example a unique index with sqliteName ORDERS_DOCNO on columns A and B gives CREATE UNIQUE
// INDEX "ORDERS_DOCNO" ON "ORDERS" ("A", "B").
std::string IndexSql(const TTableDef& table, const TIndexDef& index) {
  std::string columns;
  for (const rtl::AnsiString& k : index.columns) columns += (columns.empty() ? "" : ", ") + QuoteName(k);
  return std::string(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + QuoteName(index.sqliteName) + " ON " +
         QuoteName(table.name) + " (" + columns + ")";
}

// The primary keys refuse a second row for the same column or index name of a table, and
// sqlite_name is unique within the file.
void CreateBookkeeping(Connection& connection) {
  connection.Exec(
      "CREATE TABLE _orv_columns(table_name TEXT NOT NULL COLLATE NOCASE, ordinal INTEGER NOT NULL, "
      "column_name TEXT NOT NULL COLLATE NOCASE, kind TEXT NOT NULL, width INTEGER NOT NULL, "
      "required INTEGER NOT NULL, default_value TEXT, PRIMARY KEY(table_name, column_name))");
  connection.Exec(
      "CREATE TABLE _orv_indexes(table_name TEXT NOT NULL COLLATE NOCASE, index_name TEXT NOT NULL COLLATE NOCASE, "
      "sqlite_name TEXT NOT NULL UNIQUE, is_primary INTEGER NOT NULL, is_unique INTEGER NOT NULL, "
      "columns TEXT NOT NULL, PRIMARY KEY(table_name, index_name))");
}

void CreateTable(Connection& connection, TTableDef& def) {
  // Every check runs before BeginWrite, so a layout rejected here writes nothing.
  if (def.columns.empty()) connection.Raise("table " + def.name + " needs at least one column");
  if (IsSystemTableName(def.name) || connection.Table(def.name))
    connection.Raise("a table named " + def.name + " cannot be created: the name is taken");
  int autoNumbers = 0;
  for (std::size_t i = 0; i < def.columns.size(); ++i) {
    const TColumnDef& c = def.columns[i];
    // ColumnIndex returns the first match ignoring case, so a later column repeating an earlier
    // name finds a different position.
    if (def.ColumnIndex(c.name) != static_cast<int>(i))
      connection.Raise("table " + def.name + " names column " + c.name + " twice");
    if (c.kind == TFieldKind::fkText && (c.width < 1 || c.width > 255))
      connection.Raise("text column " + c.name + " of table " + def.name + " needs a width from 1 to 255");
    if (c.kind == TFieldKind::fkAutoNumber) ++autoNumbers;
  }
  if (autoNumbers > 1) connection.Raise("table " + def.name + " can have only one auto-number column");
  for (TIndexDef& i : def.indexes) {
    if (i.columns.empty()) connection.Raise("index " + i.name + " of table " + def.name + " names no column");
    for (rtl::AnsiString& k : i.columns) {
      const int at = def.ColumnIndex(k);
      if (at < 0) connection.Raise("index " + i.name + " of table " + def.name + " names a missing column " + k);
      // Index column names are rewritten to the column's own spelling, as stored in the
      // bookkeeping.
      k = def.columns[static_cast<std::size_t>(at)].name;
    }
    // A primary index is always created as a unique SQLite index.
    if (i.primary) i.unique = true;
  }

  connection.BeginWrite();
  std::string sql = "CREATE TABLE " + QuoteName(def.name) + " (";
  for (std::size_t i = 0; i < def.columns.size(); ++i)
    sql += (i ? ", " : "") + ColumnSql(def.columns[i], def.NeedsValue(static_cast<int>(i)));
  connection.Exec(sql + ")");

  Statement& col = connection.Cached(
      "INSERT INTO _orv_columns(table_name, ordinal, column_name, kind, width, required, default_value) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  for (std::size_t i = 0; i < def.columns.size(); ++i) {
    const TColumnDef& c = def.columns[i];
    col.Bind(1, def.name);
    col.Bind(2, static_cast<std::int64_t>(i));
    col.Bind(3, c.name);
    col.Bind(4, rtl::AnsiString(KindName(c.kind)));
    // Width is recorded only for text columns; other kinds store 0.
    col.Bind(5, std::int64_t{c.kind == TFieldKind::fkText ? c.width : 0});
    col.Bind(6, std::int64_t{c.required});
    // The default is stored as its SqlLiteral text, converted back to 874, so that ParseLiteral
    // can read it.
    col.Bind(7, IsNull(c.defaultValue) ? Value{} : Value{rtl::FromUtf8(SqlLiteral(c.defaultValue))});
    col.Run();
    col.Reset();
  }

  Statement& idx = connection.Cached(
      "INSERT INTO _orv_indexes(table_name, index_name, sqlite_name, is_primary, is_unique, columns) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  for (TIndexDef& i : def.indexes) {
    // The SQLite name starts as table_index, for example ORDERS_DOCNO; when taken, _2, _3 and so
    // on are tried, and indexes made earlier in this loop already count as taken.
    const rtl::AnsiString base = def.name + "_" + i.name;
    i.sqliteName = base;
    for (int n = 2; SqliteNameTaken(connection, i.sqliteName); ++n) i.sqliteName = base + "_" + rtl::IntToStr(n);
    rtl::AnsiString stored;
    // Stored as a ';'-joined list, which SplitColumns splits again on load.
    for (const rtl::AnsiString& k : i.columns) stored += (stored.empty() ? "" : ";") + k;
    connection.Exec(IndexSql(def, i));
    idx.Bind(1, def.name);
    idx.Bind(2, i.name);
    idx.Bind(3, i.sqliteName);
    idx.Bind(4, std::int64_t{i.primary});
    idx.Bind(5, std::int64_t{i.unique});
    idx.Bind(6, stored);
    // The low byte is the primary result code; a constraint failure here comes from the
    // (table_name, index_name) key, meaning the same index name appears twice without regard to
    // case.
    if ((idx.Run() & 0xff) == SQLITE_CONSTRAINT) {
      idx.Reset();
      connection.Raise("table " + def.name + " names index " + i.name + " twice");
    }
    idx.Reset();
  }
  connection.EndWrite();
}

}  // namespace db
