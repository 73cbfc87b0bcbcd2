#pragma once
// One open SQLite file. Every component of the same database in this process shares it, so
// a posted row is visible to all of them at once. Writes are grouped in one transaction that
// is committed by the first write a second or more after it began, at Flush (the engine's
// CommitPending: when the program waits for its user) and when the connection closes. All
// of it on the program's one thread: SQLite is opened without its own locking.
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/db/BulkLoad.h"
#include "platform/db/Statement.h"
#include "platform/db/TableSchema.h"

namespace db {

class TDAODataset;

class Connection {
 public:
  enum class Mode { OpenExisting, CreateNew };

  // Opens a file of ours, or creates a new one. Raises EDatabaseError naming DISPLAYNAME
  // when the file is missing, is not one of ours, or its header, schema or bookkeeping is
  // damaged. The rest of the file is not read here: damage elsewhere fails the first
  // statement that meets it.
  Connection(std::string hostPath, rtl::AnsiString displayName, bool readOnly, Mode mode = Mode::OpenExisting);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* Handle() const { return db_; }
  const std::string& HostPath() const { return hostPath_; }
  const rtl::AnsiString& DisplayName() const { return displayName_; }
  bool ReadOnly() const { return readOnly_; }

  // A prepared statement kept for the life of the connection (SQL is UTF-8). Using one
  // opens the group transaction too, so that a run of reads does not lock and check the
  // file for each statement.
  Statement& Cached(const std::string& sql);
  void Exec(const std::string& sql);
  // The number a pragma reads ("PRAGMA cache_size").
  std::int64_t PragmaValue(const char* pragma);

  // Around every change: BeginWrite opens the group transaction when none is open,
  // EndWrite counts the change and commits when the group is a second old. TABLE names the
  // one table whose rows changed; without it the change may have touched any table.
  void BeginWrite();
  void EndWrite(const TTableDef* table = nullptr);
  void BeginRead();
  // Commits the open group, if any. A commit that fails gives the group up (nothing of it is
  // saved) and raises, saying so.
  void Flush();
  // At the end of the connection's use: builds the indexes that bulk loads left out, then
  // commits. When the build fails, the rows are committed without them (the next connect
  // builds them) and the failure raises.
  void Complete();
  // Commits when the group has been open for AGE or longer.
  void FlushOlderThan(std::chrono::steady_clock::duration age);
  bool GroupOpen() const { return groupOpen_; }
  // Grows with every change that may have touched the rows of TABLE.
  std::uint64_t TableStamp(const TTableDef& table) const;
  // The two counts that make it up, to be read as often as wanted: the changes of any table,
  // and those of TABLE (valid while the connection lives).
  const std::uint64_t* WholesaleChanges() const { return &wholesaleChanges_; }
  const std::uint64_t* ChangesOf(const TTableDef& table) { return &tableChanges_[&table]; }

  // Whether SQLite evaluates the tables' CHECK constraints in the inserts and updates it
  // prepares: off for the layer's own posts, whose values have been checked already, on for
  // every other writer (action statements, table copies). A statement keeps what it was
  // prepared with; a switch makes SQLite prepare the connection's statements again at their
  // next run, so it is made only where the kind of writer changes.
  void SetEngineChecks(bool on);
  bool EngineChecks() const { return engineChecks_; }

  // Datasets that show a row with fields left out (read when asked for): before rows may
  // vanish (a delete, a statement), they read the rest of theirs, so that a row deleted under
  // them still reads whole. TABLE null: any table; DELETING: the dataset that deletes.
  void ShowsPartRow(TDAODataset& dataset, bool part);
  void BeforeRowsVanish(const TTableDef* table, const TDAODataset* deleting);

  // Tables being filled from empty (BulkLoad.h).
  BulkLoad& Loads() { return bulkLoad_; }

  // The layout of a table (cached); nullptr when the file has none of that name.
  const TTableDef* Table(std::string_view name);

  // EDatabaseError naming the file: WHAT, followed by SQLite's reason in words.
  [[noreturn]] void Fail(int sqliteCode, const rtl::AnsiString& what);
  [[noreturn]] void Raise(const rtl::AnsiString& message) const;

 private:
  void CheckOurs();

  std::string hostPath_;
  rtl::AnsiString displayName_;
  bool readOnly_;
  sqlite3* db_ = nullptr;
  std::map<std::string, std::unique_ptr<Statement>> statements_;
  std::map<rtl::AnsiString, std::unique_ptr<TTableDef>> tables_;
  bool engineChecks_ = true;
  bool groupOpen_ = false;
  std::chrono::steady_clock::time_point groupStart_;
  std::uint64_t wholesaleChanges_ = 0;
  std::unordered_map<const TTableDef*, std::uint64_t> tableChanges_;
  const TTableDef* lastChanged_ = nullptr;  // and its count, for a run of changes to one table
  std::uint64_t* lastChanges_ = nullptr;
  BulkLoad bulkLoad_{*this};
  std::vector<TDAODataset*> partRows_;
};

// For tests: the clock that ages the groups of writes (empty: the steady clock).
void SetGroupClockForTesting(std::function<std::chrono::steady_clock::time_point()> clock);

// The application id that marks a file as one of ours ("ORVM"), and the layout version.
constexpr int kApplicationId = 0x4F52564D;
constexpr int kLayoutVersion = 1;

}  // namespace db
