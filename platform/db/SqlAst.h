#pragma once
// The statements of the dialect that the layer carries over, as the parser reads them.
#include <memory>
#include <vector>

#include "platform/rtl/Text.h"

namespace db {

struct SqlName {
  rtl::AnsiString qualifier;  // the table named before the dot, or ""
  rtl::AnsiString name;
};

struct SqlExpr {
  enum class Kind { Column, Text, Number, Param, Null, Not, And, Or, Compare, Like, IsNull, Call };
  Kind kind = Kind::Null;
  SqlName column;        // Column
  rtl::AnsiString text;  // literal, parameter name, comparison operator or function name (upper case)
  bool negated = false;  // NOT LIKE, IS NOT NULL
  std::vector<std::unique_ptr<SqlExpr>> args;
};
using SqlExprPtr = std::unique_ptr<SqlExpr>;

struct SqlSelectItem {
  enum class Kind { Star, Column, CountStar };
  Kind kind = Kind::Star;
  SqlName column;  // Column; for Star the qualifier of "T.*"
  rtl::AnsiString alias;
};

struct SqlOrderItem {
  SqlName column;
  bool descending = false;
};

struct SqlStatement {
  enum class Kind { Select, Update, Delete, InsertCopy };
  Kind kind = Kind::Select;
  rtl::AnsiString table;  // the table read or changed; for InsertCopy the target table
  std::vector<SqlSelectItem> items;
  SqlExprPtr where;
  std::vector<SqlOrderItem> order;
  std::vector<std::pair<SqlName, SqlExprPtr>> sets;
  rtl::AnsiString targetFile;   // InsertCopy: the file of "IN"
  rtl::AnsiString sourceTable;  // InsertCopy: the table after FROM
};

}  // namespace db
