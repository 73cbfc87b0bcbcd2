// Searches answered from memory while their table is unchanged, and rows read only as far as
// their fields are asked for: the answers and the rows stay what SQLite holds.
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>

#include "platform/db/Connection.h"
#include "platform/db/DAODatabase.h"
#include "platform/db/DAOQuery.h"
#include "platform/db/DAOTable.h"
#include "platform/db/DBEngine.h"
#include "platform/rtl/Exceptions.h"
#include "TestDb.h"

namespace {

const char* kSchema = R"(
TABLE INVMST
FIELD ID TEXT 10
FIELD DESC TEXT 30
FIELD UNIT TEXT 10
FIELD PRICE CURRENCY
FIELD NOTE MEMO
INDEX PRIMARYKEY PRIMARY ON ID
ROW "A1", "Apples", "kg", 12.5, "first"
ROW "B1", "Bread", "loaf", 30, "second"
ROW "C1", "Cheese", "kg", 250.25, "third"
ROW "D1", "Dates", "box", 99, "fourth"
TABLE UNITS
FIELD CODE INTEGER
FIELD NAME TEXT 10
INDEX PRIMARYKEY PRIMARY ON CODE
ROW 1, "one"
ROW 20, "twenty"
)";

class LookupMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildDb(file, kSchema);
    OpenDb(database, file);
    OpenTable(items, database, "INVMST", "PRIMARYKEY");
    sqlite3_trace_v2(db::DatabaseTestAccess::Link(database).Handle(), SQLITE_TRACE_STMT, &LookupMemory::Counted, &statements);
  }
  void TearDown() override { sqlite3_trace_v2(db::DatabaseTestAccess::Link(database).Handle(), 0, nullptr, nullptr); }
  static int Counted(unsigned, void* counter, void*, void*) {
    ++*static_cast<int*>(counter);
    return 0;
  }
  // The statements SQLite runs for BODY.
  template <typename Body>
  int StatementsFor(Body body) {
    const int before = statements;
    body();
    return statements - before;
  }
  // Answered from memory: no statement. With the speed machinery off, SQLite answers each time.
  static void ExpectFromMemory(int statements) {
    if (db::TDBEngine::Speedups()) EXPECT_EQ(statements, 0);
    else EXPECT_GT(statements, 0);
  }
  std::string Desc(const char* id) { return items.FindKey({id}) ? items.FieldByName("DESC").AsString() : "-"; }
  // Every field of row ID as the file holds it, read by a component of its own; null shows as #.
  std::string Whole(const char* id) {
    db::TDAOTable check;
    OpenTable(check, database, "INVMST", "PRIMARYKEY");
    if (!check.FindKey({id})) return "-";
    std::string out;
    for (int f = 0; f < check.FieldCount(); ++f)
      out += (f ? "|" : "") + (check.Fields(f).IsNull() ? std::string("#") : check.Fields(f).AsString());
    return out;
  }

  TempFolder dir;
  std::string file = dir.File("C.MDB");
  db::TDAODatabase database;
  db::TDAOTable items;
  int statements = 0;
};

}  // namespace

TEST_F(LookupMemory, KeysLookedUpAgainAreAnsweredFromMemoryUntilTheTableChanges) {
  // Once the fields a caller reads are known, what it found, did not find or found nearest is
  // answered again without a statement.
  for (int round = 0; round < 2; ++round)
    for (const char* id : {"A1", "B1", "X9", "C1"}) (void)Desc(id);
  ExpectFromMemory(StatementsFor([&] {
              EXPECT_EQ(Desc("B1"), "Bread");
              EXPECT_EQ(Desc("X9"), "-");
              EXPECT_EQ(Desc("A1"), "Apples");
              EXPECT_EQ(Desc("C1"), "Cheese");
            }));
  items.FindNearest({"B5"});
  ExpectFromMemory(StatementsFor([&] {
              items.FindNearest({"B5"});
              EXPECT_EQ(items.FieldByName("DESC").AsString(), "Cheese");
              EXPECT_FALSE(items.Eof());
            }));
  // Past every key: the last row, Eof set, the first time and again.
  for (int round = 0; round < 2; ++round) {
    items.FindNearest({"Z"});
    EXPECT_TRUE(items.Eof());
    EXPECT_EQ(items.FieldByName("DESC").AsString(), "Dates");
  }

  // Any change to the table, by any component or statement, and the answers are looked up anew.
  db::TDAOTable other;
  OpenTable(other, database, "INVMST");
  other.Append();
  other.FieldByName("ID").SetAsString("X9");
  other.FieldByName("DESC").SetAsString("Xigua");
  other.Post();
  EXPECT_EQ(Desc("X9"), "Xigua");
  db::TDAOQuery q;
  q.SetDatabase(&database);
  q.SQL().Add("UPDATE INVMST SET DESC = \"Brown bread\" WHERE ID = \"B1\"");
  q.Execute(0);
  EXPECT_EQ(Desc("B1"), "Brown bread");
  db::TDAOTable finder;
  OpenTable(finder, database, "INVMST", "PRIMARYKEY");
  ASSERT_TRUE(finder.FindKey({"C1"}));
  finder.Delete();
  EXPECT_EQ(Desc("C1"), "-");
  items.FindNearest({"C"});
  EXPECT_EQ(items.FieldByName("ID").AsString(), "D1");
}

TEST_F(LookupMemory, FieldsNotReadYetAreReadWhenAskedForAndAnEditKeepsThemAll) {
  EXPECT_EQ(Desc("A1"), "Apples");
  EXPECT_EQ(Desc("C1"), "Cheese");
  // A field asked for the first time comes from the file, for a row found before too.
  EXPECT_EQ(items.FieldByName("PRICE").AsString(), "250.25");
  EXPECT_EQ(Desc("A1"), "Apples");
  EXPECT_EQ(items.FieldByName("NOTE").AsString(), "first");
  EXPECT_EQ(items.FieldByName("UNIT").AsString(), "kg");

  // An edit of a row read in part changes only what it sets.
  ASSERT_TRUE(items.FindKey({"D1"}));
  (void)items.FieldByName("DESC").AsString();
  ASSERT_TRUE(items.FindKey({"B1"}));
  items.Edit();
  items.FieldByName("DESC").SetAsString("Rye bread");
  items.Post();
  EXPECT_EQ(Whole("B1"), "B1|Rye bread|loaf|30|second");
  // So does one reached by any search or move of a component that has read nothing, or only
  // the field it sets, or the key (the searches then read no other field).
  const std::pair<const char*, std::function<void(db::TDAOTable&)>> moves[] = {
      {"found", [](db::TDAOTable& t) { ASSERT_TRUE(t.FindKey({"C1"})); }},
      {"nearest", [](db::TDAOTable& t) { t.FindNearest({"C"}); }},
      {"next",
       [](db::TDAOTable& t) {
         ASSERT_TRUE(t.FindKey({"B1"}));
         t.Next();
       }},
      {"memory", [](db::TDAOTable& t) {
         for (const char* id : {"C1", "A1", "C1", "A1"}) ASSERT_TRUE(t.FindKey({id}));
         ASSERT_TRUE(t.FindKey({"C1"}));
       }},
  };
  for (const char* read : {"", "UNIT", "ID"}) {
    for (const auto& [how, move] : moves) {
      db::TDAOTable editor;
      OpenTable(editor, database, "INVMST", "PRIMARYKEY");
      if (*read) (void)editor.FieldByName(read).AsString();
      move(editor);
      editor.Edit();
      editor.FieldByName("UNIT").SetAsString(how);
      editor.Post();
      EXPECT_EQ(Whole("C1"), "C1|Cheese|" + std::string(how) + "|250.25|third") << how << ", read " << read;
    }
  }
  db::TDAOTable check;
  OpenTable(check, database, "INVMST", "PRIMARYKEY");

  // A row deleted under a component that has read only part of it still reads whole.
  db::TDAOTable reader;
  OpenTable(reader, database, "INVMST", "PRIMARYKEY");
  ASSERT_TRUE(reader.FindKey({"D1"}));
  ASSERT_TRUE(check.FindKey({"D1"}));
  check.Delete();
  EXPECT_EQ(reader.FieldByName("NOTE").AsString(), "fourth");
  EXPECT_EQ(reader.FieldByName("PRICE").AsString(), "99");

  // So does one that a statement deletes.
  db::TDAOTable walker;
  OpenTable(walker, database, "INVMST", "PRIMARYKEY");
  walker.First();
  walker.Next();
  db::TDAOQuery q;
  q.SetDatabase(&database);
  q.SQL().Add("DELETE FROM INVMST WHERE ID = \"B1\"");
  q.Execute(0);
  EXPECT_EQ(walker.FieldByName("UNIT").AsString(), "loaf");
  EXPECT_EQ(walker.FieldByName("DESC").AsString(), "Rye bread");
}

// Rows reached by each kind of move, a field read for the first time on each: it reads right
// on that row and on every row after, for all fields and for declared ones in another order.
TEST_F(LookupMemory, AFieldFirstReadAfterAMoveReadsRightThereAndOnTheRowsAfter) {
  const std::map<std::string, std::map<std::string, std::string>> file = {
      {"A1", {{"ID", "A1"}, {"DESC", "Apples"}, {"UNIT", "kg"}, {"PRICE", "12.5"}, {"NOTE", "first"}}},
      {"B1", {{"ID", "B1"}, {"DESC", "Bread"}, {"UNIT", "loaf"}, {"PRICE", "30"}, {"NOTE", "second"}}},
      {"C1", {{"ID", "C1"}, {"DESC", "Cheese"}, {"UNIT", "kg"}, {"PRICE", "250.25"}, {"NOTE", "third"}}},
      {"D1", {{"ID", "D1"}, {"DESC", "Dates"}, {"UNIT", "box"}, {"PRICE", "99"}, {"NOTE", "fourth"}}},
  };
  const char* reads[] = {"NOTE", "ID", "PRICE", "UNIT", "DESC"};
  struct Way {
    const char* name;
    const char* filter;
    std::function<void(db::TDAOTable&)> start;
  };
  const Way ways[] = {
      {"walk", "", [](db::TDAOTable& t) { t.First(); }},
      {"found key", "", [](db::TDAOTable& t) { ASSERT_TRUE(t.FindKey({"A1"})); }},
      {"found nearest", "", [](db::TDAOTable& t) { t.FindNearest({"A"}); }},
      {"filtered walk", "kg,box", [](db::TDAOTable& t) { t.First(); }},
      {"filtered, found key", "kg,box", [](db::TDAOTable& t) { ASSERT_TRUE(t.FindKey({"A1"})); }},
  };
  for (const bool declared : {false, true}) {
    for (const Way& way : ways) {
      db::TDAOTable t;
      if (declared) {
        t.DeclareField("PRICE", db::TFieldKind::fkCurrency);
        t.DeclareField("NOTE", db::TFieldKind::fkMemo);
        t.DeclareField("ID", db::TFieldKind::fkText, 10);
        t.DeclareField("UNIT", db::TFieldKind::fkText, 10);
      }
      t.SetFilterWithin(way.filter[0] ? "UNIT" : "", way.filter);
      OpenTable(t, database, "INVMST", "PRIMARYKEY");
      way.start(t);
      std::string got, expected;
      for (std::size_t row = 0; !t.Eof(); ++row, t.Next()) {
        const std::string id = t.FieldByName("ID").AsString();
        for (std::size_t r = 0; r <= row + 1 && r < std::size(reads); ++r) {
          if (!t.FindField(reads[r])) continue;
          got += t.FieldByName(reads[r]).AsString() + " ";
          expected += file.at(id).at(reads[r]) + " ";
        }
        got += "/ ";
        expected += "/ ";
      }
      EXPECT_EQ(got, expected) << way.name << (declared ? ", declared fields" : "");
      EXPECT_EQ(std::count(got.begin(), got.end(), '/'), *way.filter ? 3 : 4) << way.name;
    }
  }
}

// The answers kept before a field became wanted are not given again with it missing or
// another field's value in its place; the answers kept after it hold it too.
TEST_F(LookupMemory, AnswersAfterAFieldBecameWantedShowItRight) {
  const auto price = [&](const char* id) { return items.FindKey({id}) ? items.FieldByName("PRICE").AsString() : "-"; };
  for (int round = 0; round < 2; ++round)
    for (const char* id : {"A1", "B1", "C1"}) (void)price(id);
  items.FindNearest({"B5"});
  (void)items.FieldByName("PRICE").AsString();
  // DESC, a field before PRICE, is read for the first time.
  ASSERT_TRUE(items.FindKey({"D1"}));
  EXPECT_EQ(items.FieldByName("DESC").AsString(), "Dates");
  const auto both = [&] {
    std::string out;
    for (const char* id : {"A1", "B1", "C1"}) {
      EXPECT_TRUE(items.FindKey({id}));
      out += items.FieldByName("DESC").AsString() + "/" + items.FieldByName("PRICE").AsString() + " ";
    }
    items.FindNearest({"B5"});
    return out + items.FieldByName("DESC").AsString() + "/" + items.FieldByName("PRICE").AsString();
  };
  const std::string expected = "Apples/12.5 Bread/30 Cheese/250.25 Cheese/250.25";
  EXPECT_EQ(both(), expected);
  std::string again;
  ExpectFromMemory(StatementsFor([&] { again = both(); }));
  EXPECT_EQ(again, expected);
}

TEST_F(LookupMemory, AnswersFollowEveryWriterOfTheFileAndKeysOfEveryKind) {
  for (int round = 0; round < 2; ++round)
    for (const char* id : {"A1", "B1"}) (void)Desc(id);
  // Another database component on the same file shares the connection: its edit of the row
  // the table stands on, and of one it remembers, shows at the next search.
  db::TDAODatabase second;
  OpenDb(second, file);
  db::TDAOTable writer;
  OpenTable(writer, second, "INVMST", "PRIMARYKEY");
  for (const auto& [id, desc] : {std::pair{"B1", "Brioche"}, std::pair{"A1", "Apricots"}}) {
    ASSERT_TRUE(writer.FindKey({id}));
    writer.Edit();
    writer.FieldByName("DESC").SetAsString(desc);
    writer.Post();
  }
  EXPECT_EQ(Desc("B1"), "Brioche");
  EXPECT_EQ(Desc("A1"), "Apricots");
  EXPECT_EQ(Desc("B1"), "Brioche");
  // A text key finds without regard to case, from memory too.
  for (int round = 0; round < 2; ++round) EXPECT_EQ(Desc("b1"), "Brioche");

  // A number key: texts of one number find the same row; one that is no number is refused
  // each time, never remembered.
  db::TDAOTable units;
  OpenTable(units, database, "UNITS", "PRIMARYKEY");
  auto name = [&](const char* code) { return units.FindKey({code}) ? units.FieldByName("NAME").AsString() : "-"; };
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(name("01"), "one");
    EXPECT_EQ(name("1"), "one");
    EXPECT_EQ(name("20"), "twenty");
    EXPECT_EQ(name("2"), "-");
    EXPECT_DB_ERROR(units.FindKey({"x"}), "the key \"x\" does not fit field CODE");
  }
  ExpectFromMemory(StatementsFor([&] {
              EXPECT_EQ(name("01"), "one");
              EXPECT_EQ(name("20"), "twenty");
            }));
  db::TDAOTable unitWriter;
  OpenTable(unitWriter, second, "UNITS", "PRIMARYKEY");
  ASSERT_TRUE(unitWriter.FindKey({"20"}));
  unitWriter.Delete();
  EXPECT_EQ(name("20"), "-");
}

namespace {
int CountScans(unsigned, void* counter, void*, void* sql) {
  if (std::string_view(static_cast<const char*>(sql)).find("NOT INDEXED") != std::string_view::npos) ++*static_cast<int*>(counter);
  return 0;
}
}  // namespace

TEST_F(LookupMemory, AFilteredTableOpenedAndWalkedFromItsFirstRowIsReadOnce) {
  int scans = 0;
  sqlite3_trace_v2(db::DatabaseTestAccess::Link(database).Handle(), SQLITE_TRACE_STMT, &CountScans, &scans);
  db::TDAOTable kilos;
  kilos.SetFilterWithin("UNIT", "kg,box");
  auto walk = [&] {
    std::string ids;
    for (kilos.First(); !kilos.Eof(); kilos.Next()) ids += kilos.FieldByName("ID").AsString() + " ";
    return ids;
  };
  // With the speed machinery off, the rows come by seeks through the index: no scan.
  const int scan = db::TDBEngine::Speedups() ? 1 : 0;
  OpenTable(kilos, database, "INVMST", "PRIMARYKEY");
  EXPECT_EQ(walk(), "A1 C1 D1 ");
  EXPECT_EQ(scans, scan);
  // Walked again, or changed between the open and the walk: read anew.
  EXPECT_EQ(walk(), "A1 C1 D1 ");
  EXPECT_EQ(scans, 2 * scan);
  kilos.Close();
  kilos.Open();
  db::TDAOQuery q;
  q.SetDatabase(&database);
  q.SQL().Add("UPDATE INVMST SET UNIT = \"kg\" WHERE ID = \"B1\"");
  q.Execute(0);
  EXPECT_EQ(walk(), "A1 B1 C1 D1 ");
  EXPECT_EQ(scans, 4 * scan);
}
