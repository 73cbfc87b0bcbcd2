// Upgrade of one company database of 1,000,000 rows over 40 tables (rebuild on the template,
// one copy statement per table, the corrections, the rights merge, the compaction) against
// SQLite's own copy of every row of the same database (VACUUM INTO, the file opened for
// writing, as the layer opens it: read-only, SQLite leaves the column checks out of the
// schema and copies row by row). Five pairs taken in turns on fresh copies of one filled
// file; prints the medians, where the upgrade's time goes, and the ratio.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/CodePage874.h"
#include "tests/upgrade/RecordingRun.h"
#include "tools/mdbbuild/SchemaScript.h"

namespace {

constexpr int kTables = 40;
constexpr int kRows = 1000000;
constexpr int kPairs = 5;

// 35 tables of documents, and the tables the corrections and the merge work on.
std::string Schema(bool withTemplateRows) {
  std::string s;
  for (int t = 1; t <= 35; ++t) {
    s += "TABLE DOC" + std::to_string(t) + "\n";
    s += "FIELD DOCNO TEXT 12\nFIELD DATEDOC DATETIME\nFIELD LINE INTEGER\nFIELD ID TEXT 20\n";
    s += "FIELD DESC TEXT 60\nFIELD QUAN CURRENCY\nFIELD AMOUNT CURRENCY\nINDEX DOCNO ON DOCNO\n";
  }
  s += "TABLE INVMST\nFIELD ID TEXT 20\nFIELD DESC TEXT 60\nFIELD PRNREMARK TEXT 1\nINDEX PRIMARYKEY PRIMARY ON ID\n";
  s += "TABLE INVCARD\nFIELD DOCNO TEXT 12\nFIELD DATEDOC DATETIME\nFIELD LINE INTEGER\nFIELD ID TEXT 20\n"
       "FIELD TRTYPE TEXT 2\nFIELD MQUAN CURRENCY\nFIELD MQUANIN CURRENCY\nFIELD MQUANOUT CURRENCY\n"
       "INDEX COST ON ID, DATEDOC, DOCNO, LINE\n";
  s += "TABLE GLTR\nFIELD DOCNO TEXT 12\nFIELD GLID TEXT 10\nFIELD DEBIT CURRENCY\nFIELD CREDIT CURRENCY\n";
  s += "TABLE phead\nFIELD PASSWORD TEXT 10\nFIELD NAME TEXT 60\n";
  if (withTemplateRows) s += "ROW \"ADMIN\", \"ผู้ดูแลระบบ\"\n";
  s += "TABLE PTR\nFIELD PASSWORD TEXT 10\nFIELD FORMREP TEXT 20\nFIELD GROUP TEXT 5\nFIELD LINE INTEGER\n"
       "FIELD OTFLAG TEXT 1\nFIELD SET INTEGER\nFIELD COND1 TEXT 1\nFIELD COND2 TEXT 1\nFIELD COND3 TEXT 1\n"
       "FIELD COND4 TEXT 1\nFIELD COND5 TEXT 1\n";
  return s;
}

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

void Exec(sqlite3* db, const std::string& sql) { Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db); }

// Fills the old database straight through SQLite, in the layer's stored form.
void Fill(const std::string& file) {
  sqlite3* db = nullptr;
  Check(sqlite3_open(file.c_str(), &db), db);
  Exec(db, "BEGIN");
  const int bigTables = kTables - 2;  // phead and PTR are small
  int left = kRows - 3;
  Exec(db, "INSERT INTO phead VALUES ('USER1', 'พนักงาน 1'), ('USER2', 'พนักงาน 2'), ('USER3', 'พนักงาน 3')");
  for (int t = 0; t < bigTables; ++t) {
    const int rows = t == bigTables - 1 ? left : (kRows - 3) / bigTables;
    left -= rows;
    std::string sql;
    if (t < 35) sql = "INSERT INTO DOC" + std::to_string(t + 1) + " VALUES (?1, ?2, ?3, ?4, 'รายการสินค้า ' || ?4, ?3 * 10000, ?3 * 12500)";
    else if (t == 35) sql = "INSERT INTO INVMST VALUES (?4 || ?1, 'สินค้า', CASE WHEN ?3 % 3 = 0 THEN NULL ELSE 'Y' END)";
    else if (t == 36) sql = "INSERT INTO INVCARD VALUES (CASE ?3 % 4 WHEN 0 THEN 'AJ' WHEN 1 THEN 'BEG' ELSE 'IV' END || ?1, ?2, ?3, ?4, CASE WHEN ?3 % 2 = 0 THEN '01' ELSE '02' END, 50000, 0, 0)";
    else sql = "INSERT INTO GLTR VALUES (?1, CASE WHEN ?3 % 5 = 0 THEN ' 1100 ' ELSE '1100' END, CASE WHEN ?3 % 100 = 0 THEN 12345 ELSE ?3 * 10000 END, 0)";
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db);
    for (int i = 0; i < rows; ++i) {
      const std::string docno = std::to_string(100000 + i);
      sqlite3_bind_text(st, 1, docno.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 2, 37000 + i % 365);
      sqlite3_bind_int(st, 3, i % 50 + 1);
      sqlite3_bind_text(st, 4, "P", -1, SQLITE_STATIC);
      Check(sqlite3_step(st), db);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  }
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Notes when the run reaches its phases: the first table copy, the first correction, the
// rights merge, the end.
struct PhaseClock : RecordingRun {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  double firstTable = 0, corrections = 0, rights = 0, end = 0;
  void ShowStatus(const rtl::AnsiString& text, bool repaint) override {
    if (statuses.empty()) firstTable = Seconds(start);
    if (text == rtl::T("เพิ่มรหัสผ่าน")) rights = Seconds(start);
    RecordingRun::ShowStatus(text, repaint);
  }
  // The corrections begin by setting the bar back to 0; the table copies only step it on.
  void SetProgressPosition(int position) override {
    if (position == 0 && corrections == 0) corrections = Seconds(start);
    RecordingRun::SetProgressPosition(position);
  }
  void SetBusyCursor(bool busy) override {
    if (!busy) end = Seconds(start);
    RecordingRun::SetBusyCursor(busy);
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// SQLite alone: the file opened for writing, one VACUUM INTO.
double VacuumInto(const std::string& file, const std::string& copy) {
  const auto start = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
  Exec(db, "VACUUM INTO '" + copy + "'");
  sqlite3_close(db);
  const double seconds = Seconds(start);
  std::filesystem::remove(copy);
  return seconds;
}

struct Phases {
  double whole, open, copies, corrections, end;
};

// The whole upgrade of the company database in the working folder DIR.
Phases Upgrade(const std::string& dir) {
  rtl::SetCurrentDir(rtl::FromUtf8(dir));
  PhaseClock run;
  const auto start = run.start = std::chrono::steady_clock::now();
  run.UpgradeAllDatabases();
  const double whole = Seconds(start);
  if (run.messages != std::vector<rtl::AnsiString>{"UPGRADE COMPLETE"}) {
    std::fprintf(stderr, "upgrade did not complete: %s\n", run.messages.empty() ? "" : run.messages[0].c_str());
    std::exit(1);
  }
  return {whole, run.firstTable, run.corrections - run.firstTable, run.rights - run.corrections, run.end - run.rights};
}

}  // namespace

int main() {
  char pattern[] = "/tmp/orv_upgrade_bench_XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  const std::string work = dir + "/work", filled = dir + "/FILLED.MDB", company = work + "/DATA.MDB";
  std::filesystem::create_directories(work + "/STDDB");
  mdbbuild::BuildDatabase(rtl::FromUtf8(work + "/STDDB/BLANK.MDB"), mdbbuild::ParseSchema(Schema(true)));
  mdbbuild::BuildDatabase(rtl::FromUtf8(work + "/CONFIG.MDB"), mdbbuild::ParseSchema(
      "TABLE MENUITEM\nFIELD GROUP TEXT 5\nFIELD LINE INTEGER\nFIELD FORMREP TEXT 20\nFIELD OTFLAG TEXT 1\n"
      "FIELD PASSWORD TEXT 5\nROW \"A\", 1, \"ARMST\", \"Y\", \"1\"\nROW \"A\", 2, \"SALETR\", \"N\", \"4\"\n"
      "ROW \"B\", 1, \"GLTR\", \"N\", \"0\"\n"));
  mdbbuild::BuildDatabase(rtl::FromUtf8(filled), mdbbuild::ParseSchema(Schema(false)));
  Fill(filled);
  std::printf("company database: %d rows in %d tables, %.1f MB; %d pairs, each on a fresh copy of it\n", kRows,
              kTables, static_cast<double>(std::filesystem::file_size(filled)) / 1e6, kPairs);

  std::vector<double> vacuum, whole, open, copies, corrections, end, ratios;
  for (int pair = 0; pair < kPairs; ++pair) {
    std::filesystem::copy_file(filled, company, std::filesystem::copy_options::overwrite_existing);
    // In turns which of the two goes first, so that neither always meets the other's leftovers.
    double v = 0;
    Phases u{};
    if (pair % 2 == 0) {
      v = VacuumInto(company, dir + "/COPY.MDB");
      u = Upgrade(work);
    } else {
      u = Upgrade(work);
      std::filesystem::copy_file(filled, company, std::filesystem::copy_options::overwrite_existing);
      v = VacuumInto(company, dir + "/COPY.MDB");
    }
    std::printf("  pair %d: VACUUM INTO %7.3f s, upgrade %7.3f s, ratio %.2f\n", pair + 1, v, u.whole, u.whole / v);
    vacuum.push_back(v);
    whole.push_back(u.whole);
    open.push_back(u.open);
    copies.push_back(u.copies);
    corrections.push_back(u.corrections);
    end.push_back(u.end);
    ratios.push_back(u.whole / v);
  }
  std::printf("medians of %d pairs:\n", kPairs);
  std::printf("SQLite VACUUM INTO (read-write): %8.3f s\n", Median(vacuum));
  std::printf("upgrade (whole run):             %8.3f s\n", Median(whole));
  std::printf("  template copy, both databases opened: %6.3f s\n", Median(open));
  std::printf("  table copies (one statement each):    %6.3f s\n", Median(copies));
  std::printf("  corrections:                          %6.3f s\n", Median(corrections));
  std::printf("  rights merge, close, compaction:      %6.3f s\n", Median(end));
  std::printf("ratio upgrade/vacuum: %8.2f of the medians, %.2f median of the pairs (goal: at most 3)\n",
              Median(whole) / Median(vacuum), Median(ratios));
  std::filesystem::remove_all(dir);
  return 0;
}
