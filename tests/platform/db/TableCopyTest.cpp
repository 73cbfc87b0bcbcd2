// INSERT INTO T IN "file" SELECT T.* FROM T between tables whose columns move unchanged (the
// engine copies the rows itself) and tables whose values must be converted or checked (row by
// row): both ways keep the same rows, in the same order, and refuse the same ones.
#include "platform/db/DAODatabase.h"
#include "platform/db/DAOQuery.h"
#include "platform/db/DAOTable.h"
#include "platform/db/SqlTranslator.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "TestDb.h"

namespace {

// This layout serves both as the old file's DOCS table and as a target layout, and target cases
// append ROW lines to it to preload template rows.
const char* kSameDocs = R"(
TABLE DOCS
FIELD DOCNO TEXT 10 REQUIRED
FIELD NAME TEXT 20
FIELD AMOUNT CURRENCY
FIELD LINE BYTE
INDEX PRIMARYKEY PRIMARY ON DOCNO
INDEX NAME ON NAME
)";

// DOCS in the source order D3, D1, D9, D2; PAIR covered by its primary key, in no key order.
const std::string kOld = std::string(kSameDocs) + R"(ROW "D3", "สาม", 3.5, 3
ROW "D1", "หนึ่ง", 1, 1
ROW "D9", "ชื่อที่ยาวกว่าสิบตัว", NULL, NULL
ROW "D2", NULL, 2, 255
TABLE PAIR
FIELD A TEXT 5
FIELD B TEXT 5
INDEX PRIMARYKEY PRIMARY ON A, B
ROW "b", "1"
ROW "a", "2"
ROW "c", "0"
)";

using Rows = std::vector<std::string>;

// Each test gets a fresh OLD.MDB opened exclusively, with the copy query bound to it. NEW.MDB is
// built on the first Copy and kept for later copies until a test deletes it.
class TableCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildDb(dir.File("OLD.MDB"), kOld);
    OpenDb(old, dir.File("OLD.MDB"), true);
    copy.SetDatabase(&old);
  }
  // Copies TABLE of the old file into a new file of SCHEMA; returns the rows copied.
  std::int64_t Copy(const std::string& schema, const char* table, int options = 0) {
    // The target is built only when absent, so a second Copy in the same test adds to the rows the
    // first one left instead of starting over.
    if (!rtl::FileExists(dir.File("NEW.MDB"))) BuildDb(dir.File("NEW.MDB"), schema);
    copy.SQL().Clear();
    // The path goes through FromUtf8 because the SQL text is in the component's own encoding, and
    // it is wrapped in double quotes.
    copy.SQL().Add(std::string("INSERT INTO ") + table + " IN \"" + rtl::FromUtf8(dir.File("NEW.MDB")) + "\"");
    copy.SQL().Add(std::string("SELECT ") + table + ".* FROM " + table);
    // options is 0 or db::kFailOnError in these tests, and RowsAffected counts only the rows that
    // reached the target.
    copy.Execute(options);
    return copy.RowsAffected();
  }
  // The rows of TABLE in the new file in their stored order, fields joined by "|".
  Rows Read(const char* table) {
    // A separate component opens NEW.MDB on its own connection, so the rows are read as the copy
    // left them in the file.
    db::TDAODatabase d;
    OpenDb(d, dir.File("NEW.MDB"));
    db::TDAOTable t;
    OpenTable(t, d, table);
    Rows rows;
    for (t.First(); !t.Eof(); t.Next()) {
      std::string row;
      // ToUtf8 lets Thai values compare with the UTF-8 literals, and a NULL gives an empty part,
      // so D9 with a null AMOUNT and LINE reads as the name followed by "||".
      for (int i = 0; i < t.FieldCount(); ++i) row += (i ? "|" : "") + rtl::ToUtf8(t.Fields(i).AsString());
      rows.push_back(row);
    }
    return rows;
  }
  TempFolder dir;
  db::TDAODatabase old;
  db::TDAOQuery copy;
};

}  // namespace

TEST_F(TableCopy, RowsMovedWholeOrConvertedComeOutTheSame) {
  struct Case {
    const char* what;
    std::string schema;
    // This is the count RowsAffected must report, which leaves out rows that were refused or
    // skipped.
    std::int64_t copied;
    // These are the target rows in stored order, with template rows ahead of the copied ones.
    Rows rows;
  } cases[] = {
      {"same layout, empty", kSameDocs, 4,
       {"D3|สาม|3.5|3", "D1|หนึ่ง|1|1", "D9|ชื่อที่ยาวกว่าสิบตัว||", "D2||2|255"}},
      {"same layout, a template row with a key of the old rows", std::string(kSameDocs) + "ROW \"D1\", \"แม่แบบ\", 0, 0\n",
       3, {"D1|แม่แบบ|0|0", "D3|สาม|3.5|3", "D9|ชื่อที่ยาวกว่าสิบตัว||", "D2||2|255"}},
      {"wider columns, other order, a column of its own with a default",
       "TABLE DOCS\nFIELD NOTE TEXT 4 DEFAULT \"ใหม่\"\nFIELD LINE LONG\nFIELD AMOUNT CURRENCY\nFIELD NAME TEXT 40\n"
       "FIELD DOCNO TEXT 12 REQUIRED\nINDEX PRIMARYKEY PRIMARY ON DOCNO\n",
       4, {"ใหม่|3|3.5|สาม|D3", "ใหม่|1|1|หนึ่ง|D1", "ใหม่|||ชื่อที่ยาวกว่าสิบตัว|D9", "ใหม่|255|2||D2"}},
      {"a narrower text: a longer value is cut to the width", "TABLE DOCS\nFIELD DOCNO TEXT 10\nFIELD NAME TEXT 10\n"
       "FIELD AMOUNT CURRENCY\nFIELD LINE BYTE\n",
       4, {"D3|สาม|3.5|3", "D1|หนึ่ง|1|1", "D9|ชื่อที่ยาว||", "D2||2|255"}},
      {"kinds that cannot take some values: those fields are left empty, the rows kept",
       "TABLE DOCS\nFIELD DOCNO TEXT 10\nFIELD NAME LONG\nFIELD AMOUNT BYTE\nFIELD LINE BOOLEAN\n",
       4, {"D3||4|True", "D1||1|True", "D9|||", "D2||2|True"}},
      {"other kinds: the values are converted", "TABLE DOCS\nFIELD DOCNO TEXT 10\nFIELD NAME TEXT 20\n"
       "FIELD AMOUNT DOUBLE\nFIELD LINE TEXT 3\n",
       4, {"D3|สาม|3.5|3", "D1|หนึ่ง|1|1", "D9|ชื่อที่ยาวกว่าสิบตัว||", "D2||2|255"}},
      {"a wider number, a unique index of its own: the row repeating a template key is skipped",
       "TABLE DOCS\nFIELD DOCNO TEXT 10\n"
       "FIELD NAME TEXT 20\nFIELD AMOUNT CURRENCY\nFIELD LINE INTEGER\nINDEX LINE UNIQUE ON LINE\nROW \"T\", NULL, 0, 1\n",
       3, {"T||0|1", "D3|สาม|3.5|3", "D9|ชื่อที่ยาวกว่าสิบตัว||", "D2||2|255"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Copy(c.schema, "DOCS"), c.copied);
    Rows expected;
    for (const std::string& r : c.rows) expected.push_back(r);
    EXPECT_EQ(Read("DOCS"), expected);
    // Deleting the file makes the next case's Copy build the target from its own layout.
    ASSERT_TRUE(rtl::DeleteFile(dir.File("NEW.MDB")));
  }
}

// The source order is b, a, c. A primary key over both columns covers every column, yet the copy
// must keep that order rather than the key order a, b, c.
TEST_F(TableCopy, AKeyCoveringEveryColumnDoesNotReorderTheRows) {
  EXPECT_EQ(Copy("TABLE PAIR\nFIELD A TEXT 5\nFIELD B TEXT 5\nINDEX PRIMARYKEY PRIMARY ON A, B\n", "PAIR"), 3);
  EXPECT_EQ(Read("PAIR"), (Rows{"b|1", "a|2", "c|0"}));
}

// The template D1 makes the old D1, the second source row, fail with a UNIQUE message. D3, copied
// before it, stays in the target. This holds both for the unchanged layout and for the narrower
// NAME, which is copied row by row.
TEST_F(TableCopy, FailOnErrorStopsAtTheFirstRefusedRowKeepingTheRowsBefore) {
  const std::string narrower = "TABLE DOCS\nFIELD DOCNO TEXT 10 REQUIRED\nFIELD NAME TEXT 12\nFIELD AMOUNT CURRENCY\n"
                               "FIELD LINE BYTE\nINDEX PRIMARYKEY PRIMARY ON DOCNO\n";
  for (const std::string& layout : {std::string(kSameDocs), narrower}) {
    EXPECT_DB_ERROR(Copy(layout + "ROW \"D1\", \"แม่แบบ\", 0, 0\n", "DOCS", db::kFailOnError),
                    "a row is refused by table DOCS", "UNIQUE");
    EXPECT_EQ(Read("DOCS"), (Rows{"D1|แม่แบบ|0|0", "D3|สาม|3.5|3"}));
    ASSERT_TRUE(rtl::DeleteFile(dir.File("NEW.MDB")));
  }
  // The row path names the field that cannot take a value.
  EXPECT_DB_ERROR(Copy(narrower, "DOCS", db::kFailOnError), "longer than field NAME");
}

// A row posted on the old file just before the copy must be seen by the query running on that same
// database component.
TEST_F(TableCopy, RowsJustPostedInTheOldFileAreCopied) {
  db::TDAOTable t;
  OpenTable(t, old, "DOCS");
  t.Append();
  t.FieldByName("DOCNO").SetAsString("D7");
  t.Post();
  EXPECT_EQ(Copy(kSameDocs, "DOCS"), 5);
  // D7 comes last, with NAME, AMOUNT and LINE null.
  EXPECT_EQ(Read("DOCS").back(), "D7|||");
  // Copied again into the same file: every row repeats a key.
  EXPECT_EQ(Copy(kSameDocs, "DOCS"), 0);
}

// The target is opened by a second component first. Its own UPDATE then writes a 37-character NAME
// into a 20-wide column, is refused for every copied row and changes nothing, and RowsAffected
// stays 0 without an exception.
TEST_F(TableCopy, TheTargetChecksItsColumnsAgainAfterACopy) {
  BuildDb(dir.File("NEW.MDB"), kSameDocs);
  db::TDAODatabase target;
  OpenDb(target, dir.File("NEW.MDB"), true);
  EXPECT_EQ(Copy(kSameDocs, "DOCS"), 4);
  db::TDAOQuery update;
  update.SetDatabase(&target);
  update.SQL().Add("UPDATE DOCS SET NAME = \"a text of more than twenty characters\"");
  update.Execute(0);
  EXPECT_EQ(update.RowsAffected(), 0);
}

// The source numbers are 3 and 7. Whether or not a template row numbered 1 is present, the next
// autonumber posted in the target must be 8, one past the highest copied value rather than past
// the row count.
TEST_F(TableCopy, AutoNumbersGoOnAfterTheCopiedOnes) {
  const std::string counter = "TABLE COUNTER\nFIELD NO AUTONUMBER\nFIELD NAME TEXT 10\n";
  BuildDb(dir.File("OLD2.MDB"), counter + "ROW 3, \"C\"\nROW 7, \"G\"\n");
  db::TDAODatabase old2;
  OpenDb(old2, dir.File("OLD2.MDB"));
  // The copy query is rebound to OLD2 for this test, and OLD.MDB stays open from SetUp.
  copy.SetDatabase(&old2);
  for (const std::string& layout : {counter, counter + "ROW 1, \"T\"\n"}) {
    SCOPED_TRACE(layout);
    Copy(layout, "COUNTER");
    {
      db::TDAODatabase d;
      OpenDb(d, dir.File("NEW.MDB"));
      db::TDAOTable t;
      OpenTable(t, d, "COUNTER");
      t.Append();
      t.FieldByName("NAME").SetAsString("N");
      t.Post();
    }
    EXPECT_EQ(Read("COUNTER").back(), "8|N");
    ASSERT_TRUE(rtl::DeleteFile(dir.File("NEW.MDB")));
  }
}
