/*
 * Keeps, per table definition, whether the table was checked for emptiness and the create
 * statements of the non-unique indexes dropped for it. BeforeInsert drops them inside a savepoint,
 * and RowsDeleted makes the next insert check again. Finish rebuilds them in a write group under
 * sort-friendly settings. GroupLost forgets them once a rollback has restored them. dropped_
 * totals the pending statements, so Dropped and Finish return at once when none remain.
 * RestoreMissingIndexes rebuilds, at connect, the indexes the bookkeeping lists but the schema
 * lacks.
 */
#include "platform/db/BulkLoad.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/DBEngine.h"
#include "platform/db/TableSchema.h"

namespace db {

namespace {

// True as soon as any index is not unique; only such indexes are dropped.
bool HasIndexThatTakesEveryRow(const TTableDef& table) {
  for (const TIndexDef& index : table.indexes)
    if (!index.unique) return true;
  return false;
}

}  // namespace

bool BulkLoad::TableEmpty(const TTableDef& table) {
  Statement& any = connection_.Cached("SELECT 1 FROM " + QuoteName(table.name) + " LIMIT 1");
  const bool empty = !any.Step();
  // Reset leaves the cached statement idle, so it does not count as busy in StatementInProgress.
  any.Reset();
  return empty;
}

// SQLite drops an index only while no other statement of the connection is part way through
// its rows.
bool BulkLoad::StatementInProgress() const {
  sqlite3* db = connection_.Handle();
  for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
    if (sqlite3_stmt_busy(s)) return true;
  return false;
}

void BulkLoad::BeforeInsert(const TTableDef& table) {
  // The table seen by the last call is skipped without a map look-up. With speedups off, nothing
  // is recorded at all.
  if (&table == lastLooked_ || !TDBEngine::Speedups()) return;
  Load& load = loads_[&table];
  if (load.looked) {
    lastLooked_ = &table;
    return;
  }
  load.looked = true;
  // When indexes are already dropped, none is non-unique, the table holds rows, or a statement is
  // busy, nothing is dropped. looked stays set, so the table is not checked again until
  // RowsDeleted.
  if (!load.dropped.empty() || !HasIndexThatTakesEveryRow(table) || !TableEmpty(table) || StatementInProgress()) return;
  std::vector<std::string> dropped;
  // The savepoint makes the drops all or nothing: a failure rolls them back and rethrows, leaving
  // load.dropped empty.
  connection_.Exec("SAVEPOINT orv_bulk_load");
  try {
    Statement& sql = connection_.Cached("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1 COLLATE NOCASE");
    for (const TIndexDef& index : table.indexes) {
      if (index.unique) continue;
      sql.Bind(1, index.sqliteName);
      const bool exists = sql.Step();
      // SQLite's stored create statement is kept. An index stored without one gets its statement
      // from IndexSql.
      std::string create = exists ? sql.Utf8At(0) : std::string();
      sql.Reset();
      if (!exists) continue;
      if (create.empty()) create = IndexSql(table, index);
      connection_.Exec("DROP INDEX " + QuoteName(index.sqliteName));
      // Statements are kept in index order; Finish runs them from the back.
      dropped.push_back(std::move(create));
    }
    connection_.Exec("RELEASE orv_bulk_load");
  } catch (...) {
    sqlite3_exec(connection_.Handle(), "ROLLBACK TO orv_bulk_load; RELEASE orv_bulk_load", nullptr, nullptr, nullptr);
    throw;
  }
  dropped_ += dropped.size();
  load.dropped = std::move(dropped);
}

void BulkLoad::RowsDeleted(const TTableDef* table) {
  // lastLooked_ is cleared too, so BeforeInsert's fast path cannot skip the new check.
  lastLooked_ = nullptr;
  if (!table) {
    for (auto& [def, load] : loads_) load.looked = false;
    return;
  }
  auto it = loads_.find(table);
  if (it != loads_.end()) it->second.looked = false;
}

bool BulkLoad::Dropped(const TTableDef& table) const {
  // With no pending statements over all tables, the answer comes without a look-up.
  if (dropped_ == 0) return false;
  auto it = loads_.find(&table);
  return it != loads_.end() && !it->second.dropped.empty();
}

// The statements are dropped without being run, because the rollback already brought the indexes
// back.
void BulkLoad::GroupLost() {
  lastLooked_ = nullptr;
  for (auto& [def, load] : loads_) {
    load.dropped.clear();
    load.looked = false;
  }
  dropped_ = 0;
}

namespace {

// While indexes are built: SQLite sorts a large table by runs of 8 MB that two threads of its
// own sort and merge (a million rows in about half the time, in no more memory than one run of
// the connection's 16 MB); then the connection's own settings again.
class IndexBuildSettings {
 public:
  // The current cache size is read first so the destructor can restore it; -8192 asks for 8192 KiB
  // of pages.
  explicit IndexBuildSettings(Connection& connection)
      : connection_(connection), cacheSize_(connection.PragmaValue("cache_size")) {
    sqlite3_limit(connection_.Handle(), SQLITE_LIMIT_WORKER_THREADS, 2);
    connection_.Exec("PRAGMA cache_size = -8192");
  }
  ~IndexBuildSettings() {
    sqlite3_limit(connection_.Handle(), SQLITE_LIMIT_WORKER_THREADS, 0);
    // Uses sqlite3_exec directly and ignores failure, because a destructor must not throw. Worker
    // threads go back to 0.
    sqlite3_exec(connection_.Handle(), ("PRAGMA cache_size = " + std::to_string(cacheSize_)).c_str(), nullptr, nullptr,
                 nullptr);
  }
  IndexBuildSettings(const IndexBuildSettings&) = delete;
  IndexBuildSettings& operator=(const IndexBuildSettings&) = delete;

 private:
  Connection& connection_;
  std::int64_t cacheSize_;
};

}  // namespace

void BulkLoad::Finish(const TTableDef* table) {
  if (dropped_ == 0) return;
  // Table by table in the order of their names, so that the file's schema reads alike from run to run.
  std::vector<std::pair<const TTableDef*, Load*>> pending;
  for (auto& [def, load] : loads_)
    if ((!table || def == table) && !load.dropped.empty()) pending.emplace_back(def, &load);
  std::sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a.first->name < b.first->name; });
  // The settings are applied once, after the first BeginWrite, and restored when the function
  // leaves, also on an exception.
  std::optional<IndexBuildSettings> settings;
  for (auto& [def, load] : pending) {
    // Opens the write group when none is open; raises on a read-only connection.
    connection_.BeginWrite();
    if (!settings) settings.emplace(connection_);
    while (!load->dropped.empty()) {
      // A statement is popped only after it has run, so on a failure the rest, and dropped_, still
      // count what is left to build.
      connection_.Exec(load->dropped.back());
      load->dropped.pop_back();
      --dropped_;
    }
  }
}

void RestoreMissingIndexes(Connection& connection) {
  // Lists non-unique indexes named in _orv_indexes for which sqlite_master has no index of that
  // name, compared case-insensitively.
  Statement missing(connection,
                    "SELECT table_name, sqlite_name FROM _orv_indexes i WHERE is_unique = 0 AND NOT EXISTS "
                    "(SELECT 1 FROM sqlite_master m WHERE m.type = 'index' AND m.name = i.sqlite_name COLLATE NOCASE)");
  std::vector<std::pair<rtl::AnsiString, rtl::AnsiString>> indexes;
  while (missing.Step()) indexes.emplace_back(missing.TextAt(0), missing.TextAt(1));
  // All names are read and the statement reset before any index is built, so no query is part way
  // through while the schema changes.
  missing.Reset();
  if (indexes.empty()) return;
  connection.BeginWrite();
  for (const auto& [tableName, sqliteName] : indexes) {
    const TTableDef* table = connection.Table(tableName);
    // A table name the connection finds no layout for is skipped.
    if (!table) continue;
    for (const TIndexDef& index : table->indexes)
      if (index.sqliteName == sqliteName) connection.Exec(IndexSql(*table, index));
  }
  // Commits the rebuilt indexes at once.
  connection.Flush();
}

}  // namespace db
