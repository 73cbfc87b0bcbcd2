/*
 * Rebuilds a run's database from a template by replaying only the net effect of the run's recorded
 * work. PlanReplay reads the template's rowids and walks the work events to find which inserts
 * survive and which template rows were deleted or first updated. It then reads the run's resulting
 * tables and turns the events into steps that point at those stored rows. ReplayConnection
 * executes the steps on a copy of the template, opening a transaction at the first write after
 * each commit and preparing each table's statements on first use; Replay then compacts the result
 * through the engine, as the run does.
 */
#include "bench/transfer/DatabaseReplay.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "platform/db/DBEngine.h"
#include "platform/db/TableSchema.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/HostPath.h"
#include "platform/rtl/Paths.h"

namespace floorbench {

namespace {

// Tag byte that begins each value in TableRows::values.
enum ValueClass : char { kNull, kInteger, kReal, kText, kBlob };

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "?"));
}

sqlite3* Open(const std::string& file, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + file);
  }
  return db;
}

void Exec(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db, sql);
}

sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) Fail(db, sql);
  return s;
}

// LIKE ignores ASCII case, so any table whose name starts with sqlite, in any case, is left out.
std::vector<std::string> TableNames(sqlite3* db) {
  std::vector<std::string> names;
  sqlite3_stmt* s = Prepare(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
  while (sqlite3_step(s) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  return names;
}

template <typename T>
void Append(std::vector<char>& out, T value) {
  const char* p = reinterpret_cast<const char*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

// Each row is packed as, per column, a tag byte followed by 8 bytes for an integer or real, a
// 4-byte size and the bytes for text or blob, or nothing for NULL. offsets[r] is where row r
// starts, so a row (5, 'ab', NULL) takes 9 + 7 + 1 = 17 bytes.
TableRows ReadRows(sqlite3* db, const std::string& table) {
  TableRows rows;
  rows.name = table;
  // Column 0 is the rowid, so columns and values hold the table's own columns from 1 on.
  sqlite3_stmt* s = Prepare(db, "SELECT rowid, * FROM " + db::QuoteName(table) + " ORDER BY rowid");
  const int n = sqlite3_column_count(s);
  for (int c = 1; c < n; ++c) rows.columns.emplace_back(sqlite3_column_name(s, c));
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    rows.rowids.push_back(sqlite3_column_int64(s, 0));
    rows.offsets.push_back(rows.values.size());
    for (int c = 1; c < n; ++c) {
      switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER:
          rows.values.push_back(kInteger);
          Append(rows.values, static_cast<std::int64_t>(sqlite3_column_int64(s, c)));
          break;
        case SQLITE_FLOAT:
          rows.values.push_back(kReal);
          Append(rows.values, sqlite3_column_double(s, c));
          break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
          const bool text = sqlite3_column_type(s, c) == SQLITE_TEXT;
          const char* p = text ? reinterpret_cast<const char*>(sqlite3_column_text(s, c))
                               : static_cast<const char*>(sqlite3_column_blob(s, c));
          const auto size = static_cast<std::uint32_t>(sqlite3_column_bytes(s, c));
          rows.values.push_back(text ? kText : kBlob);
          Append(rows.values, size);
          rows.values.insert(rows.values.end(), p, p + size);
          break;
        }
        default: rows.values.push_back(kNull);
      }
    }
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) Fail(db, "reading " + table);
  return rows;
}

// Binds row R of ROWS to S from parameter 1 on; the texts stay in ROWS.
void BindRow(sqlite3_stmt* s, const TableRows& rows, std::size_t r) {
  const char* p = rows.values.data() + rows.offsets[r];
  const int n = static_cast<int>(rows.columns.size());
  for (int c = 1; c <= n; ++c) {
    const char kind = *p++;
    switch (kind) {
      case kInteger: {
        std::int64_t v;
        // memcpy is used because values are packed with no alignment.
        std::memcpy(&v, p, sizeof v);
        p += sizeof v;
        sqlite3_bind_int64(s, c, v);
        break;
      }
      case kReal: {
        double v;
        std::memcpy(&v, p, sizeof v);
        p += sizeof v;
        sqlite3_bind_double(s, c, v);
        break;
      }
      case kText:
      case kBlob: {
        std::uint32_t size;
        std::memcpy(&size, p, sizeof size);
        p += sizeof size;
        if (kind == kText)
          sqlite3_bind_text(s, c, p, static_cast<int>(size), SQLITE_STATIC);
        else
          sqlite3_bind_blob(s, c, p, static_cast<int>(size), SQLITE_STATIC);
        p += size;
        break;
      }
      default: sqlite3_bind_null(s, c);
    }
  }
}

bool Contains(const std::string& text, const char* part) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(part) != std::string::npos;
}

}  // namespace

ReplayPlan PlanReplay(const Work& work, const std::string& templateFile, const std::string& runTarget) {
  // Per table, this holds the template rows still present, the run's live inserts by rowid,
  // whether each insert lasts to the end, and the template rows already updated once.
  struct TableState {
    std::unordered_set<std::int64_t> liveTemplate;
    std::unordered_map<std::int64_t, std::size_t> liveInserted;  // rowid: insert number
    std::vector<char> survives;                                   // by insert number
    std::unordered_set<std::int64_t> updated;                     // template rows
  };
  std::map<std::string, TableState> state;
  {
    sqlite3* db = Open(templateFile, SQLITE_OPEN_READONLY);
    for (const std::string& table : TableNames(db)) {
      sqlite3_stmt* s = Prepare(db, "SELECT rowid FROM " + db::QuoteName(table));
      while (sqlite3_step(s) == SQLITE_ROW) state[table].liveTemplate.insert(sqlite3_column_int64(s, 0));
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
  }

  // What each event comes to: an insert's number, a delete or first update of a template row.
  enum Meaning : char { kNothing, kInsert, kTemplateDelete, kTemplateUpdate };
  std::vector<Meaning> meaning(work.events.size(), kNothing);
  std::vector<std::size_t> insertNumber(work.events.size(), 0);
  // Take template rowids 1 and 2 and the events insert 3, update 1, update 1, delete 3, delete 2.
  // Insert 0 no longer survives, the first update of 1 is kTemplateUpdate, and delete 2 is
  // kTemplateDelete. The second update and the delete of 3 come to nothing.
  for (std::size_t i = 0; i < work.events.size(); ++i) {
    const WorkEvent& e = work.events[i];
    if (e.op == Op::Statement) continue;
    TableState& t = state[work.tables[e.item]];
    if (e.op == Op::Insert) {
      meaning[i] = kInsert;
      insertNumber[i] = t.survives.size();
      // The insert number is the count of earlier inserts into the same table.
      t.liveInserted[e.rowid] = t.survives.size();
      t.survives.push_back(1);
    } else if (e.op == Op::Delete) {
      if (auto it = t.liveInserted.find(e.rowid); it != t.liveInserted.end()) {
        t.survives[it->second] = 0;
        t.liveInserted.erase(it);
      } else if (t.liveTemplate.erase(e.rowid)) {
        meaning[i] = kTemplateDelete;
      }
    } else if (t.liveTemplate.count(e.rowid) && t.updated.insert(e.rowid).second) {
      meaning[i] = kTemplateUpdate;
    }
  }

  ReplayPlan plan;
  std::map<std::string, int> tableIndex;
  // Per table of the plan: its rows that the run inserted (positions in its TableRows), in order.
  std::vector<std::vector<std::size_t>> insertedRows;
  std::vector<std::size_t> nextInserted;
  {
    sqlite3* db = Open(runTarget, SQLITE_OPEN_READONLY);
    for (auto& [name, t] : state) {
      std::size_t survivors = 0;
      for (char s : t.survives) survivors += s;
      bool updatedKept = false;
      for (std::int64_t r : t.updated) updatedKept = updatedKept || t.liveTemplate.count(r);
      // A table whose only effects are deletes, or that has no effect at all, is not read here.
      if (survivors == 0 && !updatedKept) continue;
      TableRows rows = ReadRows(db, name);
      std::vector<std::size_t> inserted;
      std::size_t kept = 0;
      // Rows not in the template are the run's inserts, in rowid order. The check below requires
      // exactly one for each surviving insert, and every live template row to be present.
      for (std::size_t r = 0; r < rows.rowids.size(); ++r) {
        if (t.liveTemplate.count(rows.rowids[r]))
          ++kept;
        else
          inserted.push_back(r);
      }
      if (inserted.size() != survivors || kept != t.liveTemplate.size())
        throw std::runtime_error("the run's " + name + " holds " + std::to_string(inserted.size()) + " rows it added and " +
                                 std::to_string(kept) + " of the template, its work " + std::to_string(survivors) +
                                 " and " + std::to_string(t.liveTemplate.size()));
      tableIndex[name] = static_cast<int>(plan.tables.size());
      plan.tables.push_back(std::move(rows));
      insertedRows.push_back(std::move(inserted));
      nextInserted.push_back(0);
    }
    sqlite3_close(db);
  }

  for (std::size_t i = 0; i < work.events.size(); ++i) {
    const WorkEvent& e = work.events[i];
    if (e.op == Op::Statement) {
      const WorkStatement& s = work.statements[e.item];
      // Only statements that change the schema or a setting are replayed, with their worker-thread
      // limit. A COMMIT or END also closes the current group of writes.
      if (ChangesSchemaOrSetting(s.sql)) plan.steps.push_back({ReplayStep::Execute, -1, 0, 0, 0, s.sql, s.workerThreads});
      if (FirstWord(s.sql) == "COMMIT" || FirstWord(s.sql) == "END")
        plan.steps.push_back({ReplayStep::Commit, -1, 0, 0, 0, {}, 0});
      continue;
    }
    const std::string& name = work.tables[e.item];
    auto it = tableIndex.find(name);
    if (meaning[i] == kInsert) {
      if (!state[name].survives[insertNumber[i]]) continue;
      const int table = it->second;
      // Surviving inserts take the run's added rows in turn, so the n-th surviving insert into a
      // table gets its n-th added row by rowid.
      const std::size_t position = insertedRows[table][nextInserted[table]++];
      ReplayStep* last = plan.steps.empty() ? nullptr : &plan.steps.back();
      // An insert whose position follows right on from the previous step's rows extends that step:
      // positions 4, 5 and 6 in a row become one step with first 4 and count 3.
      if (last && last->kind == ReplayStep::InsertRows && last->table == table && last->first + last->count == position)
        ++last->count;
      else
        plan.steps.push_back({ReplayStep::InsertRows, table, position, 1, 0, {}, 0});
    } else if (meaning[i] == kTemplateDelete) {
      // A table the replay writes nothing into still needs its name.
      if (it == tableIndex.end()) {
        TableRows empty;
        empty.name = name;
        tableIndex[name] = static_cast<int>(plan.tables.size());
        plan.tables.push_back(std::move(empty));
        insertedRows.emplace_back();
        nextInserted.push_back(0);
        it = tableIndex.find(name);
      }
      plan.steps.push_back({ReplayStep::DeleteRow, it->second, 0, 0, e.rowid, {}, 0});
    } else if (meaning[i] == kTemplateUpdate && state[name].liveTemplate.count(e.rowid)) {
      plan.steps.push_back({ReplayStep::UpdateRow, it->second, 0, 0, e.rowid, {}, 0});
    }
  }
  return plan;
}

namespace {

// The statements of one table, prepared when first needed.
struct TableStatements {
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* remove = nullptr;
};

class ReplayConnection {
 public:
  // The plan is held by reference, so it must outlive the connection.
  ReplayConnection(const ReplayPlan& plan, const std::string& file)
      : plan_(plan), db_(Open(file, SQLITE_OPEN_READWRITE)), statements_(plan.tables.size()) {}
  ~ReplayConnection() {
    for (TableStatements& s : statements_)
      for (sqlite3_stmt* p : {s.insert, s.update, s.remove}) sqlite3_finalize(p);
    sqlite3_close(db_);
  }

  void Run() {
    for (const ReplayStep& step : plan_.steps) {
      switch (step.kind) {
        case ReplayStep::InsertRows: {
          sqlite3_stmt* s = Statements(step.table).insert;
          const TableRows& rows = plan_.tables[step.table];
          for (std::size_t r = step.first; r < step.first + step.count; ++r) {
            BeforeWrite();
            BindRow(s, rows, r);
            if (sqlite3_step(s) != SQLITE_DONE) Fail(db_, "insert into " + rows.name);
            sqlite3_reset(s);
          }
          break;
        }
        case ReplayStep::DeleteRow: {
          BeforeWrite();
          sqlite3_stmt* s = Statements(step.table).remove;
          sqlite3_bind_int64(s, 1, step.rowid);
          if (sqlite3_step(s) != SQLITE_DONE) Fail(db_, "delete from " + plan_.tables[step.table].name);
          sqlite3_reset(s);
          break;
        }
        case ReplayStep::UpdateRow: {
          BeforeWrite();
          const TableRows& rows = plan_.tables[step.table];
          // The row is always found: update steps are made only for template rows that are still
          // live, and their whole table was read.
          std::size_t r = 0;
          while (rows.rowids[r] != step.rowid) ++r;
          sqlite3_stmt* s = Statements(step.table).update;
          BindRow(s, rows, r);
          // Every column is set from the stored row, and the rowid takes the last parameter, one
          // past the columns.
          sqlite3_bind_int64(s, static_cast<int>(rows.columns.size()) + 1, step.rowid);
          if (sqlite3_step(s) != SQLITE_DONE) Fail(db_, "update of " + rows.name);
          sqlite3_reset(s);
          break;
        }
        case ReplayStep::Execute: {
          const bool pragma = FirstWord(step.sql) == "PRAGMA";
          // These settings cannot change inside a transaction.
          if (pragma && (Contains(step.sql, "synchronous") || Contains(step.sql, "journal_mode"))) Commit();
          if (!pragma) BeforeWrite();
          // The recorded worker-thread limit is applied before each statement.
          sqlite3_limit(db_, SQLITE_LIMIT_WORKER_THREADS, step.workerThreads);
          Exec(db_, step.sql);
          break;
        }
        case ReplayStep::Commit: Commit(); break;
      }
    }
    // This closes the group of writes left open after the last step.
    Commit();
  }

 private:
  // A group of writes from the first write after a commit to the next commit.
  void BeforeWrite() {
    if (open_) return;
    Exec(db_, "BEGIN");
    open_ = true;
  }
  void Commit() {
    if (!open_) return;
    Exec(db_, "COMMIT");
    open_ = false;
  }

  TableStatements& Statements(int table) {
    TableStatements& s = statements_[table];
    // insert is set only once all of the table's statements are prepared, so it marks a table as
    // done.
    if (s.insert) return s;
    const TableRows& rows = plan_.tables[table];
    const std::string name = db::QuoteName(rows.name);
    std::string values, sets;
    for (std::size_t c = 0; c < rows.columns.size(); ++c) {
      const std::string n = std::to_string(c + 1);
      // For columns A and B this builds values "?1, ?2" and sets A = ?1, B = ?2 with quoted names,
      // and the update's rowid takes ?3.
      values += (c ? ", ?" : "?") + n;
      sets += (c ? ", " : "") + db::QuoteName(rows.columns[c]) + " = ?" + n;
    }
    // VALUES with no column list relies on the column order that SELECT * gave in ReadRows.
    s.insert = Prepare(db_, "INSERT INTO " + name + " VALUES (" + values + ")");
    if (!rows.columns.empty())
      s.update = Prepare(db_, "UPDATE " + name + " SET " + sets + " WHERE rowid = ?" +
                                  std::to_string(rows.columns.size() + 1));
    s.remove = Prepare(db_, "DELETE FROM " + name + " WHERE rowid = ?1");
    return s;
  }

  const ReplayPlan& plan_;
  sqlite3* db_;
  std::vector<TableStatements> statements_;
  bool open_ = false;
};

}  // namespace

void Replay(const ReplayPlan& plan, const std::string& templateFile, const std::string& target) {
  const std::string host = rtl::ToHostPath(target);
  std::filesystem::copy_file(templateFile, host, std::filesystem::copy_options::overwrite_existing);
  // The connection is a temporary, destroyed at the end of this statement, so its statements are
  // finalized and the file closed before the rename.
  ReplayConnection(plan, host).Run();
  // The run's compaction: renamed to a temporary file, compacted back under the target's name.
  const std::string temporary = std::string(rtl::ExtractFilePath(target)) + "_COMP.MDB";
  // Compaction reads the file _COMP.MDB in the target's folder and writes the target anew; the
  // temporary is deleted afterwards.
  if (!rtl::RenameFile(target, temporary)) throw std::runtime_error("cannot rename " + target);
  db::TDBEngine::Instance().CompactDatabase(temporary, target, "", 0, "");
  if (!rtl::DeleteFile(temporary)) throw std::runtime_error("cannot delete " + temporary);
}

}  // namespace floorbench
