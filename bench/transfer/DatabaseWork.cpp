/*
 * Records the row changes and other statements of every SQLite connection opened while a
 * WorkRecorder lives, and writes and reads that record as text. The recorder registers Opened as
 * an auto extension, so each later connection gets a Hooked context holding its connection number
 * (its index in Work::files), plus an update hook and a statement trace that both append to the
 * recorder's one Work. Row changes become row events with a table number from TableNumber. Traced
 * statements that are neither row statements nor trigger comments are stored with their
 * worker-thread limit and referenced by a statement event. OnFile then keeps and renumbers the
 * connections on one file.
 */
#include "bench/transfer/DatabaseWork.h"

#include <sqlite3.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

namespace floorbench {

namespace {

// The recorder in effect; Opened does nothing while this is null, and the constructor refuses a
// second recorder.
WorkRecorder* recording = nullptr;

struct Hooked {
  Work* work;
  std::uint16_t connection;
};
// The hook contexts live here because the hooks hold raw pointers to them.
std::vector<std::unique_ptr<Hooked>> hooked;

void RowChanged(void* context, int op, const char*, const char* table, sqlite3_int64 rowid) {
  auto* h = static_cast<Hooked*>(context);
  // Any op other than insert or delete is recorded as an update.
  const Op what = op == SQLITE_INSERT ? Op::Insert : op == SQLITE_DELETE ? Op::Delete : Op::Update;
  h->work->events.push_back({what, h->connection, h->work->TableNumber(table), rowid});
}

int StatementRun(unsigned type, void* context, void* statement, void* text) {
  if (type != SQLITE_TRACE_STMT) return 0;
  const std::string sql = static_cast<const char*>(text);
  // Statements starting with "--" are trigger bodies in the trace; row statements are skipped
  // because their rows already arrive through RowChanged.
  if (sql.rfind("--", 0) == 0 || IsRowStatement(sql)) return 0;  // trigger comments; row statements
  auto* h = static_cast<Hooked*>(context);
  sqlite3* db = sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement));
  // A limit of -1 reads the current worker-thread limit without changing it.
  h->work->statements.push_back({sql, sqlite3_limit(db, SQLITE_LIMIT_WORKER_THREADS, -1)});
  h->work->events.push_back(
      {Op::Statement, h->connection, static_cast<std::int32_t>(h->work->statements.size() - 1), 0});
  return 0;
}

int Opened(sqlite3* db, char**, const sqlite3_api_routines*) {
  if (!recording) return SQLITE_OK;
  Work& work = recording->work;
  const char* file = sqlite3_db_filename(db, "main");
  // A connection without a main file name is stored with an empty name.
  work.files.push_back(file ? file : "");
  hooked.push_back(std::make_unique<Hooked>(Hooked{&work, static_cast<std::uint16_t>(work.files.size() - 1)}));
  sqlite3_update_hook(db, RowChanged, hooked.back().get());
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, StatementRun, hooked.back().get());
  return SQLITE_OK;
}

using EntryPoint = void (*)();

}  // namespace

int Work::TableNumber(const std::string& name) {
  // The map is rebuilt when its size differs from tables, as after LoadWork, which fills tables
  // alone.
  if (tableNumbers.size() != tables.size()) {
    tableNumbers.clear();
    for (std::size_t i = 0; i < tables.size(); ++i) tableNumbers[tables[i]] = static_cast<int>(i);
  }
  // An unknown name takes the next number; with two tables known, a new third table gets 2.
  auto [it, added] = tableNumbers.try_emplace(name, static_cast<int>(tables.size()));
  if (added) tables.push_back(name);
  return it->second;
}

Work Work::OnFile(const std::string& name) const {
  Work out;
  out.tables = tables;
  // Maps each old connection number to its new one, or to -1 for connections on other files.
  std::vector<int> number(files.size(), -1);
  for (std::size_t c = 0; c < files.size(); ++c)
    if (std::filesystem::path(files[c]).filename() == name) {
      number[c] = static_cast<int>(out.files.size());
      out.files.push_back(files[c]);
    }
  for (const WorkEvent& e : events) {
    if (number[e.connection] < 0) continue;
    WorkEvent copy = e;
    copy.connection = static_cast<std::uint16_t>(number[e.connection]);
    // The statement is copied so that the result's item indices point into its own list.
    if (e.op == Op::Statement) {
      out.statements.push_back(statements[e.item]);
      copy.item = static_cast<std::int32_t>(out.statements.size() - 1);
    }
    out.events.push_back(copy);
  }
  return out;
}

std::string FirstWord(const std::string& sql) {
  std::size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  std::string word;
  while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
  return word;
}

bool IsRowStatement(const std::string& sql) {
  const std::string word = FirstWord(sql);
  return word == "SELECT" || word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE" ||
         word == "WITH" || word == "VALUES";
}

bool ChangesSchemaOrSetting(const std::string& sql) {
  const std::string word = FirstWord(sql);
  if (word == "PRAGMA") return sql.find('=') != std::string::npos;
  return word == "CREATE" || word == "DROP" || word == "ALTER" || word == "REINDEX" || word == "ANALYZE";
}

WorkRecorder::WorkRecorder() {
  if (recording) throw std::logic_error("one recording at a time");
  recording = this;
  // Registered after recording is set, so Opened sees the recorder from the first connection on.
  sqlite3_auto_extension(reinterpret_cast<EntryPoint>(Opened));
}

WorkRecorder::~WorkRecorder() {
  // Later connections go unhooked; connections already open keep their hooks.
  sqlite3_cancel_auto_extension(reinterpret_cast<EntryPoint>(Opened));
  recording = nullptr;
}

// One line an item: "F file", "T table", "S workers sql" (the statement's new lines as spaces
// would change it: they are kept as \n), and the events "I|D|U connection table rowid" or
// "E connection statement".
void SaveWork(const Work& work, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& f : work.files) out << "F " << f << '\n';
  for (const std::string& t : work.tables) out << "T " << t << '\n';
  for (const WorkStatement& s : work.statements) {
    std::string sql;
    // Backslashes are doubled and newlines written as "\n" so each statement stays on one line;
    // LoadWork undoes both.
    for (char c : s.sql) sql += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    out << "S " << s.workerThreads << ' ' << sql << '\n';
  }
  for (const WorkEvent& e : work.events) {
    // Statement events use 'E' because 'S' already marks statement lines.
    if (e.op == Op::Statement)
      out << "E " << e.connection << ' ' << e.item << '\n';
    else
      out << static_cast<char>(e.op) << ' ' << e.connection << ' ' << e.item << ' ' << e.rowid << '\n';
  }
  if (!out) throw std::runtime_error("cannot write " + path);
}

Work LoadWork(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  Work work;
  std::string line;
  while (std::getline(in, line)) {
    // A line needs a kind letter and a space before its payload.
    if (line.size() < 2) continue;
    const char kind = line[0];
    const std::string rest = line.substr(2);
    if (kind == 'F') {
      work.files.push_back(rest);
    } else if (kind == 'T') {
      work.tables.push_back(rest);
    } else if (kind == 'S') {
      const std::size_t space = rest.find(' ');
      WorkStatement s;
      // "S 4 CREATE INDEX ..." gives 4 worker threads and the text after the first space as SQL.
      s.workerThreads = std::stoi(rest.substr(0, space));
      const std::string sql = rest.substr(space + 1);
      for (std::size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] == '\\' && i + 1 < sql.size()) {
          // Any other escaped character stands for itself, so a doubled backslash becomes one.
          s.sql += sql[i + 1] == 'n' ? '\n' : sql[i + 1];
          ++i;
        } else {
          s.sql += sql[i];
        }
      }
      work.statements.push_back(std::move(s));
    } else {
      WorkEvent e{};
      unsigned connection = 0;
      long long item = 0, rowid = 0;
      if (kind == 'E') {
        std::sscanf(rest.c_str(), "%u %lld", &connection, &item);
        e.op = Op::Statement;
      } else {
        std::sscanf(rest.c_str(), "%u %lld %lld", &connection, &item, &rowid);
        // Any other kind letter is cast to Op as it stands.
        e.op = static_cast<Op>(kind);
      }
      e.connection = static_cast<std::uint16_t>(connection);
      e.item = static_cast<std::int32_t>(item);
      e.rowid = rowid;
      work.events.push_back(e);
    }
  }
  return work;
}

}  // namespace floorbench
