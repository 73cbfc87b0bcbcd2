#pragma once
// The layout of a table as this layer keeps it: columns with kind, width, required flag and
// default value, and indexes with names of their own. SQLite holds the real objects; the
// bookkeeping tables "_orv_columns" and "_orv_indexes" (hidden from the table listing) keep
// what SQLite cannot say: the column kinds, and which SQLite index carries which of our names.
#include <optional>
#include <vector>

#include "platform/db/FieldKind.h"
#include "platform/db/Value.h"

namespace db {

class Connection;

struct TColumnDef {
  rtl::AnsiString name;
  TFieldKind kind = TFieldKind::fkText;
  int width = 0;  // characters, text columns only
  bool required = false;
  Value defaultValue;  // stored form; null when there is no default
};

struct TIndexDef {
  rtl::AnsiString name;        // the name the programs use: "PRIMARYKEY", "DOCNO", ...
  rtl::AnsiString sqliteName;  // unique within the file
  bool primary = false;
  bool unique = false;
  std::vector<rtl::AnsiString> columns;
};

struct TTableDef {
  rtl::AnsiString name;
  std::vector<TColumnDef> columns;
  std::vector<TIndexDef> indexes;

  // Case-insensitive look-ups; -1 / nullptr when absent.
  int ColumnIndex(std::string_view column) const;
  const TIndexDef* FindIndex(std::string_view index) const;
  // A required column, or one that a primary index covers, needs a value.
  bool NeedsValue(int column) const;
};

// Why column COLUMN of TABLE cannot take the stored value V ("field X needs a value", a text
// longer than the width, a number outside the kind's range); nullopt when it can.
std::optional<rtl::AnsiString> ColumnValueProblem(const TTableDef& table, int column, const Value& v);

// The names that the bookkeeping uses; a table of these names is never listed.
bool IsSystemTableName(std::string_view name);

// SQL text helpers: a quoted identifier, and the SQLite literal of a stored value.
std::string QuoteName(std::string_view name874);
std::string SqlLiteral(const Value& v);

// Reads a table's layout; nullopt when the file has no table of that name.
std::optional<TTableDef> LoadTableDef(Connection& connection, std::string_view table);

// The user tables of the file, without SQLite's and our own tables, in order of name.
std::vector<rtl::AnsiString> ListTableNames(Connection& connection);

// The statement that creates INDEX of TABLE in SQLite.
std::string IndexSql(const TTableDef& table, const TIndexDef& index);

// Creates the bookkeeping tables of a new file.
void CreateBookkeeping(Connection& connection);
// Creates the table, its indexes and their bookkeeping. Index names of SQLite are
// made unique within the file; DEF's sqliteName fields are filled.
void CreateTable(Connection& connection, TTableDef& def);

}  // namespace db
