#pragma once
// Tables filled from empty. When the layer adds a row to a table that holds none (emptied
// row by row, emptied by a statement, or empty from the start), the table's indexes that cannot
// refuse a row (those not unique) are dropped, and built once, by sorting, before anything
// reads the table through them: a seek or a walk in the order of one of them, a statement or
// query, a table copy, the close of the connection. Unique indexes stay and refuse a duplicate
// at its post as always.
//
// The bookkeeping goes on naming the dropped indexes, and each drop is part of the open group
// of writes: a commit while they are dropped saves a file that is complete but for them, and
// the next connect for writing builds whatever the bookkeeping names and the file lacks (a
// program killed while it filled a table). A read-only connection reads such a file without
// them.
//
// Part of the speed machinery (TDBEngine::Speedups): off, nothing is dropped, and SQLite keeps
// every index row by row.
#include <string>
#include <unordered_map>
#include <vector>

namespace db {

class Connection;
struct TTableDef;

class BulkLoad {
 public:
  explicit BulkLoad(Connection& connection) : connection_(connection) {}

  // Before the layer inserts a row into TABLE, inside the open group.
  void BeforeInsert(const TTableDef& table);
  // Rows of TABLE deleted by the layer, or (TABLE null) of any table by a statement: the next
  // insert looks again whether the table is empty.
  void RowsDeleted(const TTableDef* table);
  // Builds the dropped indexes of TABLE, of every table when null.
  void Finish(const TTableDef* table = nullptr);
  bool Dropped(const TTableDef& table) const;
  // The open group was given up: SQLite has put back what it dropped.
  void GroupLost();

 private:
  struct Load {
    bool looked = false;  // whether the table was found empty or not since its last delete
    std::vector<std::string> dropped;  // SQLite's statements that create them again
  };
  bool TableEmpty(const TTableDef& table);
  bool StatementInProgress() const;

  Connection& connection_;
  std::unordered_map<const TTableDef*, Load> loads_;
  const TTableDef* lastLooked_ = nullptr;  // a table looked at since its last delete
  std::size_t dropped_ = 0;
};

// Builds the indexes, not unique, that the bookkeeping names and the file lacks.
void RestoreMissingIndexes(Connection& connection);

}  // namespace db
