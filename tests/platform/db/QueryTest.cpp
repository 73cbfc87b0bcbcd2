#include "platform/db/DAODatabase.h"
#include "platform/db/DAOQuery.h"
#include "platform/db/DAOTable.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "TestDb.h"

namespace {

const char* kCompany = R"(
TABLE INVMST
FIELD ID TEXT 10
FIELD PRNREMARK TEXT 1
ROW "I1", NULL
ROW "I2", "Y"
ROW "I3", "N"
ROW "I4", "Q"
ROW "I5", ""
TABLE INVCARD
FIELD DOCNO TEXT 10
FIELD TRTYPE TEXT 2
FIELD MQUAN CURRENCY
FIELD MQUANIN CURRENCY
FIELD MQUANOUT CURRENCY
ROW "AJ0001", "01", 5, 0, 0
ROW "AJ0002", "02", 7, 0, 0
ROW "IV0001", "01", 9, 0, 0
ROW "aj0003", "01", 11, 0, 0
ROW "BEG1", "00", 10, 10, 0
ROW "XBEG", "00", 1, 1, 0
TABLE GLTR
FIELD GLID TEXT 10
FIELD DOCNO TEXT 10
FIELD DEBIT CURRENCY
FIELD CREDIT CURRENCY
ROW "  1100 ", "G1", 10.25, 3
ROW "1200", "G2", 10.255, 10.245
ROW "1300", "G3", 1.2345, NULL
ROW "1400", "G4", -1.235, 0
TABLE phead
FIELD PASSWORD TEXT 10
ROW "U1"
ROW "U2"
TABLE PTR
FIELD PASSWORD TEXT 10 REQUIRED
FIELD FORMREP TEXT 20 REQUIRED
FIELD GROUP TEXT 5
FIELD OTFLAG TEXT 1
FIELD LINE INTEGER
FIELD SET INTEGER
INDEX PRIMARYKEY PRIMARY ON PASSWORD, FORMREP
ROW "U1", "F1", "G", "", 1, 0
TABLE ORDER
FIELD DOCNO TEXT 10
INDEX PRIMARYKEY PRIMARY ON DOCNO
ROW "O1"
ROW "O2"
TABLE ADJCODE1
FIELD CODE TEXT 5
)";

class Query : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildDb(dir.File("DATA.MDB"), kCompany);
    OpenDb(database, dir.File("DATA.MDB"), true);
    q.SetDatabase(&database);
  }
  void Set(std::initializer_list<const char*> lines) {
    q.Close();
    q.SQL().Clear();
    for (const char* l : lines) q.SQL().Add(l);
  }
  std::vector<std::string> Column(const char* statement, const char* field) {
    Set({statement});
    q.Open();
    std::vector<std::string> out;
    for (; !q.Eof(); q.Next()) out.push_back(q.FieldByName(field).AsString());
    q.Close();
    return out;
  }
  TempFolder dir;
  db::TDAODatabase database;
  db::TDAOQuery q;
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(Query, UpgradeCorrectionsHaveTheEngineDialectsEffect) {
  Set({"SELECT * FROM INVMST"});
  q.Open();
  EXPECT_NE(q.FindField("PRNREMARK"), nullptr);
  Set({"UPDATE INVMST SET PRNREMARK = \"Y\" WHERE ISNULL(PRNREMARK) OR (PRNREMARK <> \"Y\" AND PRNREMARK <> \"N\")"});
  q.Execute(0);
  EXPECT_EQ(Column("SELECT ID, PRNREMARK FROM INVMST", "PRNREMARK"), (Texts{"Y", "Y", "N", "Y", "Y"}));

  Set({"UPDATE INVCARD SET INVCARD.MQUANIN = [INVCARD].[MQUAN]",
       "WHERE ((([INVCARD].[TRTYPE]=\"01\") And ([INVCARD].[DOCNO] Like \"AJ*\")))"});
  q.Execute(0);
  Set({"UPDATE INVCARD SET INVCARD.MQUANOUT = [INVCARD].[MQUAN]",
       "WHERE ((([INVCARD].[TRTYPE]=\"02\") And ([INVCARD].[DOCNO] Like \"AJ*\")))"});
  q.Execute(0);
  EXPECT_EQ(Column("SELECT * FROM INVCARD", "MQUANIN"), (Texts{"5", "0", "0", "11", "10", "1"}));
  EXPECT_EQ(Column("SELECT * FROM INVCARD", "MQUANOUT"), (Texts{"0", "7", "0", "0", "0", "0"}));

  Set({"UPDATE GLTR SET GLTR.GLID = TRIM$(GLTR.GLID)"});
  q.Execute(0);
  EXPECT_EQ(Column("SELECT * FROM GLTR", "GLID"), (Texts{"1100", "1200", "1300", "1400"}));

  Set({"SELECT GLTR.DOCNO, GLTR.DEBIT, GLTR.CREDIT FROM GLTR",
       "WHERE (([GLTR].[DEBIT]<>Int([GLTR].[DEBIT]))) OR (([GLTR].[CREDIT]<>Int([GLTR].[CREDIT])))"});
  q.Open();
  Texts selected;
  for (; !q.Eof(); q.Next()) {
    selected.push_back(q.FieldByName("DOCNO").AsString());
    q.Edit();
    q.FieldByName("DEBIT").SetAsString(rtl::FormatCurr("###########0.00", q.FieldByName("DEBIT").AsCurrency()));
    q.FieldByName("CREDIT").SetAsString(rtl::FormatCurr("###########0.00", q.FieldByName("CREDIT").AsCurrency()));
    q.Post();
  }
  EXPECT_EQ(q.FindField("GLID"), nullptr);
  q.Close();
  EXPECT_EQ(selected, (Texts{"G1", "G2", "G3", "G4"}));
  EXPECT_EQ(Column("SELECT * FROM GLTR", "DEBIT"), (Texts{"10.25", "10.26", "1.23", "-1.24"}));
  EXPECT_EQ(Column("SELECT * FROM GLTR", "CREDIT"), (Texts{"3", "10.24", "0", "0"}));

  Set({"DELETE * FROM INVCARD WHERE DOCNO LIKE \"BEG*\""});
  q.Execute(0);
  EXPECT_EQ(q.RowsAffected(), 1);
  EXPECT_EQ(Column("SELECT * FROM INVCARD", "DOCNO"), (Texts{"AJ0001", "AJ0002", "IV0001", "aj0003", "XBEG"}));
}

TEST_F(Query, RightsMergeStatements) {
  EXPECT_EQ(Column("select * from phead", "PASSWORD"), (Texts{"U1", "U2"}));
  db::TDAOQuery count, ptr;
  count.SetDatabase(&database);
  count.SQL().Add("SELECT COUNT(*) AS mCOUNT FROM PTR WHERE FORMREP = :m1 AND PASSWORD = :m2");
  ptr.SetDatabase(&database);
  ptr.SQL().Add("SELECT * FROM PTR");
  ptr.Open();
  EXPECT_EQ(count.ParamCount(), 2);
  count.ParamByName("m1").SetAsString("f1");
  count.ParamByName("M2").SetAsString("U1");
  count.Open();
  EXPECT_EQ(count.FieldByName("mCOUNT").AsInteger(), 1);
  count.Close();
  count.ParamByName("m2").SetAsString("U2");
  count.Open();
  EXPECT_EQ(count.FieldByName("mcount").AsInteger(), 0);
  EXPECT_DB_ERROR(count.Edit(), "cannot be changed");
  count.Close();

  ptr.Append();
  ptr.FieldByName("PASSWORD").SetAsString("U2");
  ptr.FieldByName("FORMREP").SetAsString("F1");
  ptr.FieldByName("GROUP").SetAsString("G");
  ptr.FieldByName("LINE").SetAsInteger(2);
  ptr.Post();
  count.Open();
  EXPECT_EQ(count.FieldByName("mCOUNT").AsInteger(), 1);  // sees the row posted through the other query

  db::TDAOQuery group;
  group.SetDatabase(&database);
  group.SQL().Add("SELECT COUNT(*) AS mXCOUNT FROM PTR WHERE PTR.GROUP = :m3");
  group.ParamByName("m3").SetAsString("G");
  group.Open();
  EXPECT_EQ(group.FieldByName("mXCOUNT").AsInteger(), 2);
  EXPECT_DB_ERROR(count.ParamByName("m9"), "m9");
}

TEST_F(Query, OptionZeroSkipsRowsAnUpdateCannotChange) {
  db::TDAOTable t;
  OpenTable(t, database, "PTR");
  for (const char* form : {"F2", "F3"}) {
    t.Append();
    t.FieldByName("PASSWORD").SetAsString("U1");
    t.FieldByName("FORMREP").SetAsString(form);
    t.Post();
  }
  Set({"UPDATE PTR SET FORMREP = \"F1\", OTFLAG = \"Y\" WHERE FORMREP <> \"F3\""});
  EXPECT_DB_ERROR(q.Execute(db::kFailOnError), "PTR");
  EXPECT_EQ(Column("SELECT * FROM PTR", "OTFLAG"), (Texts{"", "", ""}));  // nothing changed
  Set({"UPDATE PTR SET FORMREP = \"F1\", OTFLAG = \"Y\" WHERE FORMREP <> \"F3\""});
  q.Execute(0);
  EXPECT_EQ(Column("SELECT * FROM PTR", "OTFLAG"), (Texts{"Y", "", ""}));  // (U1, F2) would repeat a key
  Set({"UPDATE PTR SET OTFLAG = \"TOO LONG\""});
  q.Execute(0);
  EXPECT_EQ(q.RowsAffected(), 0);
}

TEST_F(Query, ReservedWordsAsNamesAndOrdering) {
  db::TDAOTable t;
  OpenTable(t, database, "PTR");
  for (const char* row : {"B2", "A9", "B1"}) {
    t.Append();
    t.FieldByName("PASSWORD").SetAsString("U9");
    t.FieldByName("FORMREP").SetAsString(row);
    t.FieldByName("GROUP").SetAsString(std::string(1, row[0]));
    t.FieldByName("LINE").SetAsInteger(row[1] - '0');
    t.Post();
  }
  EXPECT_EQ(Column("SELECT PTR.* \r\nFROM PTR\r\nORDER BY GROUP,LINE", "FORMREP"), (Texts{"A9", "B1", "B2", "F1"}));
  EXPECT_EQ(Column("SELECT [ORDER].* FROM [ORDER]", "DOCNO"), (Texts{"O1", "O2"}));
}

TEST_F(Query, StatementsOutsideTheDialectAreRefusedQuotingThem) {
  const std::vector<std::pair<const char*, const char*>> refused = {
      {"DROP TABLE INVMST", "DROP TABLE INVMST"},
      {"SELECT * FROM INVMST, GLTR", "INVMST, GLTR"},
      {"SELECT * FROM NOSUCH", "NOSUCH"},
      {"SELECT NOSUCH FROM INVMST", "NOSUCH"},
      {"SELECT GLTR.ID FROM INVMST", "GLTR.ID"},
      {"SELECT * FROM INVMST WHERE Left(ID, 2) = \"I1\"", "LEFT"},
      {"SELECT * FROM INVMST WHERE ID Like \"A#\"", "A#"},
      {"SELECT * FROM INVMST; DELETE * FROM INVMST", "DELETE"},
      {"SELECT * FROM INVMST WHERE ID = \"open", "not closed"},
  };
  for (const auto& [statement, word] : refused) {
    Set({statement});
    EXPECT_DB_ERROR(q.Open(), "Statement refused", word);
  }
  Set({"DELETE * FROM INVMST"});
  EXPECT_DB_ERROR(q.Open(), "DELETE * FROM INVMST");
  Set({"SELECT * FROM INVMST"});
  EXPECT_DB_ERROR(q.Execute(0), "SELECT * FROM INVMST");
  EXPECT_EQ(Column("SELECT * FROM INVMST", "ID").size(), 5u);  // nothing was deleted
}

TEST_F(Query, InsertInCopiesIntoTheOtherFileSkippingRefusedRows) {
  // The new file: the template with a row of its own, exclusively held by a second component.
  BuildDb(dir.File("NEW.MDB"), R"(
TABLE PTR
FIELD PASSWORD TEXT 10 REQUIRED
FIELD FORMREP TEXT 20 REQUIRED
FIELD GROUP TEXT 5
FIELD OTFLAG TEXT 1
FIELD LINE INTEGER
FIELD SET INTEGER
FIELD COND1 TEXT 1 DEFAULT "N"
INDEX PRIMARYKEY PRIMARY ON PASSWORD, FORMREP
ROW "U1", "F1", "T", "", 7, 0
TABLE ORDER
FIELD DOCNO TEXT 10
TABLE INVMST
FIELD ID TEXT 10
)");
  BuildDb(dir.File("OLD2.MDB"), R"(
TABLE PTR
FIELD PASSWORD TEXT 10
FIELD FORMREP TEXT 20
ROW "U1", "F2"
ROW NULL, "F3"
ROW "U2", "F1"
)");
  db::TDAODatabase target;
  OpenDb(target, dir.File("NEW.MDB"), true);
  db::TDAOTable after;
  OpenTable(after, target, "PTR");

  const rtl::AnsiString file = rtl::FromUtf8(dir.File("NEW.MDB"));
  Set({("INSERT INTO PTR IN \"" + file + "\"").c_str(), "SELECT PTR.* FROM PTR"});
  q.Execute(0);
  EXPECT_EQ(q.RowsAffected(), 0);  // (U1, F1) is the template's key already
  Set({("INSERT INTO [ORDER] IN \"" + file + "\"").c_str(), "SELECT [ORDER].* FROM [ORDER]"});
  q.Execute(0);
  EXPECT_EQ(q.RowsAffected(), 2);

  db::TDAODatabase old2;
  OpenDb(old2, dir.File("OLD2.MDB"));
  db::TDAOQuery copy;
  copy.SetDatabase(&old2);
  copy.SQL().Add("INSERT INTO PTR IN \"" + file + "\"");
  copy.SQL().Add("SELECT PTR.* FROM PTR");
  copy.Execute(0);
  EXPECT_EQ(copy.RowsAffected(), 2);  // the row without PASSWORD is skipped
  Texts rows;
  for (after.First(); !after.Eof(); after.Next())
    rows.push_back(after.FieldByName("PASSWORD").AsString() + after.FieldByName("FORMREP").AsString() +
                   after.FieldByName("COND1").AsString());
  EXPECT_EQ(rows, (Texts{"U1F1N", "U1F2N", "U2F1N"}));

  // Refused: the target table lacks a column of the source; and a file name is only a file name.
  Set({("INSERT INTO GLTR IN \"" + file + "\"").c_str(), "SELECT GLTR.* FROM GLTR"});
  EXPECT_DB_ERROR(q.Execute(0), "Statement refused", "GLTR");
  Set({("INSERT INTO INVMST IN \"" + file + "\"").c_str(), "SELECT INVMST.* FROM INVMST"});
  EXPECT_DB_ERROR(q.Execute(0), "PRNREMARK");
  Set({"INSERT INTO INVMST IN \"x\"\"; DROP TABLE INVMST; --.MDB\" SELECT INVMST.* FROM INVMST"});
  EXPECT_DB_ERROR(q.Execute(0), "does not exist");
  EXPECT_EQ(Column("SELECT * FROM INVMST", "ID").size(), 5u);
}
