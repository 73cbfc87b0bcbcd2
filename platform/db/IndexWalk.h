#pragma once
// A table walked in index order by one statement stepping on, so that moving to the next row
// costs one step instead of a seek. After 10,000 rows the rest comes from one sorted pass over
// the table, so that a large table is read in file order instead of one look-up a row; a
// filtered walk is one such pass from its start, the rows that pass sorted alone.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/db/Statement.h"

namespace db {

class Connection;

class IndexWalk {
 public:
  // SELECT (rowid its first column) of every row in ORDERBY; FILTER the condition of the rows
  // shown (empty: all). INDEXED: ORDERBY is an index's, not the rowid alone (file order).
  void Start(Connection& connection, const std::string& select, const std::string& orderBy, const std::string& filter,
             bool indexed);
  // To the next row, which Row() then stands on; false at the end, where the walk stops. A
  // failed step stops it too, and raises.
  bool Step();
  const Statement& Row() const { return *walk_; }
  bool Active() const { return walk_ != nullptr; }
  // The rows taken since the start.
  std::int64_t Rows() const { return rows_; }
  void Stop() { walk_.reset(); }

 private:
  void Sort();

  Connection* connection_ = nullptr;
  std::string select_, orderBy_;
  std::unique_ptr<Statement> walk_;
  std::int64_t rows_ = 0;
  bool sorted_ = false;
};

}  // namespace db
