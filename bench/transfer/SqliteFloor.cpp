// The least the database side of a transfer can cost: SQLite alone, through its C interface,
// doing the core of a run of N sales lines with the template's stock card and its index (item
// first), the item table and one-second commits — one item look-up and one stock card row per
// line, one pass over the stock card for its receipts (the lot rebuild), one VACUUM INTO (the
// compaction). It does so twice: as the layer did at first (the stock card's index kept row by
// row, a 32 MB page cache, whole rows looked up, every row sorted), and as the layer fills a
// table from empty now (the index built once after the load, a 16 MB page cache, the look-ups
// reading the two fields the rule asks for, the receipts alone sorted). No DOS table is read and
// no field mapped, so the whole run cannot be faster than this.
//
//   transfer_floor_bench [SALESLINES...]   (default 100,000 and 1,000,000)
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
    std::exit(1);
  }
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
    std::exit(1);
  }
  return s;
}

void Run(const fs::path& folder, long lines, bool bulk) {
  const std::string file = (folder / "floor.db").string(), copy = (folder / "floor-compact.db").string();
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  Exec(db, bulk ? "PRAGMA cache_size = -16384" : "PRAGMA cache_size = -32768");
  Exec(db,
       "CREATE TABLE INVMST (ID TEXT COLLATE NOCASE, DESC TEXT COLLATE NOCASE, UNIT TEXT COLLATE NOCASE, "
       "GROUPID TEXT, PRICE INTEGER, COST INTEGER, RATIO REAL, A TEXT, B TEXT, C TEXT, D TEXT, E TEXT);"
       "CREATE UNIQUE INDEX INVMST_PRIMARYKEY ON INVMST (ID);"
       "CREATE TABLE INVCARD (DOCNO TEXT COLLATE NOCASE, DATEDOC REAL, LINE INTEGER, DESC TEXT COLLATE NOCASE, "
       "ID TEXT COLLATE NOCASE, UNIT TEXT COLLATE NOCASE, LOCID TEXT COLLATE NOCASE, TRTYPE TEXT COLLATE NOCASE, "
       "UNRATIO TEXT COLLATE NOCASE, QUAN INTEGER, COST INTEGER, COSTAMT INTEGER, MQUAN INTEGER, MQUANIN INTEGER, "
       "MQUANOUT INTEGER, MQUANBAL INTEGER);");
  const char* const index = "CREATE INDEX INVCARD_COST ON INVCARD (ID, LOCID, DATEDOC, DOCNO, LINE)";
  if (!bulk) Exec(db, index);
  const long items = lines / 20;
  char id[32], docno[32];
  Exec(db, "BEGIN");
  sqlite3_stmt* item = Prepare(db, "INSERT INTO INVMST VALUES (?1, 'สินค้าทดสอบ', 'ชิ้น', 'A01', 1000000, 800000, 1, 'a', 'b', 'c', 'd', 'e')");
  for (long i = 0; i < items; ++i) {
    std::snprintf(id, sizeof id, "ITEM%06ld", i);
    sqlite3_bind_text(item, 1, id, -1, SQLITE_TRANSIENT);
    sqlite3_step(item);
    sqlite3_reset(item);
  }
  Exec(db, "COMMIT");
  sqlite3_finalize(item);

  const auto start = Clock::now();
  sqlite3_stmt* look = Prepare(db, bulk ? "SELECT rowid, ID, DESC, UNIT FROM INVMST WHERE ID IS ?1 ORDER BY ID, rowid LIMIT 1"
                                        : "SELECT rowid, * FROM INVMST WHERE ID IS ?1 ORDER BY ID, rowid LIMIT 1");
  sqlite3_stmt* card = Prepare(db,
                               "INSERT INTO INVCARD VALUES (?1, ?2, ?3, ?4, ?5, 'ชิ้น', '01', '02', '1', 10000, 800000, "
                               "8000000, 10000, 0, 0, 0)");
  Exec(db, "BEGIN");
  auto group = Clock::now();
  for (long i = 0; i < lines; ++i) {
    std::snprintf(id, sizeof id, "ITEM%06ld", (i / 5 * 7919 + i % 5 * 104729) % items);
    std::snprintf(docno, sizeof docno, "IV%08ld", i / 5);
    sqlite3_bind_text(look, 1, id, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(look) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(look); ++c) sqlite3_column_text(look, c);
    sqlite3_reset(look);
    sqlite3_bind_text(card, 1, docno, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(card, 2, 37000 + i / 500);
    sqlite3_bind_int(card, 3, static_cast<int>(i % 5 + 1));
    sqlite3_bind_text(card, 4, "สินค้าทดสอบ", -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(card, 5, id, -1, SQLITE_TRANSIENT);
    sqlite3_step(card);
    sqlite3_reset(card);
    if (Clock::now() - group >= std::chrono::seconds(1)) {
      Exec(db, "COMMIT");
      Exec(db, "BEGIN");
      group = Clock::now();
    }
  }
  if (bulk) Exec(db, index);
  Exec(db, "COMMIT");
  sqlite3_finalize(look);
  sqlite3_finalize(card);
  const auto converted = Clock::now();

  sqlite3_stmt* walk = Prepare(db, bulk ? "SELECT rowid, ID, LOCID, DATEDOC, DOCNO, LINE, * FROM INVCARD NOT INDEXED "
                                          "WHERE TRTYPE <> '' AND instr('00,01', TRTYPE) > 0 "
                                          "ORDER BY ID, LOCID, DATEDOC, DOCNO, LINE, rowid"
                                        : "SELECT rowid, ID, LOCID, DATEDOC, DOCNO, LINE, * FROM INVCARD NOT INDEXED "
                                          "ORDER BY ID, LOCID, DATEDOC, DOCNO, LINE, rowid");
  while (sqlite3_step(walk) == SQLITE_ROW)
    for (int c = 0; c < sqlite3_column_count(walk); ++c) sqlite3_column_text(walk, c);
  sqlite3_finalize(walk);
  const auto walked = Clock::now();

  Exec(db, ("VACUUM INTO '" + copy + "'").c_str());
  const auto compacted = Clock::now();
  sqlite3_close(db);
  fs::remove(file);
  fs::remove(copy);

  std::printf("%ld sales lines, %s: look-ups and inserts %.2f s (%.0f lines/s), receipts %.2f s, VACUUM INTO %.2f s, "
              "together %.2f s\n",
              lines, bulk ? "as the layer now" : "as the layer at first", Seconds(start, converted),
              lines / Seconds(start, converted), Seconds(converted, walked),
              Seconds(walked, compacted), Seconds(start, compacted));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {100000, 1000000};
  char pattern[] = "/tmp/orv_floor_bench_XXXXXX";
  const fs::path folder = ::mkdtemp(pattern);
  for (long lines : sizes)
    for (bool bulk : {false, true}) Run(folder, lines, bulk);
  fs::remove_all(folder);
  return 0;
}
