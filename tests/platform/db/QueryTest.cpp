/*
 * Tests of the statement dialect that queries run over the test database files. The Query fixture
 * builds DATA.MDB from kCompany for each test, opens it and binds q to it. Set swaps q's
 * statement, and Column runs a select and collects one field from every row. Dialect reuses these
 * helpers against its own KINDS.MDB. The cases check which rows conditions select, how assignments
 * convert to a column's kind, parameters, counts of affected rows, option zero, refused
 * statements, and INSERT ... IN copies into another file.
 */
#include <algorithm>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOQuery.h"
#include "platform/db/DAOTable.h"
#include "platform/rtl/Exceptions.h"
#include "TestDb.h"

namespace {

// Rows cover a NULL text, an empty text and other flags, padded IDs and currency values with more
// than four decimals. PTR has a two-field primary key and ORDER is named by a reserved word.
const char* kCompany = R"(
TABLE INVMST
FIELD ID TEXT 10
FIELD PRNREMARK TEXT 1
ROW "I1", NULL
ROW "I2", "Y"
ROW "I3", "N"
ROW "I4", "Q"
ROW "I5", ""
TABLE GLTR
FIELD GLID TEXT 10
FIELD DOCNO TEXT 10
FIELD DEBIT CURRENCY
FIELD CREDIT CURRENCY
ROW "  1100 ", "G1", 10.25, 3
ROW "1200", "G2", 10.255, 10.245
ROW "1300", "G3", 1.2345, NULL
ROW "1400", "G4", -1.235, 0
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
  // The file is rebuilt in a fresh temporary folder for each test, so no test sees another's rows;
  // q needs its database set before any Open or Execute.
  void SetUp() override {
    BuildDb(dir.File("DATA.MDB"), kCompany);
    OpenDb(database, dir.File("DATA.MDB"), true);
    q.SetDatabase(&database);
  }
  // q is closed first so its SQL can be replaced; the lines added together form one statement, as
  // INSERT ... IN takes its SELECT on a second line.
  void Set(std::initializer_list<const char*> lines) {
    q.Close();
    q.SQL().Clear();
    for (const char* l : lines) q.SQL().Add(l);
  }
  // Leaves q closed, so the next Set or Column can follow at once; a select with no rows gives an
  // empty vector.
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

// A table of the dialect's own: one column of each kind the statements compare and set.
const char* kKinds = R"(
TABLE T
FIELD ID TEXT 10
FIELD CODE TEXT 8
FIELD N LONG
FIELD AMT CURRENCY
FIELD R DOUBLE
INDEX PRIMARYKEY PRIMARY ON ID
ROW "A1", "x", 1, 1.5, 0.25
ROW "a2", NULL, 2, -1.235, -2.5
ROW "B10", "  y ", 3, 10, 3
ROW "C_1", "%", NULL, NULL, NULL
ROW "C21", "x", 5, 0.0001, 1000
)";

class Dialect : public Query {
 protected:
  // This replaces Query::SetUp without calling it, so DATA.MDB is never built and `database` stays
  // unopened here; every Dialect test goes through `kinds`.
  void SetUp() override {
    BuildDb(dir.File("KINDS.MDB"), kKinds);
    OpenDb(kinds, dir.File("KINDS.MDB"));
    q.SetDatabase(&kinds);
  }
  db::TDAODatabase kinds;
};

TEST_F(Dialect, ConditionsSelectTheirRows) {
  const struct { const char* where; Texts ids; } cases[] = {
      {"ID = \"A1\"", {"A1"}},
      {"ID <> \"A1\"", {"a2", "B10", "C_1", "C21"}},
      {"T.ID = \"A1\"", {"A1"}},
      {"[T].[ID] = \"A1\"", {"A1"}},
      {"ISNULL(CODE)", {"a2"}},
      {"CODE IS NULL", {"a2"}},
      {"CODE IS NOT NULL AND NOT CODE = \"x\"", {"B10", "C_1"}},
      {"ISNULL(N) OR N >= 5", {"C_1", "C21"}},
      {"(N = 1 OR N = 2) AND AMT > 0", {"A1"}},
      {"N < 3 AND N <= 2 AND N > 0", {"A1", "a2"}},
      {"ID Like \"A*\"", {"A1", "a2"}},  // letter case aside, as the dialect compares
      {"ID NOT Like \"A*\"", {"B10", "C_1", "C21"}},
      {"ID Like \"C_*\"", {"C_1"}},  // the other engines' wildcards are plain characters
      {"ID Like \"?1\"", {"A1"}},
      {"CODE Like \"%\"", {"C_1"}},
      {"TRIM$(CODE) = \"y\"", {"B10"}},
      {"AMT = 1.5", {"A1"}},
      {"AMT = -1.235", {"a2"}},
      {"AMT = 0.00005", {}},  // rounds to 0.0000
      {"AMT = 0.00015", {}},  // rounds to 0.0002
      {"AMT = 0.00006", {"C21"}},
      {"AMT = 10", {"B10"}},
      {"AMT = N", {}},
      {"AMT > N", {"A1", "B10"}},
      {"AMT <> Int(AMT)", {"A1", "a2", "C21"}},
      {"Int(AMT) = -2", {"a2"}},  // towards minus infinity
      {"Int(R) = -3", {"a2"}},
      {"R = -2.5", {"a2"}},
      {"R < AMT", {"A1", "a2", "B10"}},
      {"N = -2 OR N = 2", {"a2"}},
      {"((([T].[N]=1) And ([T].[ID] Like \"a*\"))) Or (T.CODE=\"%\")", {"A1", "C_1"}},
  };
  // Both lists are sorted with std::sort before comparing, so the check does not depend on the
  // dialect's case-blind ORDER BY: std::sort puts "B10" before "a2", the dialect does not.
  for (const auto& c : cases) {
    Set({("SELECT ID FROM T WHERE " + std::string(c.where) + " ORDER BY ID").c_str()});
    std::vector<std::string> ids;
    q.Open();
    for (; !q.Eof(); q.Next()) ids.push_back(q.FieldByName("ID").AsString());
    q.Close();
    std::sort(ids.begin(), ids.end());
    Texts expected = c.ids;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected) << c.where;
  }
  // Key words and names in any letter case.
  EXPECT_EQ(Column("select * from t where [t].[id] like \"c*\" order by id desc", "ID"), (Texts{"C_1", "C21"}));
}

TEST_F(Dialect, AssignmentsTakeTheColumnsKind) {
  // Rounding to a whole number sends halves to the even neighbour, as 2.5 gives 2 and 3.5 gives 4;
  // currency keeps four decimals the same way.
  const struct { const char* set; const char* field; const char* value; } cases[] = {
      {"AMT = N", "AMT", "1"},
      {"AMT = R", "AMT", "0.25"},
      {"R = AMT", "R", "1.5"},
      {"N = 2.5", "N", "2"},
      {"N = 3.5", "N", "4"},
      {"AMT = -0.00015", "AMT", "-0.0002"},
      {"AMT = 0.123456789012345678", "AMT", "0.1235"},
      {"AMT = 100000000000000", "AMT", "100000000000000"},
      {"AMT = \"12.5\"", "AMT", "12.5"},
      {"AMT = NULL", "AMT", ""},
      {"CODE = 12", "CODE", "12"},
      {"CODE = TRIM$(\"  z \")", "CODE", "z"},
      {"T.CODE = \"q\", N = 9", "CODE", "q"},
      {"[T].[N] = [T].[N]", "N", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    Set({("UPDATE T SET " + std::string(c.set) + " WHERE ID = \"A1\"").c_str()});
    q.Execute(0);
    EXPECT_EQ(q.RowsAffected(), 1);
    Set({"SELECT * FROM T WHERE ID = \"A1\""});
    q.Open();
    EXPECT_EQ(q.FieldByName(c.field).AsString(), c.value);
    q.Close();
    // A1 is put back after each case so every assignment starts from the same row.
    Set({"UPDATE T SET CODE = \"x\", N = 1, AMT = 1.5, R = 0.25 WHERE ID = \"A1\""});
    q.Execute(0);
  }
  // These statements have no WHERE, so a refusal that let any row through would show in the check
  // below that nothing changed. 922337203685477.5808 is one past the largest currency value.
  const struct { const char* set; const char* why; } refused[] = {
      {"AMT = \"abc\"", "field AMT cannot take \"abc\""},
      {"AMT = 922337203685477.5808", "the number 922337203685477.5808 does not fit"},
      {"NOSUCH = 1", "table T has no field NOSUCH"},
      {"X.ID = \"A\"", "does not belong to table T"},
      {"N = AMT", "field N (long integer) cannot take the value given"},
  };
  for (const auto& r : refused) {
    Set({("UPDATE T SET " + std::string(r.set)).c_str()});
    EXPECT_DB_ERROR(q.Execute(0), "Statement refused", r.why);
  }
  // Nothing changed; texts order without regard to letter case.
  EXPECT_EQ(Column("SELECT * FROM T ORDER BY ID", "ID"), (Texts{"A1", "a2", "B10", "C21", "C_1"}));
  // Descending order is C_1, C21, B10, a2, A1, since '_' sorts after '2'; a2's NULL CODE reads
  // back as an empty text.
  EXPECT_EQ(Column("SELECT * FROM T ORDER BY ID DESC", "CODE"), (Texts{"%", "x", "  y ", "", "x"}));
}

TEST_F(Dialect, SelectedColumnsCountsAndParameters) {
  // Only the columns named; the rows can still be changed through them.
  Set({"SELECT ID, AMT FROM T WHERE N = :n"});
  // The parameter written :n is found as "N", so parameter names match whatever their letter case.
  EXPECT_EQ(q.ParamCount(), 1);
  q.ParamByName("N").SetAsString("2");
  q.Open();
  // Only ID and AMT were selected, so CODE has no field, yet the Edit and Post below still write
  // AMT back to row a2.
  EXPECT_EQ(q.FindField("CODE"), nullptr);
  EXPECT_EQ(q.FieldByName("ID").AsString(), "a2");
  q.Edit();
  q.FieldByName("AMT").SetAsString("7.25");
  q.Post();
  q.Close();
  EXPECT_EQ(Column("SELECT * FROM T WHERE ID = \"a2\"", "AMT"), (Texts{"7.25"}));

  // A count under its own name, or the engine's; it cannot be changed.
  EXPECT_EQ(Column("SELECT COUNT(*) FROM T", "Expr1000"), (Texts{"5"}));
  db::TDAOQuery count;
  count.SetDatabase(&kinds);
  count.SQL().Add("SELECT COUNT(*) AS Many FROM T WHERE CODE = :c AND N > :m");
  count.ParamByName("c").SetAsString("x");
  count.ParamByName("M").SetAsString("0");
  count.Open();
  EXPECT_EQ(count.FieldByName("MANY").AsInteger(), 2);
  // The row of an aggregate cannot be edited; asking for an unknown parameter raises an error
  // naming it.
  EXPECT_DB_ERROR(count.Edit(), "cannot be changed");
  count.Close();
  EXPECT_DB_ERROR(count.ParamByName("nosuch"), "nosuch");

  // A row posted through a table on the same database is counted at once.
  db::TDAOTable t;
  OpenTable(t, kinds, "T");
  t.Append();
  t.FieldByName("ID").SetAsString("D1");
  t.FieldByName("CODE").SetAsString("x");
  t.FieldByName("N").SetAsInteger(8);
  t.Post();
  // Reopening picks up D1 at once: rows with CODE "x" and N > 0 are now A1 (N 1), C21 (N 5) and D1
  // (N 8), so 3.
  count.Open();
  EXPECT_EQ(count.FieldByName("MANY").AsInteger(), 3);
  count.Close();

  // A parameter takes the kind of the column it is compared with.
  Set({"SELECT ID FROM T WHERE AMT = :a"});
  // The text parameter is converted as a currency because it is compared with AMT; "abc" cannot
  // be, and the error comes at Open.
  q.ParamByName("a").SetAsString("0.00006");
  q.Open();
  EXPECT_EQ(q.FieldByName("ID").AsString(), "C21");
  q.Close();
  q.ParamByName("a").SetAsString("abc");
  EXPECT_DB_ERROR(q.Open(), "Parameter a cannot take \"abc\"");
}

TEST_F(Dialect, DeletesCountTheirRows) {
  // The deletes add up on the same five rows: C_1 and C21 go (3 left), then a2 with N 2 (2 left),
  // then nothing, then A1 and B10 (0 left).
  const struct { const char* statement; int affected; std::size_t left; } cases[] = {
      {"DELETE * FROM T WHERE ID Like \"C*\"", 2, 3},
      {"DELETE T.* FROM T WHERE N = 2", 1, 2},
      {"DELETE FROM T WHERE ID = \"none\"", 0, 2},
      {"DELETE * FROM T", 2, 0},
  };
  for (const auto& c : cases) {
    Set({c.statement});
    q.Execute(0);
    EXPECT_EQ(q.RowsAffected(), c.affected) << c.statement;
    EXPECT_EQ(Column("SELECT * FROM T", "ID").size(), c.left) << c.statement;
  }
}

TEST_F(Query, OptionZeroSkipsRowsAnUpdateCannotChange) {
  db::TDAOTable t;
  OpenTable(t, database, "PTR");
  // PTR now holds (U1,F1), (U1,F2) and (U1,F3); the update below matches F1 and F2, and moving F2
  // to F1 would repeat the key.
  for (const char* form : {"F2", "F3"}) {
    t.Append();
    t.FieldByName("PASSWORD").SetAsString("U1");
    t.FieldByName("FORMREP").SetAsString(form);
    t.Post();
  }
  Set({"UPDATE PTR SET FORMREP = \"F1\", OTFLAG = \"Y\" WHERE FORMREP <> \"F3\""});
  // With kFailOnError the key clash refuses the whole statement; with option 0 only the clashing
  // row is skipped, so just the F1 row gets "Y".
  EXPECT_DB_ERROR(q.Execute(db::kFailOnError), "PTR");
  EXPECT_EQ(Column("SELECT * FROM PTR", "OTFLAG"), (Texts{"", "", ""}));  // nothing changed
  Set({"UPDATE PTR SET FORMREP = \"F1\", OTFLAG = \"Y\" WHERE FORMREP <> \"F3\""});
  q.Execute(0);
  EXPECT_EQ(Column("SELECT * FROM PTR", "OTFLAG"), (Texts{"Y", "", ""}));  // (U1, F2) would repeat a key
  // "TOO LONG" is wider than OTFLAG's one character, so option 0 skips every row and reports 0.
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
  // GROUP, ORDER and SET are reserved words used as names, and the statement is split by CRLF. The
  // order by GROUP then LINE is A9 (A,9), B1 (B,1), B2 (B,2), F1 (G,1).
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
  // Each refusal must quote the part of the statement it could not take.
  for (const auto& [statement, word] : refused) {
    Set({statement});
    EXPECT_DB_ERROR(q.Open(), "Statement refused", word);
  }
  // Open takes only selects and Execute only action statements; either refusal quotes the whole
  // statement.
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
  // DATA.MDB's PTR holds only (U1,F1), which the new file already has, so no row is copied.
  Set({("INSERT INTO PTR IN \"" + file + "\"").c_str(), "SELECT PTR.* FROM PTR"});
  q.Execute(0);
  EXPECT_EQ(q.RowsAffected(), 0);  // (U1, F1) is the template's key already
  Set({("INSERT INTO [ORDER] IN \"" + file + "\"").c_str(), "SELECT [ORDER].* FROM [ORDER]"});
  q.Execute(0);
  EXPECT_EQ(q.RowsAffected(), 2);

  // OLD2's PTR has no REQUIRED fields, but the target's PASSWORD is, so its NULL-password row is
  // skipped and 2 of 3 are copied.
  db::TDAODatabase old2;
  OpenDb(old2, dir.File("OLD2.MDB"));
  db::TDAOQuery copy;
  copy.SetDatabase(&old2);
  copy.SQL().Add("INSERT INTO PTR IN \"" + file + "\"");
  copy.SQL().Add("SELECT PTR.* FROM PTR");
  copy.Execute(0);
  EXPECT_EQ(copy.RowsAffected(), 2);  // the row without PASSWORD is skipped
  Texts rows;
  // `after` was opened before the copies and still reads the rows they added; copied rows get
  // COND1 from its default "N" because the sources lack that field.
  for (after.First(); !after.Eof(); after.Next())
    rows.push_back(after.FieldByName("PASSWORD").AsString() + after.FieldByName("FORMREP").AsString() +
                   after.FieldByName("COND1").AsString());
  EXPECT_EQ(rows, (Texts{"U1F1N", "U1F2N", "U2F1N"}));

  // Refused: the target table lacks a column of the source; and a file name is only a file name.
  Set({("INSERT INTO GLTR IN \"" + file + "\"").c_str(), "SELECT GLTR.* FROM GLTR"});
  EXPECT_DB_ERROR(q.Execute(0), "Statement refused", "GLTR");
  Set({("INSERT INTO INVMST IN \"" + file + "\"").c_str(), "SELECT INVMST.* FROM INVMST"});
  EXPECT_DB_ERROR(q.Execute(0), "PRNREMARK");
  // The quoted name, with its doubled quote and statement text inside, is taken whole as the name
  // of a file that does not exist, and INVMST keeps its five rows.
  Set({"INSERT INTO INVMST IN \"x\"\"; DROP TABLE INVMST; --.MDB\" SELECT INVMST.* FROM INVMST"});
  EXPECT_DB_ERROR(q.Execute(0), "does not exist");
  EXPECT_EQ(Column("SELECT * FROM INVMST", "ID").size(), 5u);
}
