#include "platform/db/Connection.h"

#include <algorithm>

#include "platform/db/Dataset.h"
#include "platform/rtl/Exceptions.h"

namespace db {

namespace {

rtl::AnsiString ReasonOf(int code, sqlite3* db) {
  switch (code & 0xff) {
    case SQLITE_NOTADB: return "the file is not a database of this system";
    case SQLITE_CORRUPT: return "the file is damaged";
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_READONLY: return "the file cannot be written";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "the file is in use by another program";
    case SQLITE_CANTOPEN: return "the file cannot be opened";
    case SQLITE_IOERR: return "the file cannot be read or written";
    case SQLITE_PERM:
    case SQLITE_AUTH: return "access to the file is denied";
    case SQLITE_NOMEM: return "out of memory";
    default: return db ? rtl::AnsiString(sqlite3_errmsg(db)) : rtl::AnsiString("unknown failure");
  }
}

std::function<std::chrono::steady_clock::time_point()>& GroupClock() {
  static std::function<std::chrono::steady_clock::time_point()> clock;
  return clock;
}

std::chrono::steady_clock::time_point Now() {
  return GroupClock() ? GroupClock()() : std::chrono::steady_clock::now();
}

// What a failure costs when SQLite has given up the open group with it.
const char* const kGroupLost = "; the changes since the last save are lost";

}  // namespace

void SetGroupClockForTesting(std::function<std::chrono::steady_clock::time_point()> clock) {
  GroupClock() = std::move(clock);
}

Connection::Connection(std::string hostPath, rtl::AnsiString displayName, bool readOnly, Mode mode)
    : hostPath_(std::move(hostPath)), displayName_(std::move(displayName)), readOnly_(readOnly) {
  // No memory statistics: they put a global lock around every allocation SQLite makes.
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
  int flags = SQLITE_OPEN_NOMUTEX | (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  if (mode == Mode::CreateNew) flags |= SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(hostPath_.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    const rtl::AnsiString reason = ReasonOf(rc, db_);
    sqlite3_close(db_);
    db_ = nullptr;
    Raise("cannot open the database: " + reason);
  }
  sqlite3_extended_result_codes(db_, 1);
  // A double-quoted name that is no column must not read as a text of that name.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_busy_timeout(db_, 5000);
  // 16 MB of pages: a group of a second's writes stays in memory until its commit; what is read
  // again comes from the system's file cache, and tables filled from empty build their indexes
  // once (BulkLoad.h) instead of keeping them in the cache.
  sqlite3_exec(db_, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
  if (mode == Mode::CreateNew) {
    Exec("PRAGMA application_id = " + std::to_string(kApplicationId));
    Exec("PRAGMA user_version = " + std::to_string(kLayoutVersion));
    CreateBookkeeping(*this);
  } else {
    try {
      CheckOurs();
      if (!readOnly_) RestoreMissingIndexes(*this);
    } catch (...) {
      statements_.clear();
      sqlite3_close(db_);
      db_ = nullptr;
      throw;
    }
  }
}

Connection::~Connection() {
  try {
    Complete();
  } catch (const rtl::Exception&) {
    // Nothing more can be done here; the next connect sees the last committed state.
  }
  statements_.clear();
  sqlite3_close(db_);
}

std::int64_t Connection::PragmaValue(const char* pragma) {
  Statement s(*this, std::string("PRAGMA ") + pragma);
  s.Step();
  const std::int64_t value = s.IntAt(0);
  s.Reset();
  return value;
}

// Cheap enough for every connect: the header, the schema and our bookkeeping, a few pages
// whatever the size of the file. SQLite itself refuses a file shorter than its header says.
void Connection::CheckOurs() {
  if (PragmaValue("application_id") != kApplicationId) Raise("the file is not a database of this system");
  const std::int64_t version = PragmaValue("user_version");
  if (version != kLayoutVersion)
    Raise("the file is not a database of this system (its layout version is " + std::to_string(version) + ")");
  // The first statement on the schema makes SQLite parse all of it.
  Statement tables(*this,
                   "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN ('_orv_columns','_orv_indexes')");
  tables.Step();
  const std::int64_t n = tables.IntAt(0);
  tables.Reset();
  if (n != 2) Raise("the file is not a database of this system (its column bookkeeping is missing)");
  // Every row of the bookkeeping, every column: the layouts of all tables must be readable.
  for (const char* bookkeeping : {"_orv_columns", "_orv_indexes"}) {
    Statement rows(*this, std::string("SELECT * FROM ") + bookkeeping);
    while (rows.Step()) {
      for (int c = 0; c < rows.ColumnCount(); ++c) (void)rows.ValueAt(c);
    }
  }
}

Statement& Connection::Cached(const std::string& sql) {
  BeginRead();
  auto it = statements_.find(sql);
  if (it == statements_.end()) it = statements_.emplace(sql, std::make_unique<Statement>(*this, sql)).first;
  return *it->second;
}

void Connection::Exec(const std::string& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  sqlite3_free(error);
  if (rc != SQLITE_OK) Fail(rc, "");
}

void Connection::BeginWrite() {
  if (readOnly_) Raise("the database is opened read-only");
  BeginRead();
}

void Connection::BeginRead() {
  if (groupOpen_) return;
  Exec("BEGIN");
  groupOpen_ = true;
  groupStart_ = Now();
}

void Connection::EndWrite(const TTableDef* table) {
  if (table) {
    if (table != lastChanged_) {
      lastChanges_ = &tableChanges_[table];
      lastChanged_ = table;
    }
    ++*lastChanges_;
  } else {
    ++wholesaleChanges_;
    bulkLoad_.RowsDeleted(nullptr);
  }
  FlushOlderThan(std::chrono::seconds(1));
}

std::uint64_t Connection::TableStamp(const TTableDef& table) const {
  const auto it = tableChanges_.find(&table);
  return wholesaleChanges_ + (it == tableChanges_.end() ? 0 : it->second);
}

void Connection::Flush() {
  if (!groupOpen_) return;
  groupOpen_ = false;
  if (sqlite3_get_autocommit(db_)) return;
  const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return;
  const rtl::AnsiString reason = ReasonOf(rc, db_);
  // A commit SQLite could not finish may leave the group open: it goes, so that no later
  // commit saves the rows after it while those before it are missing.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  bulkLoad_.GroupLost();
  Raise("cannot save the changes: " + reason + kGroupLost);
}

void Connection::Complete() {
  try {
    bulkLoad_.Finish();
  } catch (const rtl::Exception&) {
    // The rows are worth saving without the indexes; a failed commit says more than the build.
    Flush();
    throw;
  }
  Flush();
}

void Connection::FlushOlderThan(std::chrono::steady_clock::duration age) {
  if (groupOpen_ && Now() - groupStart_ >= age) Flush();
}

void Connection::ShowsPartRow(TDAODataset& dataset, bool part) {
  const auto it = std::find(partRows_.begin(), partRows_.end(), &dataset);
  if (part && it == partRows_.end()) partRows_.push_back(&dataset);
  if (!part && it != partRows_.end()) partRows_.erase(it);
}

void Connection::BeforeRowsVanish(const TTableDef* table, const TDAODataset* deleting) {
  for (TDAODataset* d : std::vector<TDAODataset*>(partRows_))
    if (d != deleting && (!table || d->Table() == table)) d->FillMissing();
}

void Connection::SetEngineChecks(bool on) {
  if (on == engineChecks_) return;
  Exec(on ? "PRAGMA ignore_check_constraints = OFF" : "PRAGMA ignore_check_constraints = ON");
  engineChecks_ = on;
}

const TTableDef* Connection::Table(std::string_view name) {
  const rtl::AnsiString key = rtl::UpperCase(name);
  auto it = tables_.find(key);
  if (it != tables_.end()) return it->second.get();
  std::optional<TTableDef> def = LoadTableDef(*this, name);
  if (!def) return nullptr;
  return tables_.emplace(key, std::make_unique<TTableDef>(std::move(*def))).first->second.get();
}

void Connection::Fail(int sqliteCode, const rtl::AnsiString& what) {
  rtl::AnsiString message = what.empty() ? ReasonOf(sqliteCode, db_) : what + ": " + ReasonOf(sqliteCode, db_);
  if (groupOpen_ && db_ && sqlite3_get_autocommit(db_)) {
    groupOpen_ = false;
    bulkLoad_.GroupLost();
    message += kGroupLost;
  }
  Raise(message);
}

void Connection::Raise(const rtl::AnsiString& message) const {
  throw rtl::EDatabaseError("Database " + displayName_ + ": " + message);
}

}  // namespace db
