/*
 * Exercises the table component over a database built afresh for each test from kSchema:
 * appending, editing, posting and deleting rows, walking in stored or index order, key searches,
 * field lookup by name, declared fields, filters, and the errors each of these refuses with.
 * Several tests open two components on one table to check that one component's posts, edits and
 * deletes reach the other's cursor without reopening it. The fixture's helpers open a table with
 * an optional index, add an INVCARD row, and list rows as DOCNO/LINE in the current order.
 */
#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/db/DBEngine.h"
#include "platform/rtl/Exceptions.h"
#include "TestDb.h"

using db::TFieldKind;

namespace {

// COST and PRIMARYKEY both cover DOCNO and LINE, but only PRIMARYKEY is unique, so a duplicate is
// refused whichever index the cursor uses. NEWDB has one more column (EXTRA) than the
// declared-fields test lists, and BALANCES has names that share long prefixes for the lookup test.
const char* kSchema = R"(
TABLE INVCARD
FIELD DOCNO TEXT 10 REQUIRED
FIELD LINE INTEGER
FIELD TRTYPE TEXT 2 DEFAULT "01"
FIELD QUAN CURRENCY DEFAULT 0
FIELD DATEDOC DATETIME
FIELD DONE BOOLEAN DEFAULT FALSE
FIELD NOTE MEMO
INDEX COST ON DOCNO, LINE
INDEX PRIMARYKEY UNIQUE ON DOCNO, LINE
TABLE LOTIN
FIELD ID TEXT 10
TABLE WALK
FIELD KEY TEXT 10
FIELD NO INTEGER
FIELD SERIAL LONG
INDEX BYKEY ON KEY, NO
TABLE COUNTER
FIELD NO AUTONUMBER
FIELD NAME TEXT 10
TABLE BALANCES
FIELD OPENING_BALANCE_OF_YEAR_A CURRENCY
FIELD OPENING_BALANCE_OF_YEAR_B CURRENCY
FIELD B TEXT 1
FIELD cb_ TEXT 1
TABLE NEWDB
FIELD TABLE TEXT 255
FIELD FIELDNAME TEXT 255
FIELD FIELDTYPE TEXT 255
FIELD FIELDSIZE SINGLE
FIELD TABLETYPE TEXT 255
FIELD DBF TEXT 255
FIELD DBF_FIELDNAME TEXT 255
FIELD DBF_FIELDTYPE TEXT 255
FIELD DBF_SIZE TEXT 255
FIELD DBF_DEC TEXT 255
FIELD CONSTANT TEXT 255
FIELD CONSTANT_I LONG
FIELD EXTRA MEMO
INDEX BYDBF ON DBF, FIELDNAME
ROW "ARMST", "ACCID", "T", 10, "", "ARMST", "ACCID"
ROW "ARMST", "COMP", "T", 60, "", "ARMST", "COMPNAME"
ROW "ARTR", "DOCNO", "T", 10, "", "ARTR", "DOCNO"
ROW "GLMST", "GLID", "T", 10, "", "GLMST", "GLID"
)";

class Table : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildDb(dir.File("C.MDB"), kSchema);
    OpenDb(database, dir.File("C.MDB"));
  }
  // An empty index name opens the table in stored order.
  void Use(db::TDAOTable& t, const char* table, const char* index = "") { OpenTable(t, database, table, index); }
  // Only DOCNO, LINE and TRTYPE are set, and every other field keeps its default or stays null.
  void Add(db::TDAOTable& t, const char* docno, int line, const char* trtype = "01") {
    t.Append();
    t.FieldByName("DOCNO").SetAsString(docno);
    t.FieldByName("LINE").SetAsInteger(line);
    t.FieldByName("TRTYPE").SetAsString(trtype);
    t.Post();
  }
  // The walk starts at First, so it moves the cursor. A null LINE leaves the part after the slash
  // empty, as in "A/".
  std::vector<std::string> Order(db::TDAOTable& t) {
    std::vector<std::string> out;
    for (t.First(); !t.Eof(); t.Next())
      out.push_back(t.FieldByName("DOCNO").AsString() + "/" + t.FieldByName("LINE").AsString());
    return out;
  }
  TempFolder dir;
  db::TDAODatabase database;
};

using Rows = std::vector<std::string>;

}  // namespace

TEST_F(Table, NewRowsStartWithDefaultsAndAreSeenByOtherComponentsAtOnce) {
  db::TDAOTable writer, reader;
  Use(writer, "INVCARD");
  // The table name is given in lower case and must still open INVCARD.
  Use(reader, "invcard", "COST");
  EXPECT_TRUE(reader.Eof());
  writer.Append();
  EXPECT_EQ(writer.FieldByName("TRTYPE").AsString(), "01");
  EXPECT_EQ(writer.FieldByName("QUAN").AsCurrency().Scaled(), 0);
  EXPECT_FALSE(writer.FieldByName("DONE").IsNull());
  EXPECT_TRUE(writer.FieldByName("DATEDOC").IsNull());
  writer.FieldByName("DOCNO").SetAsString("BEG1");
  // FromScaled keeps four decimal places, so 123456789 is 12345.6789, as the reader's AsString
  // shows.
  writer.FieldByName("QUAN").SetAsCurrency(rtl::Currency::FromScaled(123456789));
  writer.FieldByName("DATEDOC").SetAsDateTime(rtl::EncodeDate(2002, 1, 1) + rtl::EncodeTime(8, 15, 0, 0));
  writer.Post();
  reader.First();
  ASSERT_FALSE(reader.Eof());
  EXPECT_EQ(reader.FieldByName("docno").AsString(), "BEG1");
  EXPECT_EQ(reader.FieldByName("QUAN").AsString(), "12345.6789");
  // 8:15 is 8.25 hours, which is 8.25/24 of a day added to the date.
  EXPECT_NEAR(reader.FieldByName("DATEDOC").AsDateTime(), rtl::EncodeDate(2002, 1, 1) + 8.25 / 24, 1e-9);

  // A change made through another component is read afresh.
  writer.Edit();
  writer.FieldByName("TRTYPE").SetAsString("02");
  writer.Post();
  // reader was neither moved nor refreshed, yet its current row already shows the edit.
  EXPECT_EQ(reader.FieldByName("TRTYPE").AsString(), "02");
}

TEST_F(Table, EveryByteOfTextRoundTrips) {
  db::TDAOTable t;
  Use(t, "INVCARD");
  rtl::AnsiString all;
  // Every byte value from 1 to 255 goes into the MEMO, and a zero byte is not part of the test.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  t.Append();
  t.FieldByName("DOCNO").SetAsString(rtl::T("ไทย"));
  t.FieldByName("NOTE").SetAsString(all);
  t.Post();
  t.Close();
  // Close and Open put the cursor on the only row, so the fields below read what was stored.
  t.Open();
  EXPECT_EQ(t.FieldByName("NOTE").AsString(), all);
  EXPECT_EQ(t.FieldByName("DOCNO").AsString(), rtl::T("ไทย"));
}

TEST_F(Table, WithoutIndexRowsComeInTheOrderTheyWereAdded) {
  db::TDAOTable t;
  Use(t, "INVCARD");
  Add(t, "B", 2);
  Add(t, "A", 1);
  Add(t, "C", 3);
  EXPECT_EQ(Order(t), (Rows{"B/2", "A/1", "C/3"}));
  // The index is changed on the open table, and the next walk follows COST order: DOCNO, then
  // LINE.
  t.SetIndexName("COST");
  EXPECT_EQ(Order(t), (Rows{"A/1", "B/2", "C/3"}));
}

TEST_F(Table, DeleteMakesTheNextRowCurrentAndEmptiesRowByRow) {
  db::TDAOTable t;
  Use(t, "INVCARD", "COST");
  for (int i = 1; i <= 5; ++i) Add(t, "D", i);
  t.First();
  t.Next();
  // After the delete the cursor stands on the following row, D/3.
  t.Delete();  // D/2
  EXPECT_EQ(t.FieldByName("LINE").AsInteger(), 3);
  t.First();
  while (!t.Eof()) t.Delete();
  EXPECT_TRUE(Order(t).empty());
}

TEST_F(Table, DeletingSelectedRowsWhileWalking) {
  db::TDAOTable t;
  Use(t, "INVCARD");
  Add(t, "A", 1, "LO");
  Add(t, "B", 2, "GI");
  Add(t, "C", 3, "LO");
  Add(t, "D", 4, "LO");
  t.First();
  while (!t.Eof()) {
    // Next is called only for a kept row because Delete already advances. Calling Next after
    // deleting C would step past D and leave it in the table.
    if (t.FieldByName("TRTYPE").AsString() == "LO") t.Delete();
    else t.Next();
  }
  EXPECT_EQ(Order(t), (Rows{"B/2"}));
}

TEST_F(Table, EditOnAnEmptyTableStartsANewRow) {
  db::TDAOTable t;
  Use(t, "INVCARD");
  t.First();
  // Edit with no current row switches to insert instead of failing.
  t.Edit();
  EXPECT_EQ(t.State(), db::TDataSetState::dsInsert);
  t.FieldByName("DOCNO").SetAsString("CFG");
  t.Post();
  t.First();
  t.Edit();
  EXPECT_EQ(t.State(), db::TDataSetState::dsEdit);
  // The text 3999 is converted for the INTEGER field.
  t.FieldByName("LINE").SetAsString("3999");
  t.Post();
  EXPECT_EQ(Order(t), (Rows{"CFG/3999"}));
}

TEST_F(Table, FindKeyAndFindNearest) {
  db::TDAOTable t;
  Use(t, "INVCARD", "COST");
  Add(t, "AP001", 2);
  Add(t, "AP001", 1);
  Add(t, "IV005", 1);
  Add(t, "IV009", 1);
  // A key shorter than the index matches on its leading column and lands on the first match in
  // COST order, AP001/1.
  EXPECT_TRUE(t.FindKey({"ap001"}));  // text keys compare without regard to case
  EXPECT_EQ(t.FieldByName("LINE").AsInteger(), 1);
  EXPECT_TRUE(t.FindKey({"AP001", "2"}));
  EXPECT_EQ(t.FieldByName("LINE").AsInteger(), 2);
  EXPECT_FALSE(t.FindKey({"IV006"}));
  EXPECT_EQ(t.FieldByName("LINE").AsInteger(), 2);  // not moved

  // FindNearest lands on the first row at or after the key. IV006 gives IV009, an exact IV005
  // gives IV005, and AP001/3 lies past both AP001 lines, so it gives IV005.
  t.FindNearest({"IV006"});
  EXPECT_EQ(t.FieldByName("DOCNO").AsString(), "IV009");
  t.FindNearest({"IV005"});
  EXPECT_EQ(t.FieldByName("DOCNO").AsString(), "IV005");
  t.FindNearest({"AP001", "3"});
  EXPECT_EQ(t.FieldByName("DOCNO").AsString(), "IV005");
  // A key past the last row sets Eof, while the fields still read the last row, IV009.
  t.FindNearest({"ZZZ"});
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.FieldByName("DOCNO").AsString(), "IV009");
  // An empty text key sorts before every DOCNO, so the search lands on the first row.
  t.FindNearest({""});
  EXPECT_EQ(t.FieldByName("DOCNO").AsString(), "AP001");
  // Three values for a two-column index are refused with a message naming the index.
  EXPECT_DB_ERROR(t.FindKey({"A", "1", "x"}), "index COST");
}

TEST_F(Table, ClosedOrUnindexedTablesRefuseToSearch) {
  db::TDAOTable t;
  t.SetDatabase(&database);
  t.SetTableName("INVCARD");
  // A search on a closed table fails and names the table.
  EXPECT_DB_ERROR(t.FindKey({"A"}), "INVCARD", "closed");
  t.Open();
  // An open table with no index refuses both kinds of search.
  EXPECT_DB_ERROR(t.FindKey({"A"}), "INVCARD", "no index");
  EXPECT_DB_ERROR(t.FindNearest({"A"}), "no index");
  t.Close();
  t.SetIndexName("NOSUCH");
  // An unknown index name is not caught by SetIndexName, only by Open.
  EXPECT_DB_ERROR(t.Open(), "NOSUCH");
}

TEST_F(Table, FieldsAreFoundByNameWithoutRegardToCase) {
  db::TDAOTable t;
  Use(t, "INVCARD");
  // Both lookups return the same field object whatever the case of the name.
  EXPECT_EQ(&t.FieldByName("docno"), t.FindField("DocNo"));
  EXPECT_EQ(t.FindField("NOSUCH"), nullptr);
  // For an unknown name FindField returns null, while FieldByName throws.
  EXPECT_DB_ERROR(t.FieldByName("NOSUCH"), "INVCARD", "NOSUCH", "not found");
  // Every field by its own name in any case, long names too, and no name that only begins
  // like one.
  db::TDAOTable many;
  Use(many, "BALANCES");
  // BALANCES has B next to OPENING_BALANCE_OF_YEAR_A and _B, so a lookup that matched a prefix or
  // a partial name would fail these checks.
  for (db::TDAOTable* table : {&t, &many})
    for (int i = 0; i < table->FieldCount(); ++i) {
      const rtl::AnsiString name = table->Fields(i).FieldName();
      EXPECT_EQ(table->FindField(rtl::LowerCase(name)), &table->Fields(i)) << name;
      EXPECT_EQ(table->FindField(name + "X"), nullptr) << name;
      EXPECT_EQ(table->FindField(name.substr(0, name.size() - 1)), nullptr) << name;
    }
  EXPECT_EQ(many.FindField("opening_balance_of_year_b")->FieldName(), "OPENING_BALANCE_OF_YEAR_B");
  EXPECT_EQ(many.FindField("OPENING_BALANCE_OF_YEAR_C"), nullptr);
  t.Close();
  // Field access on a closed table is refused, naming the table.
  EXPECT_DB_ERROR(t.FieldByName("DOCNO"), "INVCARD", "closed");
  db::TDAOTable missing;
  missing.SetDatabase(&database);
  missing.SetTableName("NOTABLE");
  // A table missing from the file is caught at Open.
  EXPECT_DB_ERROR(missing.Open(), "NOTABLE", "does not exist");
}

TEST_F(Table, RefusedPostsNameTableAndFieldAndLeaveTheRowForCancel) {
  db::TDAOTable t;
  Use(t, "INVCARD", "COST");
  Add(t, "IV001", 1);
  struct Case {
    const char* docno;
    const char* line;
    std::vector<const char*> words;
  };
  // A duplicate must name the unique index and the key value. A missing DOCNO must be reported as
  // a REQUIRED field lacking a value.
  const Case cases[] = {
      {"IV001", "1", {"INVCARD", "duplicate key", "PRIMARYKEY", "IV001"}},
      {nullptr, "2", {"INVCARD", "DOCNO", "needs a value"}},
  };
  for (const Case& c : cases) {
    t.Append();
    if (c.docno) t.FieldByName("DOCNO").SetAsString(c.docno);
    t.FieldByName("LINE").SetAsString(c.line);
    try {
      t.Post();
      // This is reached only if Post did not throw.
      ADD_FAILURE() << "posted " << (c.docno ? c.docno : "null");
    } catch (const rtl::EDatabaseError& e) {
      for (const char* w : c.words) EXPECT_NE(e.Message().find(w), std::string::npos) << e.Message();
    }
    // A refused Post leaves the row in insert state, so the caller can change it or Cancel it.
    EXPECT_EQ(t.State(), db::TDataSetState::dsInsert);
    t.Cancel();
    EXPECT_EQ(t.State(), db::TDataSetState::dsBrowse);
  }
  // Neither refused row was stored.
  EXPECT_EQ(Order(t), (Rows{"IV001/1"}));
  // A value the field cannot take is refused at its write.
  t.Append();
  // DOCNO is 10 wide, so a 12-character value is refused at the set call, before any Post.
  EXPECT_DB_ERROR(t.FieldByName("DOCNO").SetAsString("IV0000000001"), "INVCARD", "DOCNO", "it has 12 characters");
  // 70000 is refused for LINE, an INTEGER field, with the value in the message.
  EXPECT_DB_ERROR(t.FieldByName("LINE").SetAsString("70000"), "INVCARD", "LINE", "70000", "outside the field's range");
  EXPECT_DB_ERROR(t.FieldByName("QUAN").SetAsString("12x"), "QUAN", "INVCARD", "12x");
  EXPECT_DB_ERROR(t.FieldByName("DATEDOC").SetAsString("12x"), "DATEDOC");
  t.Cancel();
  // After Cancel the table is back in browse state, so any write is refused.
  EXPECT_DB_ERROR(t.FieldByName("DOCNO").SetAsString("X"), "not in edit");
}

TEST_F(Table, CursorsStayCorrectWhileOthersChangeTheTable) {
  db::TDAOTable walker, other;
  Use(walker, "INVCARD", "COST");
  Use(other, "INVCARD", "COST");
  // The rows are R/10, R/20, R/30 and R/40.
  for (int i = 1; i <= 4; ++i) Add(other, "R", i * 10);
  walker.First();
  walker.Next();  // R/20
  ASSERT_TRUE(other.FindKey({"R", "20"}));
  other.Delete();
  Add(other, "R", 25);
  EXPECT_EQ(walker.FieldByName("LINE").AsInteger(), 20);  // the deleted row still reads
  walker.Next();
  // Next from the deleted row goes on from its key position and meets R/25, which was added after
  // it.
  EXPECT_EQ(walker.FieldByName("LINE").AsInteger(), 25);
  ASSERT_TRUE(other.FindKey({"R", "30"}));
  other.Delete();
  walker.Next();
  // R/30 was deleted ahead of the cursor, so Next moves straight to R/40.
  EXPECT_EQ(walker.FieldByName("LINE").AsInteger(), 40);
  walker.Next();
  EXPECT_TRUE(walker.Eof());
}

TEST_F(Table, NullKeysTakeTheirPlaceInIndexOrder) {
  db::TDAOTable t;
  Use(t, "INVCARD", "COST");
  Add(t, "B", 1);
  t.Append();
  t.FieldByName("DOCNO").SetAsString("A");
  t.Post();  // LINE null sorts first within A
  Add(t, "A", 5);
  // The null LINE prints as an empty part and sorts before A/5.
  EXPECT_EQ(Order(t), (Rows{"A/", "A/5", "B/1"}));
}

TEST_F(Table, PersistentFieldsMustMatchTheTable) {
  struct Declared {
    const char* name;
    TFieldKind kind;
    int width;
  };
  // Twelve of NEWDB's thirteen columns are listed, EXTRA is left out, and the SINGLE column
  // FIELDSIZE is declared as fkDouble.
  const std::vector<Declared> newdb = {
      {"TABLE", TFieldKind::fkText, 255},         {"FIELDNAME", TFieldKind::fkText, 255},
      {"FIELDTYPE", TFieldKind::fkText, 255},     {"FIELDSIZE", TFieldKind::fkDouble, 0},
      {"TABLETYPE", TFieldKind::fkText, 255},     {"DBF", TFieldKind::fkText, 255},
      {"DBF_FIELDNAME", TFieldKind::fkText, 255}, {"DBF_FIELDTYPE", TFieldKind::fkText, 255},
      {"DBF_SIZE", TFieldKind::fkText, 255},      {"DBF_DEC", TFieldKind::fkText, 255},
      {"CONSTANT", TFieldKind::fkText, 255},      {"CONSTANT_I", TFieldKind::fkLong, 0},
  };
  // Declares the fields in list order, putting instead at position replaced. A position past the
  // list, such as 99, replaces nothing.
  auto declare = [&](db::TDAOTable& t, std::size_t replaced, Declared instead) {
    t.SetDatabase(&database);
    t.SetTableName("NEWDB");
    t.SetIndexName("BYDBF");
    for (std::size_t i = 0; i < newdb.size(); ++i) {
      const Declared& d = i == replaced ? instead : newdb[i];
      t.DeclareField(d.name, d.kind, d.width);
    }
  };
  db::TDAOTable good;
  declare(good, 99, {});
  good.Open();
  EXPECT_EQ(good.FieldCount(), 12);
  EXPECT_EQ(good.FindField("EXTRA"), nullptr);  // only the declared fields are shown
  // On BYDBF, ARTR lands on the row whose DBF is ARTR.
  good.FindNearest({"ARTR"});
  EXPECT_EQ(good.FieldByName("TABLE").AsString(), "ARTR");
  // The ARTR row was given no CONSTANT_I value, so it reads empty.
  EXPECT_EQ(good.FieldByName("CONSTANT_I").AsString(), "");

  // Each entry breaks one rule: a width other than 255, memo for text, double for a long integer,
  // or a name the table lacks. Each must be named in the Open error.
  const std::vector<std::pair<Declared, const char*>> wrong = {
      {{"TABLE", TFieldKind::fkText, 254}, "text of 255"},
      {{"TABLE", TFieldKind::fkMemo, 0}, "memo"},
      {{"CONSTANT_I", TFieldKind::fkDouble, 0}, "long integer"},
      {{"NOSUCH", TFieldKind::fkText, 255}, "NOSUCH"},
  };
  for (const auto& [d, word] : wrong) {
    db::TDAOTable t;
    // CONSTANT_I sits at position 11, so it replaces its own entry, and every other wrong entry
    // replaces TABLE at position 0.
    declare(t, d.name == std::string("CONSTANT_I") ? 11 : 0, d);
    EXPECT_DB_ERROR(t.Open(), "NEWDB", word);
    // A refused Open leaves the component inactive.
    EXPECT_FALSE(t.Active());
  }
}

TEST_F(Table, DisconnectClosesTablesAndDropsAnUnpostedRow) {
  db::TDAOTable t;
  Use(t, "LOTIN");
  t.Append();
  t.FieldByName("ID").SetAsString("X");
  // Closing the database closes t and drops the appended row without posting it.
  database.Close();
  EXPECT_FALSE(t.Active());
  database.Open();
  t.Open();
  // The reopened LOTIN is empty, so the unposted X was never stored.
  EXPECT_TRUE(t.Eof());
}

TEST_F(Table, AutoNumbersAreGivenAtPost) {
  db::TDAOTable t;
  Use(t, "COUNTER");
  for (const char* name : {"a", "b"}) {
    t.Append();
    // NO stays null until Post assigns it.
    EXPECT_TRUE(t.FieldByName("NO").IsNull());
    t.FieldByName("NAME").SetAsString(name);
    t.Post();
  }
  // After the second Post the cursor stands on the new row, which is numbered 2.
  EXPECT_EQ(t.FieldByName("NO").AsInteger(), 2);
  t.First();
  EXPECT_EQ(t.FieldByName("NO").AsInteger(), 1);
}

TEST_F(Table, WalkingWhileAnotherTableFillsAndTheGroupIsSaved) {
  db::TDAOTable cards, lots;
  Use(cards, "INVCARD", "COST");
  Use(lots, "LOTIN");
  // The rows are added from 60 down to 1, even lines under A and odd lines under B, so COST order
  // is A/2 to A/60 followed by B/1 to B/59.
  for (int i = 60; i >= 1; --i) Add(cards, i % 2 ? "B" : "A", i);
  std::vector<std::string> walked;
  for (cards.First(); !cards.Eof(); cards.Next()) {
    walked.push_back(cards.FieldByName("DOCNO").AsString() + "/" + cards.FieldByName("LINE").AsString());
    lots.Append();
    lots.FieldByName("ID").SetAsString(cards.FieldByName("DOCNO").AsString());
    lots.Post();
    // Every seventh row, pending changes are committed in the middle of the walk, which must then
    // neither skip nor repeat rows.
    if (walked.size() % 7 == 0) db::TDBEngine::Instance().CommitPending();
  }
  ASSERT_EQ(walked.size(), 60u);
  EXPECT_EQ(walked.front(), "A/2");
  EXPECT_EQ(walked[29], "A/60");
  EXPECT_EQ(walked[30], "B/1");
  EXPECT_EQ(walked.back(), "B/59");
  int lotRows = 0;
  for (lots.First(); !lots.Eof(); lots.Next()) ++lotRows;
  EXPECT_EQ(lotRows, 60);
}

TEST_F(Table, FindingAKeyAgainSeesWhatOthersChanged) {
  db::TDAOTable finder, other;
  Use(finder, "INVCARD", "PRIMARYKEY");
  Use(other, "INVCARD", "COST");
  Add(other, "IV001", 1, "01");
  EXPECT_FALSE(finder.FindKey({"IV002"}));
  Add(other, "IV002", 1, "01");
  // The second FindKey must not reuse the miss from before IV002 was added.
  EXPECT_TRUE(finder.FindKey({"IV002"}));  // a miss is not remembered past a change

  ASSERT_TRUE(other.FindKey({"IV002"}));
  other.Edit();
  other.FieldByName("TRTYPE").SetAsString("02");
  other.Post();
  EXPECT_TRUE(finder.FindKey({"IV002"}));
  // The row found again carries the TRTYPE that other just posted.
  EXPECT_EQ(finder.FieldByName("TRTYPE").AsString(), "02");

  finder.First();  // moved away: finding the same key again comes back
  EXPECT_TRUE(finder.FindKey({"IV002"}));
  EXPECT_EQ(finder.FieldByName("DOCNO").AsString(), "IV002");

  other.Delete();
  // Once other deletes IV002, finder can no longer find it.
  EXPECT_FALSE(finder.FindKey({"IV002"}));
}

// A long walk is read from a sorted pass after its first rows; the order must not change
// where it switches, ties and empty keys included, nor when the table changes after it.
TEST_F(Table, LongWalksKeepIndexOrderThroughout) {
  db::TDAOTable t;
  Use(t, "WALK", "BYKEY");
  // Names differing only in case compare equal as keys, so ap and AP, and b and B, form ties.
  const char* names[] = {"ap", "AP", "Iv", "b", "B"};
  struct Row {
    std::string docno;
    int line;  // 0: empty
    int serial;
  };
  std::vector<Row> rows;
  for (int serial = 0; serial < 25000; ++serial) {
    Row r{names[(serial * 7) % 5], (serial * 13) % 11, serial};
    t.Append();
    t.FieldByName("KEY").SetAsString(r.docno);
    if (r.line) t.FieldByName("NO").SetAsInteger(r.line);
    t.FieldByName("SERIAL").SetAsInteger(serial);
    t.Post();
    rows.push_back(r);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    const std::string ua = rtl::UpperCase(a.docno), ub = rtl::UpperCase(b.docno);
    return ua != ub ? ua < ub : a.line < b.line;
  });
  std::vector<int> walked;
  for (t.First(); !t.Eof(); t.Next()) {
    walked.push_back(static_cast<int>(t.FieldByName("SERIAL").AsInteger()));
    // At the 20000th row another component adds the key ZZ, which sorts after every name, so the
    // walk must still reach it.
    if (walked.size() == 20000) {
      db::TDAOTable other;
      Use(other, "WALK");
      other.Append();
      other.FieldByName("KEY").SetAsString("ZZ");  // after the cursor: the walk must still reach it
      other.Post();
    }
  }
  // The walk holds the ZZ row as one extra row at the end.
  ASSERT_EQ(walked.size(), rows.size() + 1);
  // Only the first rows.size() entries are compared, because the ZZ row has a null SERIAL.
  for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(walked[i], rows[i].serial) << "row " << i;
}

// A filter on a part of a text: the rows a search of the field's text in the text finds,
// walked in index order.
TEST_F(Table, AFilterShowsTheRowsWhoseTextIsAPartOfAText) {
  db::TDAOTable t, writer;
  Use(t, "INVCARD", "COST");
  Use(writer, "INVCARD");
  // The twelve kinds are written in three rounds. The null entry leaves TRTYPE null in rounds 0
  // and 1 and writes the Thai letter in round 2.
  const char* kinds[] = {"00", "01", "02", "0", "1", ",", "0,", "10", "", ",0", "x", nullptr};
  const rtl::AnsiString thai = rtl::T("ก");
  std::vector<std::pair<std::pair<std::string, int>, std::string>> passing;
  int line = 0;
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < static_cast<int>(std::size(kinds)); ++k) {
      const rtl::AnsiString docno = k % 2 ? "B" : "A";
      const rtl::AnsiString kind = kinds[k] ? rtl::AnsiString(kinds[k]) : (round == 2 ? thai : rtl::AnsiString());
      writer.Append();
      writer.FieldByName("DOCNO").SetAsString(docno);
      writer.FieldByName("LINE").SetAsInteger(++line);
      // Clear stores a null, while the "" kind is written as an empty text.
      if (kinds[k] || round == 2) writer.FieldByName("TRTYPE").SetAsString(kind);
      else writer.FieldByName("TRTYPE").Clear();
      writer.Post();
      // A row is expected when its TRTYPE occurs inside 00,01 by rtl::Pos. For example, 0, "0,"
      // and ",0" pass, while 10, 02 and x do not.
      if (rtl::Pos(kind, "00,01") > 0) passing.push_back({{docno, line}, docno + "/" + rtl::IntToStr(line) + "/" + kind});
    }
  }
  // Sorting by DOCNO and then LINE gives the COST order the filtered walk must follow.
  std::sort(passing.begin(), passing.end());
  std::vector<std::string> expected;
  for (const auto& p : passing) expected.push_back(p.second);
  const auto walk = [&t] {
    std::vector<std::string> out;
    for (t.First(); !t.Eof(); t.Next())
      out.push_back(t.FieldByName("DOCNO").AsString() + "/" + t.FieldByName("LINE").AsString() + "/" +
                    t.FieldByName("TRTYPE").AsString());
    return out;
  };
  t.SetFilterWithin("TRTYPE", "00,01");
  EXPECT_EQ(walk(), expected);

  // Searches keep to the filter; a row added meanwhile is met where its key places it.
  ASSERT_TRUE(t.FindKey({"B"}));
  // FindKey on B lands on a B row that passes the filter.
  EXPECT_EQ(rtl::Pos(t.FieldByName("TRTYPE").AsString(), "00,01") > 0, true);
  // A key past every row leaves Eof true under the filter as well.
  t.FindNearest({"ZZ"});
  EXPECT_TRUE(t.Eof());
  t.First();
  // The cursor stands on the second passing row when writer adds B/99. TRTYPE 01 passes, and B/99
  // sorts last.
  t.Next();
  writer.Append();
  writer.FieldByName("DOCNO").SetAsString("B");
  writer.FieldByName("LINE").SetAsInteger(99);
  writer.FieldByName("TRTYPE").SetAsString("01");
  writer.Post();
  std::vector<std::string> rest;
  for (; !t.Eof(); t.Next()) rest.push_back(t.FieldByName("DOCNO").AsString() + "/" + t.FieldByName("LINE").AsString());
  // From the second row onward the walk meets all but the first expected row plus B/99, which adds
  // up to expected.size().
  EXPECT_EQ(rest.size(), expected.size());
  EXPECT_EQ(rest.back(), "B/99");

  // Dropped on the open table: every row again, from the row it stands on.
  t.First();
  // An empty field and text drop the filter, and the cursor stays on the first filtered row, an A
  // row.
  t.SetFilterWithin("", "");
  EXPECT_EQ(t.FieldByName("DOCNO").AsString(), "A");
  // Every row is walked again: three rounds of twelve kinds plus B/99.
  EXPECT_EQ(walk().size(), 3 * std::size(kinds) + 1);
  // A filter on LINE is refused because it is not a text field.
  EXPECT_DB_ERROR(t.SetFilterWithin("LINE", "1"), "LINE", "not text");
}
