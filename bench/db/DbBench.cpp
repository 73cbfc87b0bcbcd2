// Appends of a 20-column row through TDAOTable, one post each, against a plain SQLite loop
// that inserts the same rows with one prepared statement in one transaction; then find-by-key
// look-ups on the filled table, and emptying it row by row. Then a stock card filled from
// empty (an index that is not unique, rows in random item order) by both, and look-ups that
// come back to the same few thousand items. Prints the figures and the ratios.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/rtl/CodePage874.h"
#include "tools/mdbbuild/SchemaScript.h"

namespace {

// Row count shared by the ARTR appends, the stock card fill and every rows/s figure that main
// derives from them.
constexpr int kRows = 100000;
// Number of FindKey calls in each look-up pass, both on ARTR and on the stock card.
constexpr int kLookups = 100000;

// mdbbuild::ParseSchema turns this into every file main builds. Each round's plain and layered
// files therefore start with the same empty tables: ARTR with a primary index on DOCNO, and
// INVCARD whose five-column index is not unique.
const char* kSchema = R"(
TABLE ARTR
FIELD DOCNO TEXT 10 REQUIRED
FIELD DATEDOC DATETIME
FIELD ACCID TEXT 10
FIELD DESC TEXT 60
FIELD TAXNO TEXT 20
FIELD JOBNO TEXT 10
FIELD DPTID TEXT 10
FIELD GLID TEXT 10
FIELD SALEID TEXT 10
FIELD FLAG TEXT 1
FIELD TAXTYPE TEXT 2
FIELD VATPERIOD TEXT 7
FIELD LINE INTEGER
FIELD TERM LONG
FIELD AMOUNT_B CURRENCY
FIELD AMOUNT_D CURRENCY
FIELD VATAMT CURRENCY
FIELD VAT CURRENCY
FIELD INVAMT CURRENCY
FIELD DUEDATE DATETIME
INDEX PRIMARYKEY PRIMARY ON DOCNO
TABLE INVCARD
FIELD DOCNO TEXT 12
FIELD DATEDOC DATETIME
FIELD LINE INTEGER DEFAULT 0
FIELD DESC TEXT 60
FIELD ID TEXT 20
FIELD UNIT TEXT 10
FIELD LOCID TEXT 10
FIELD TRTYPE TEXT 2
FIELD QUAN CURRENCY DEFAULT 0
FIELD COST CURRENCY DEFAULT 0
FIELD COSTAMT CURRENCY DEFAULT 0
FIELD MQUAN CURRENCY DEFAULT 0
INDEX COST ON ID, LOCID, DATEDOC, DOCNO, LINE
)";

// Distinct stock items: CardItem maps every card row to one of these, so many of the kRows card
// rows share an ID.
constexpr int kItems = 5000;

// One prepared ARTR row, built before any clock starts so that neither contender pays for making
// its values.
struct Row {
  std::vector<rtl::AnsiString> texts;  // 11 texts, 874
  // Date serials, passed unchanged to SetAsDateTime by the layer and bound as doubles by the plain
  // loop.
  double date, due;
  int line, term;
  // Scaled integers: the layer wraps them with Currency::FromScaled and the plain loop binds the
  // same int64.
  std::int64_t amounts[5];
};

std::vector<Row> MakeRows() {
  std::vector<Row> rows(kRows);
  for (int i = 0; i < kRows; ++i) {
    Row& r = rows[static_cast<std::size_t>(i)];
    char doc[16];
    std::snprintf(doc, sizeof doc, "IV%07d", i);
    r.texts = {doc,    "AR-001", rtl::T("ขายสินค้าตามใบกำกับภาษี"), "1234567890123", "J01", "D01",
               "4100", "S01",    "1",                           "01",            "03/2545"};
    r.date = 37330 + i % 365;
    r.due = r.date + 30;
    r.line = i % 100;
    r.term = 30;
    for (int k = 0; k < 5; ++k) r.amounts[k] = 1000000 + i * 17 + k;
  }
  return rows;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The table is given its database, name and index before Open. Callers that go on to FindKey pass
// an index name; appends and emptying pass an empty one.
void OpenTable(db::TDAODatabase& database, db::TDAOTable& t, const std::string& file, const char* table,
               const char* index) {
  database.SetDatabaseName(rtl::FromUtf8(file));
  database.Open();
  t.SetDatabase(&database);
  t.SetTableName(table);
  t.SetIndexName(index);
  t.Open();
}

// Timed from the first Append to the end of Close, so whatever Close still writes is counted,
// while opening is not.
double AppendThroughTable(const std::string& file, const std::vector<Row>& rows) {
  db::TDAODatabase database;
  db::TDAOTable t;
  OpenTable(database, t, file, "ARTR", "");
  const char* textFields[] = {"DOCNO", "ACCID", "DESC", "TAXNO", "JOBNO", "DPTID",
                              "GLID",  "SALEID", "FLAG", "TAXTYPE", "VATPERIOD"};
  const char* amountFields[] = {"AMOUNT_B", "AMOUNT_D", "VATAMT", "VAT", "INVAMT"};
  const auto start = std::chrono::steady_clock::now();
  for (const Row& r : rows) {
    t.Append();
    // Every field is found by name on every row, so FieldByName's cost is part of the layer's
    // figure.
    for (int k = 0; k < 11; ++k) t.FieldByName(textFields[k]).SetAsString(r.texts[static_cast<std::size_t>(k)]);
    t.FieldByName("DATEDOC").SetAsDateTime(r.date);
    t.FieldByName("DUEDATE").SetAsDateTime(r.due);
    t.FieldByName("LINE").SetAsInteger(r.line);
    t.FieldByName("TERM").SetAsInteger(r.term);
    for (int k = 0; k < 5; ++k) t.FieldByName(amountFields[k]).SetAsCurrency(rtl::Currency::FromScaled(r.amounts[k]));
    t.Post();
  }
  database.Close();
  return Seconds(start);
}

// SQLite alone: ROWS rows inserted by one prepared statement SQL in one transaction, row i bound
// by BIND(statement, i); the seconds from the transaction's start to its commit.
template <typename Bind>
double InsertPlain(const std::string& file, const char* sql, int rows, Bind bind) {
  sqlite3* raw = nullptr;
  sqlite3_open(file.c_str(), &raw);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(raw, sql, -1, &s, nullptr);
  // Opening and preparing come before the clock starts, and finalizing after it stops, so only
  // BEGIN, the steps and COMMIT are timed.
  const auto start = std::chrono::steady_clock::now();
  sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < rows; ++i) {
    bind(s, i);
    sqlite3_step(s);
    // Reset lets the same statement run again; bindings stay until BIND overwrites them, and both
    // bind functions here rebind each parameter they use on every row.
    sqlite3_reset(s);
  }
  sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  const double seconds = Seconds(start);
  sqlite3_finalize(s);
  sqlite3_close(raw);
  return seconds;
}

double AppendPlain(const std::string& file, const std::vector<Row>& rows) {
  // Parameter number for text k of Row::texts, following the INSERT's column order. DOCNO is ?1,
  // ACCID ?3 because ?2 is DATEDOC, and VATPERIOD ?12; LINE, TERM, the five amounts and DUEDATE
  // take ?13 to ?20.
  const int textSlots[] = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  auto bind = [&](sqlite3_stmt* s, int i) {
    const Row& r = rows[static_cast<std::size_t>(i)];
    for (int k = 0; k < 11; ++k) {
      const std::string utf8 = rtl::ToUtf8(r.texts[static_cast<std::size_t>(k)]);
      // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed at
      // the end of each pass of the loop.
      sqlite3_bind_text(s, textSlots[k], utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    sqlite3_bind_double(s, 2, r.date);
    sqlite3_bind_int(s, 13, r.line);
    sqlite3_bind_int(s, 14, r.term);
    for (int k = 0; k < 5; ++k) sqlite3_bind_int64(s, 15 + k, r.amounts[k]);
    sqlite3_bind_double(s, 20, r.due);
  };
  return InsertPlain(file,
                     "INSERT INTO ARTR (DOCNO, DATEDOC, ACCID, DESC, TAXNO, JOBNO, DPTID, GLID, SALEID, FLAG, "
                     "TAXTYPE, VATPERIOD, LINE, TERM, AMOUNT_B, AMOUNT_D, VATAMT, VAT, INVAMT, DUEDATE) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)",
                     static_cast<int>(rows.size()), bind);
}

// Sets FOUND to the number of keys that FindKey located, and returns the seconds of the look-ups
// alone.
double Lookups(const std::string& file, int& found) {
  db::TDAODatabase database;
  db::TDAOTable t;
  OpenTable(database, t, file, "ARTR", "PRIMARYKEY");
  std::mt19937 random(42);
  std::vector<rtl::AnsiString> keys;
  for (int i = 0; i < kLookups; ++i) {
    char doc[16];
    // Keys are drawn from 0 to 109,999 with a fixed seed, so every run asks the same keys. Those
    // from 100,000 up, about one in eleven, name no row and miss.
    std::snprintf(doc, sizeof doc, "IV%07d", static_cast<int>(random() % (kRows + kRows / 10)));
    keys.emplace_back(doc);
  }
  found = 0;
  // The keys are all built before this point, so formatting them is not timed.
  const auto start = std::chrono::steady_clock::now();
  for (const rtl::AnsiString& k : keys)
    if (t.FindKey({k})) found += t.FieldByName("LINE").AsInteger() >= 0;
  return Seconds(start);
}

double EmptyRowByRow(const std::string& file) {
  db::TDAODatabase database;
  db::TDAOTable t;
  OpenTable(database, t, file, "ARTR", "");
  const auto start = std::chrono::steady_clock::now();
  // The loop has no step of its own: it ends only when Delete leaves the table at Eof. Its time
  // includes the Close that follows.
  for (t.First(); !t.Eof();) t.Delete();
  database.Close();
  return Seconds(start);
}

// 7919 and 5000 share no factor, so any 5000 consecutive i give all 5000 IDs and i + 5000 repeats
// i's ID. Each item thus gets exactly 20 of the 100,000 rows; for example, i = 1 gives "I0002919".
std::string CardItem(int i) {
  char id[16];
  std::snprintf(id, sizeof id, "I%07d", (i * 7919) % kItems);
  return id;
}

double FillCardThroughTable(const std::string& file) {
  db::TDAODatabase database;
  db::TDAOTable t;
  OpenTable(database, t, file, "INVCARD", "");
  const rtl::AnsiString desc = rtl::T("สินค้าทดสอบ"), unit = rtl::T("ชิ้น");
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRows; ++i) {
    char doc[16];
    std::snprintf(doc, sizeof doc, "IV%08d", i / 5);
    t.Append();
    t.FieldByName("DOCNO").SetAsString(doc);
    t.FieldByName("DATEDOC").SetAsDateTime(37000 + i / 500);
    t.FieldByName("LINE").SetAsInteger(i % 5 + 1);
    t.FieldByName("DESC").SetAsString(desc);
    t.FieldByName("ID").SetAsString(CardItem(i));
    t.FieldByName("UNIT").SetAsString(unit);
    t.FieldByName("LOCID").SetAsString("01");
    t.FieldByName("TRTYPE").SetAsString("02");
    t.FieldByName("QUAN").SetAsCurrency(rtl::Currency::FromScaled(10000));
    t.FieldByName("COST").SetAsCurrency(rtl::Currency::FromScaled(800000));
    t.Post();
  }
  database.Close();  // the index is complete on the disk
  return Seconds(start);
}

double FillCardPlain(const std::string& file) {
  // The plain loop binds these byte strings as they are, while the layer passes its texts through
  // rtl::T.
  const std::string desc = "สินค้าทดสอบ", unit = "ชิ้น";
  auto bind = [&](sqlite3_stmt* s, int i) {
    char doc[16];
    std::snprintf(doc, sizeof doc, "IV%08d", i / 5);
    const std::string id = CardItem(i);
    sqlite3_bind_text(s, 1, doc, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(s, 2, 37000 + i / 500);
    sqlite3_bind_int(s, 3, i % 5 + 1);
    sqlite3_bind_text(s, 4, desc.data(), static_cast<int>(desc.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 5, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 6, unit.data(), static_cast<int>(unit.size()), SQLITE_TRANSIENT);
  };
  // LOCID, TRTYPE, the amounts and the zero COSTAMT and MQUAN are written into the SQL, so only
  // the first six parameters are bound per row.
  return InsertPlain(file,
                     "INSERT INTO INVCARD (DOCNO, DATEDOC, LINE, DESC, ID, UNIT, LOCID, TRTYPE, QUAN, COST, COSTAMT, MQUAN) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, '01', '02', 10000, 800000, 0, 0)",
                     kRows, bind);
}

// One look-up a stock row, of the item's description and unit, as the field rules make them.
double RepeatedLookups(const std::string& file) {
  db::TDAODatabase database;
  db::TDAOTable t;
  // Look-ups give FindKey only the ID, the first column of the COST index. CardItem(i) repeats
  // every 5000 i, so the 100,000 look-ups ask for each item 20 times.
  OpenTable(database, t, file, "INVCARD", "COST");
  std::size_t length = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kLookups; ++i)
    if (t.FindKey({CardItem(i)})) length += t.FieldByName("DESC").AsString().size() + t.FieldByName("UNIT").AsString().size();
  const double seconds = Seconds(start);
  // A negative figure marks that no look-up read anything; main prints the absolute value.
  return length > 0 ? seconds : -seconds;
}

}  // namespace

int main() {
  // mkdtemp rewrites the XXXXXX in place, hence a writable array rather than a string literal.
  char pattern[] = "/tmp/orv_db_bench_XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  const std::vector<Row> rows = MakeRows();
  // Best of three rounds each, taken in turns, so that a busy machine hurts both alike.
  double plainSeconds = 1e9, layerSeconds = 1e9;
  std::string layer;
  // Every round builds fresh files from the schema, so no append lands on rows left by an earlier
  // round.
  for (int round = 0; round < 3; ++round) {
    const std::string plain = dir + "/PLAIN" + std::to_string(round) + ".MDB";
    layer = dir + "/LAYER" + std::to_string(round) + ".MDB";
    mdbbuild::BuildDatabase(rtl::FromUtf8(layer), mdbbuild::ParseSchema(kSchema));
    mdbbuild::BuildDatabase(rtl::FromUtf8(plain), mdbbuild::ParseSchema(kSchema));
    // In every round the plain loop runs first, then the layer; for each, the smallest time over
    // three rounds is kept.
    plainSeconds = std::min(plainSeconds, AppendPlain(plain, rows));
    layerSeconds = std::min(layerSeconds, AppendThroughTable(layer, rows));
  }
  int found = 0;
  // layer now names the last round's layered file, filled by AppendThroughTable, so the look-ups
  // and the emptying run on a table of kRows rows.
  const double lookupSeconds = Lookups(layer, found);
  const double emptySeconds = EmptyRowByRow(layer);

  const double plainRate = kRows / plainSeconds, layerRate = kRows / layerSeconds;
  std::printf("appends of a 20-column row, %d rows, best of 3\n", kRows);
  std::printf("  plain SQLite loop (one statement, one transaction): %10.0f rows/s\n", plainRate);
  std::printf("  TDAOTable, Append + 20 fields + Post per row:       %10.0f rows/s\n", layerRate);
  // This is a ratio of rates: 40,000 rows/s layered against 100,000 plain prints 0.40.
  std::printf("  ratio layer / plain: %.2f (required: at least 0.50)\n", layerRate / plainRate);
  std::printf("find by key on a %d-row table: %.0f look-ups/s (%d of %d found)\n", kRows, kLookups / lookupSeconds,
              found, kLookups);
  std::printf("emptying that table row by row (First, then Delete until Eof): %.0f rows/s\n", kRows / emptySeconds);

  double cardPlain = 1e9, cardLayer = 1e9;
  std::string cards;
  for (int round = 0; round < 3; ++round) {
    const std::string plain = dir + "/CPLAIN" + std::to_string(round) + ".MDB";
    cards = dir + "/CLAYER" + std::to_string(round) + ".MDB";
    mdbbuild::BuildDatabase(rtl::FromUtf8(cards), mdbbuild::ParseSchema(kSchema));
    mdbbuild::BuildDatabase(rtl::FromUtf8(plain), mdbbuild::ParseSchema(kSchema));
    cardPlain = std::min(cardPlain, FillCardPlain(plain));
    cardLayer = std::min(cardLayer, FillCardThroughTable(cards));
  }
  std::printf("a stock card of %d rows filled from empty, its index not unique (items in random order), best of 3\n", kRows);
  std::printf("  plain SQLite loop (index kept row by row):          %10.0f rows/s\n", kRows / cardPlain);
  std::printf("  TDAOTable, Append + 10 fields + Post per row:       %10.0f rows/s\n", kRows / cardLayer);
  // Dividing the seconds this way round gives the same layer / plain ratio of rates: 2 s plain and
  // 4 s layered print 0.50.
  std::printf("  ratio layer / plain: %.2f\n", cardPlain / cardLayer);
  const double repeated = RepeatedLookups(cards);
  std::printf("find by key of %d items again and again (%d look-ups, two fields read): %.0f look-ups/s\n", kItems, kLookups,
              kLookups / std::abs(repeated));
  std::filesystem::remove_all(dir);
  // Only the ARTR append ratio decides the exit status; the card and look-up figures are printed
  // but never fail the run.
  return layerRate / plainRate >= 0.5 ? 0 : 1;
}
