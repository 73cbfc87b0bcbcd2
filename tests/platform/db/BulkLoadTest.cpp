// A table filled from empty has its indexes that take every row built once after the load:
// whatever reads the table through them sees them complete, a unique index refuses
// duplicates throughout, and a file saved in the middle of a load gets them back.
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/DAODatabase.h"
#include "platform/db/DAOQuery.h"
#include "platform/db/DAOTable.h"
#include "platform/db/DBEngine.h"
#include "platform/db/RecordRefused.h"
#include "platform/rtl/Exceptions.h"
#include "TestDb.h"

namespace {

const char* kSchema = R"(
TABLE INVCARD
FIELD DOCNO TEXT 10 REQUIRED
FIELD LINE INTEGER
FIELD ID TEXT 10
INDEX COST ON ID, DOCNO
INDEX PRIMARYKEY UNIQUE ON DOCNO, LINE
TABLE ITEMS
FIELD ID TEXT 10
INDEX BYID ON ID
ROW "I1"
ROW "I2"
)";

constexpr int kRows = 300;

std::string ItemOf(int n) { return "I" + std::to_string((n * 37) % 101); }

// The names of SQLite's indexes in FILE, read by a connection of its own.
std::vector<std::string> IndexesInFile(const std::string& file) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(raw, "SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' ORDER BY name",
                     -1, &s, nullptr);
  std::vector<std::string> names;
  while (sqlite3_step(s) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  sqlite3_close(raw);
  return names;
}

std::string IntegrityOf(const std::string& file) {
  sqlite3* raw = nullptr;
  sqlite3_open(file.c_str(), &raw);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &s, nullptr);
  std::string out = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "?";
  sqlite3_finalize(s);
  sqlite3_close(raw);
  return out;
}

// With the speed machinery off, nothing is left out: SQLite keeps the index row by row.
bool LeftOut() { return db::TDBEngine::Speedups(); }

class BulkLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildDb(file, kSchema);
    OpenDb(database, file);
  }
  // Whether the connection has SQLite's index NAME now (what it has written, saved or not).
  bool HasIndex(const char* name) {
    db::Statement& s = db::DatabaseTestAccess::Link(database).Cached("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1");
    s.Bind(1, rtl::AnsiString(name));
    const bool found = s.Step();
    s.Reset();
    return found;
  }
  // Appends kRows stock rows in an order that is not the index's, through T.
  void Load(db::TDAOTable& t) {
    for (int n = 0; n < kRows; ++n) {
      t.Append();
      t.FieldByName("DOCNO").SetAsString("D" + std::to_string(n % 50));
      t.FieldByName("LINE").SetAsInteger(n / 50);
      t.FieldByName("ID").SetAsString(ItemOf(n));
      t.Post();
    }
  }
  // The rows in the order of the index COST, as "ID/DOCNO/LINE", read through T.
  static std::vector<std::string> Walk(db::TDAOTable& t) {
    std::vector<std::string> out;
    for (t.First(); !t.Eof(); t.Next())
      out.push_back(t.FieldByName("ID").AsString() + "/" + t.FieldByName("DOCNO").AsString() + "/" +
                    t.FieldByName("LINE").AsString());
    return out;
  }
  // What the walk must give, worked out here.
  static std::vector<std::string> Expected() {
    std::vector<std::pair<std::string, std::string>> keyed;
    for (int n = 0; n < kRows; ++n) {
      const std::string docno = "D" + std::to_string(n % 50);
      keyed.emplace_back(ItemOf(n) + "/" + docno, ItemOf(n) + "/" + docno + "/" + std::to_string(n / 50));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (const auto& k : keyed) out.push_back(k.second);
    return out;
  }
  TempFolder dir;
  std::string file = dir.File("C.MDB");
  db::TDAODatabase database;
};

}  // namespace

TEST_F(BulkLoad, TheIndexIsBuiltBeforeAnythingReadsThroughIt) {
  struct Case {
    const char* reader;
    std::function<void(db::TDAODatabase&)> read;
  };
  const Case cases[] = {
      {"a walk in index order",
       [](db::TDAODatabase& d) {
         db::TDAOTable t;
         OpenTable(t, d, "INVCARD", "COST");
         EXPECT_EQ(Walk(t), Expected());
       }},
      {"find by key",
       [](db::TDAODatabase& d) {
         db::TDAOTable t;
         OpenTable(t, d, "INVCARD", "COST");
         ASSERT_TRUE(t.FindKey({"I10"}));
         const std::vector<std::string> rows = Expected();
         const auto first =
             std::find_if(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind("I10/", 0) == 0; });
         EXPECT_EQ(t.FieldByName("DOCNO").AsString() + "/" + t.FieldByName("LINE").AsString(), first->substr(4));
       }},
      {"find nearest",
       [](db::TDAODatabase& d) {
         db::TDAOTable t;
         OpenTable(t, d, "INVCARD", "COST");
         t.FindNearest({"I100"});
         EXPECT_EQ(t.FieldByName("ID").AsString(), "I100");
       }},
      {"a query",
       [](db::TDAODatabase& d) {
         db::TDAOQuery q;
         q.SetDatabase(&d);
         q.SQL().Add("SELECT * FROM INVCARD WHERE ID = \"I1\"");
         q.Open();
         EXPECT_FALSE(q.Eof());
       }},
      {"an action statement",
       [](db::TDAODatabase& d) {
         db::TDAOQuery q;
         q.SetDatabase(&d);
         q.SQL().Add("UPDATE INVCARD SET LINE = 9 WHERE ID = \"I99\"");
         q.Execute(0);
         EXPECT_GT(q.RowsAffected(), 0);
       }},
      {"the disconnect", [](db::TDAODatabase& d) { d.Close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    if (!database.Connected()) OpenDb(database, file);
    db::TDAOTable loader;
    OpenTable(loader, database, "INVCARD");
    for (loader.First(); !loader.Eof();) loader.Delete();
    Load(loader);
    // Left out while the table fills; the unique key refuses a duplicate all the same.
    EXPECT_EQ(HasIndex("INVCARD_COST"), !LeftOut());
    EXPECT_TRUE(HasIndex("INVCARD_PRIMARYKEY"));
    loader.Append();
    loader.FieldByName("DOCNO").SetAsString("D7");
    loader.FieldByName("LINE").SetAsInteger(0);
    EXPECT_THROW(loader.Post(), db::ERecordRefused);
    loader.Cancel();

    c.read(database);
    if (database.Connected()) EXPECT_TRUE(HasIndex("INVCARD_COST"));
    else EXPECT_EQ(IndexesInFile(file), (std::vector<std::string>{"INVCARD_COST", "INVCARD_PRIMARYKEY", "ITEMS_BYID"}));
  }
  if (database.Connected()) database.Close();
  EXPECT_EQ(IntegrityOf(file), "ok");
}

TEST_F(BulkLoad, AnIndexBuildLeavesTheConnectionAsItWas) {
  db::Connection& connection = db::DatabaseTestAccess::Link(database);
  const std::int64_t cache = connection.PragmaValue("cache_size");
  db::TDAOTable t;
  OpenTable(t, database, "INVCARD", "COST");
  Load(t);
  EXPECT_EQ(HasIndex("INVCARD_COST"), !LeftOut());
  EXPECT_EQ(Walk(t), Expected());
  EXPECT_TRUE(HasIndex("INVCARD_COST"));
  EXPECT_EQ(connection.PragmaValue("cache_size"), cache);
  EXPECT_EQ(sqlite3_limit(connection.Handle(), SQLITE_LIMIT_WORKER_THREADS, -1), 0);
}

TEST_F(BulkLoad, OnlyATableFilledFromEmptyLeavesItsIndexOut) {
  db::TDAOTable items;
  OpenTable(items, database, "ITEMS");
  items.Append();
  items.FieldByName("ID").SetAsString("I3");
  items.Post();
  EXPECT_TRUE(HasIndex("ITEMS_BYID"));  // it had rows

  // Emptied row by row, then filled: left out until read through it.
  for (items.First(); !items.Eof();) items.Delete();
  items.Append();
  items.FieldByName("ID").SetAsString("I9");
  items.Post();
  EXPECT_EQ(HasIndex("ITEMS_BYID"), !LeftOut());

  // While a walk of the connection stands part way, nothing is dropped.
  db::TDAOTable walking, cards;
  OpenTable(walking, database, "ITEMS", "BYID");
  items.Append();
  items.FieldByName("ID").SetAsString("I1");
  items.Post();
  walking.First();
  ASSERT_FALSE(walking.Eof());
  OpenTable(cards, database, "INVCARD");
  Load(cards);
  EXPECT_TRUE(HasIndex("INVCARD_COST"));
  db::TDAOTable byCost;
  OpenTable(byCost, database, "INVCARD", "COST");
  EXPECT_EQ(Walk(byCost), Expected());
}

// A file saved while an index is left out (say the program was killed then) gets it back
// at its next connect for writing; read only, it is read without it.
TEST_F(BulkLoad, AFileSavedInTheMiddleOfALoadGetsItsIndexesBackAtConnect) {
  {
    db::TDAOTable cards;
    OpenTable(cards, database, "INVCARD");
    Load(cards);
    db::TDBEngine::Instance().CommitPending();
    ASSERT_EQ(HasIndex("INVCARD_COST"), !LeftOut());
    // The file as a killed program leaves it: what was saved.
    std::filesystem::copy_file(file, dir.File("KILLED.MDB"));
    std::filesystem::copy_file(file, dir.File("READ.MDB"));
  }
  const std::vector<std::string> all = {"INVCARD_COST", "INVCARD_PRIMARYKEY", "ITEMS_BYID"};
  const std::vector<std::string> saved = LeftOut() ? std::vector<std::string>{"INVCARD_PRIMARYKEY", "ITEMS_BYID"} : all;
  EXPECT_EQ(IndexesInFile(dir.File("KILLED.MDB")), saved);
  EXPECT_EQ(IntegrityOf(dir.File("KILLED.MDB")), "ok");

  db::TDAODatabase reading;
  reading.SetReadOnly(true);
  OpenDb(reading, dir.File("READ.MDB"));
  db::TDAOTable byCost;
  OpenTable(byCost, reading, "INVCARD", "COST");
  EXPECT_EQ(Walk(byCost), Expected());
  reading.Close();
  EXPECT_EQ(IndexesInFile(dir.File("READ.MDB")), saved);

  db::TDAODatabase killed;
  OpenDb(killed, dir.File("KILLED.MDB"));
  EXPECT_EQ(IndexesInFile(dir.File("KILLED.MDB")), all);
  OpenTable(byCost, killed, "INVCARD", "COST");
  EXPECT_EQ(Walk(byCost), Expected());
  killed.Close();
  EXPECT_EQ(IntegrityOf(dir.File("KILLED.MDB")), "ok");
}

// Indexes left out of several tables come back table by table in the order of the tables' names,
// so that two runs of one load give the same schema.
TEST_F(BulkLoad, IndexesComeBackInTheOrderOfTheirTablesNames) {
  const std::vector<std::string> names = {"TF", "TB", "TE", "TA", "TD", "TC"};
  std::string schema;
  for (const char* name : {"TA", "TB", "TC", "TD", "TE", "TF"})
    schema += std::string("TABLE ") + name + "\nFIELD ID TEXT 10\nINDEX BYID ON ID\n";
  const std::string many = dir.File("MANY.MDB");
  BuildDb(many, schema);
  db::TDAODatabase d;
  OpenDb(d, many);
  for (const std::string& name : names) {
    db::TDAOTable t;
    OpenTable(t, d, name.c_str());
    t.Append();
    t.FieldByName("ID").SetAsString("X");
    t.Post();
  }
  d.Close();
  sqlite3* raw = nullptr;
  sqlite3_open_v2(many.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(raw, "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'T%' ORDER BY rowid", -1,
                     &s, nullptr);
  std::vector<std::string> order;
  while (sqlite3_step(s) == SQLITE_ROW) order.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  sqlite3_close(raw);
  EXPECT_EQ(order, (std::vector<std::string>{"TA_BYID", "TB_BYID", "TC_BYID", "TD_BYID", "TE_BYID", "TF_BYID"}));
}
