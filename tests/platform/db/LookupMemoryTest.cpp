// Searches answered from memory while their table is unchanged, and rows read only as far as
// their fields are asked for: the answers and the rows stay what SQLite holds.
#include <sqlite3.h>

#include "platform/db/Connection.h"
#include "platform/db/DAODatabase.h"
#include "platform/db/DAOQuery.h"
#include "platform/db/DAOTable.h"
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
  std::string Desc(const char* id) { return items.FindKey({id}) ? items.FieldByName("DESC").AsString() : "-"; }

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
  EXPECT_EQ(StatementsFor([&] {
              EXPECT_EQ(Desc("B1"), "Bread");
              EXPECT_EQ(Desc("X9"), "-");
              EXPECT_EQ(Desc("A1"), "Apples");
              EXPECT_EQ(Desc("C1"), "Cheese");
            }),
            0);
  items.FindNearest({"B5"});
  EXPECT_EQ(StatementsFor([&] {
              items.FindNearest({"B5"});
              EXPECT_EQ(items.FieldByName("DESC").AsString(), "Cheese");
              EXPECT_FALSE(items.Eof());
            }),
            0);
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
  db::TDAOTable check;
  OpenTable(check, database, "INVMST", "PRIMARYKEY");
  ASSERT_TRUE(check.FindKey({"B1"}));
  EXPECT_EQ(check.FieldByName("DESC").AsString() + "|" + check.FieldByName("UNIT").AsString() + "|" +
                check.FieldByName("PRICE").AsString() + "|" + check.FieldByName("NOTE").AsString(),
            "Rye bread|loaf|30|second");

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
  EXPECT_EQ(StatementsFor([&] {
              EXPECT_EQ(name("01"), "one");
              EXPECT_EQ(name("20"), "twenty");
            }),
            0);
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
  OpenTable(kilos, database, "INVMST", "PRIMARYKEY");
  EXPECT_EQ(walk(), "A1 C1 D1 ");
  EXPECT_EQ(scans, 1);
  // Walked again, or changed between the open and the walk: read anew.
  EXPECT_EQ(walk(), "A1 C1 D1 ");
  EXPECT_EQ(scans, 2);
  kilos.Close();
  kilos.Open();
  db::TDAOQuery q;
  q.SetDatabase(&database);
  q.SQL().Add("UPDATE INVMST SET UNIT = \"kg\" WHERE ID = \"B1\"");
  q.Execute(0);
  EXPECT_EQ(walk(), "A1 B1 C1 D1 ");
  EXPECT_EQ(scans, 4);
}
