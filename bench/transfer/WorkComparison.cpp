/*
 * Decides whether a recorded run and its replay leave a database in the same state, starting from
 * the row counts of the template file. Each work is folded into a summary: the row count of every
 * table, its schema and setting statements in order, and its commits. `SameWork` compares those
 * summaries and prints what differs. `SameStatements` compares the full ordered list of non-row
 * statements instead. Row statements are only counted, so a run and a replay may edit rows
 * differently and still match.
 */
#include "bench/transfer/WorkComparison.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/db/TableSchema.h"

namespace floorbench {

namespace {

// `rows` is the table's count as the events go: it starts from the template's count and moves by
// one on each insert or delete; updates leave it alone.
struct Counts {
  long long inserts = 0, updates = 0, deletes = 0, rows = 0;
};

struct Summary {
  std::map<std::string, Counts> tables;
  // Kept in event order, so comparing two of these vectors compares order as well as content.
  std::vector<std::string> changes;  // schema and settings, each with its sort threads and rows
  long long commits = 0;
};

// Counts the rows of every table in the file, read-only, as the starting point both works share.
std::map<std::string, long long> TemplateRows(const std::string& file) {
  std::map<std::string, long long> rows;
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::vector<std::string> names;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  for (const std::string& name : names) {
    sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + db::QuoteName(name)).c_str(), -1, &s, nullptr);
    if (sqlite3_step(s) == SQLITE_ROW) rows[name] = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return rows;
}

// The table an index is built on: the name after " ON ", quoted or not.
std::string IndexTable(const std::string& sql) {
  std::string upper;
  // An upper-cased copy lets " on " match in any case, while the name itself is taken from the
  // original text so its case is kept.
  for (char c : sql) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::size_t at = upper.find(" ON ");
  if (at == std::string::npos) return {};
  at += 4;
  while (at < sql.size() && sql[at] == ' ') ++at;
  if (at < sql.size() && (sql[at] == '"' || sql[at] == '[' || sql[at] == '`')) {
    // A bracket closes with `]`, a double quote or backtick with itself; "CREATE INDEX X ON
    // [INVCARD] (ID)" gives INVCARD.
    const char close = sql[at] == '[' ? ']' : sql[at];
    const std::size_t end = sql.find(close, at + 1);
    return sql.substr(at + 1, end - at - 1);
  }
  std::size_t end = at;
  while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_')) ++end;
  return sql.substr(at, end - at);
}

Summary Summarize(const Work& work, const std::map<std::string, long long>& templateRows) {
  Summary out;
  // Every template table starts with its template rows, so a table the work never touches still
  // has its count.
  for (const auto& [name, rows] : templateRows) out.tables[name].rows = rows;
  for (const WorkEvent& e : work.events) {
    if (e.op == Op::Statement) {
      const WorkStatement& s = work.statements[e.item];
      const std::string word = FirstWord(s.sql);
      // Both COMMIT and END finish a transaction, so either counts as one commit.
      if (word == "COMMIT" || word == "END") ++out.commits;
      if (!ChangesSchemaOrSetting(s.sql)) continue;
      std::string change = s.sql;
      if (s.workerThreads) change += "  [sort threads " + std::to_string(s.workerThreads) + "]";
      if (word == "CREATE") {
        const std::string table = IndexTable(s.sql);
        // This is the table's count at this point in the events (template rows plus inserts minus
        // deletes seen so far). An index built after a load of 1,000 rows into an empty table
        // shows "[over 1000 rows]", while one built before shows 0.
        if (!table.empty()) change += "  [over " + std::to_string(out.tables[table].rows) + " rows]";
      }
      out.changes.push_back(std::move(change));
      continue;
    }
    // A row event's `item` indexes the table names, not the statements.
    Counts& c = out.tables[work.tables[e.item]];
    if (e.op == Op::Insert) {
      ++c.inserts;
      ++c.rows;
    } else if (e.op == Op::Delete) {
      ++c.deletes;
      --c.rows;
    } else {
      ++c.updates;
    }
  }
  return out;
}

Counts Total(const Summary& s) {
  Counts t;
  for (const auto& [name, c] : s.tables) {
    t.inserts += c.inserts;
    t.updates += c.updates;
    t.deletes += c.deletes;
    t.rows += c.rows;
  }
  return t;
}

std::vector<std::string> Statements(const Work& work) {
  std::vector<std::string> out;
  for (const WorkEvent& e : work.events)
    if (e.op == Op::Statement) out.push_back(work.statements[e.item].sql);
  return out;
}

}  // namespace

bool SameWork(const Work& run, const Work& replay, const std::string& templateFile, bool listStatements) {
  const std::map<std::string, long long> templateRows = TemplateRows(templateFile);
  const Summary a = Summarize(run, templateRows), b = Summarize(replay, templateRows);
  bool same = true;
  const Counts ta = Total(a), tb = Total(b);
  std::printf("    rows: run %lld inserted, %lld updated, %lld deleted; replay %lld inserted, %lld updated, %lld deleted\n",
              ta.inserts, ta.updates, ta.deletes, tb.inserts, tb.updates, tb.deletes);
  int tables = 0;
  for (const auto& [name, c] : a.tables) {
    const auto it = b.tables.find(name);
    // A table the replay never saw reports -1, which never equals a real count and so marks a
    // difference.
    const long long other = it == b.tables.end() ? -1 : it->second.rows;
    // Only tables whose row count moved count as written; updates alone do not.
    if (c.inserts || c.deletes) ++tables;
    if (other != c.rows) {
      same = false;
      std::printf("    rows of %s at the end: run %lld, replay %lld\n", name.c_str(), c.rows, other);
    }
  }
  std::printf("    rows at the end: %s in every table (%lld rows, %d tables written)\n", same ? "the same" : "NOT the same",
              ta.rows, tables);
  if (a.changes != b.changes) {
    same = false;
    std::printf("    schema and settings differ:\n");
    for (std::size_t i = 0; i < std::max(a.changes.size(), b.changes.size()); ++i) {
      const std::string x = i < a.changes.size() ? a.changes[i] : "-", y = i < b.changes.size() ? b.changes[i] : "-";
      // The shorter list is padded with "-" so that an extra trailing statement on either side is
      // shown.
      if (x != y) std::printf("      %zu: run %s\n         replay %s\n", i, x.c_str(), y.c_str());
    }
  } else {
    int drops = 0, builds = 0, pragmas = 0;
    for (const std::string& c : a.changes) {
      const std::string word = FirstWord(c);
      drops += word == "DROP";
      builds += word == "CREATE";
      pragmas += word == "PRAGMA";
    }
    std::printf("    schema and settings: the same %zu statements in the same order (%d index drops, %d index builds "
                "over the same rows with the same sort threads, %d pragmas)\n",
                a.changes.size(), drops, builds, pragmas);
    if (listStatements)
      for (const std::string& c : a.changes) std::printf("      %s\n", c.c_str());
  }
  // A commit mismatch fails the comparison, but both counts are printed either way.
  if (a.commits != b.commits) same = false;
  std::printf("    commits: run %lld, replay %lld\n", a.commits, b.commits);
  return same;
}

bool SameStatements(const Work& run, const Work& replay, const char* what) {
  const std::vector<std::string> a = Statements(run), b = Statements(replay);
  std::printf("    %s: %s (%zu statements and %zu, among them", what, a == b ? "the same statements" : "NOT the same",
              a.size(), b.size());
  for (const std::string& s : a)
    if (FirstWord(s) == "VACUUM" || (FirstWord(s) == "PRAGMA" && s.find('=') != std::string::npos))
      std::printf(" \"%s\"", s.c_str());
  std::printf(")\n");
  if (a != b)
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
      const std::string x = i < a.size() ? a[i] : "-", y = i < b.size() ? b[i] : "-";
      if (x != y) std::printf("      %zu: run %s\n         replay %s\n", i, x.c_str(), y.c_str());
    }
  return a == b;
}

}  // namespace floorbench
