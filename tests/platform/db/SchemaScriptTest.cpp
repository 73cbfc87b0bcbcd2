/*
 * Checks the schema script reader and the build step that turns a parsed script into a database
 * file. ParseSchema yields one entry per table, each holding a definition (name, columns, indexes)
 * and the rows to insert, and BuildDb hands that list to BuildDatabase. Mistakes in the script
 * surface as EConvertError naming the script line. Problems found while building surface as
 * EDatabaseError naming the file, and a failed build leaves no file behind. The last test runs the
 * command-line tool itself and reads its output back through the sqlite3 shell.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "TestDb.h"

// Square brackets let a table name hold a space, and the brackets are not part of the stored name,
// as the name check below shows.
TEST(SchemaScript, ReadsTablesFieldsIndexesAndRows) {
  // The blank first line and the # line add no table or column, so the one TABLE gives exactly one
  // entry with five fields.
  const auto tables = mdbbuild::ParseSchema(R"(
# a comment
TABLE [MY TABLE]
FIELD ID AUTONUMBER
FIELD NAME TEXT 20 REQUIRED DEFAULT "ไม่มี"
FIELD RATE DOUBLE DEFAULT -1.5
FIELD OK BOOLEAN DEFAULT TRUE
FIELD AT DATETIME
INDEX BYNAME UNIQUE ON NAME, RATE
ROW NULL, "a ""b""", 2, FALSE, #2002-03-15 10:30#
)");
  ASSERT_EQ(tables.size(), 1u);
  const db::TTableDef& t = tables[0].def;
  EXPECT_EQ(t.name, "MY TABLE");
  ASSERT_EQ(t.columns.size(), 5u);
  EXPECT_EQ(t.columns[1].width, 20);
  EXPECT_TRUE(t.columns[1].required);
  // The TEXT default is compared in the form rtl::T gives the Thai literal, not as the UTF-8 bytes
  // of the source.
  EXPECT_EQ(std::get<rtl::AnsiString>(t.columns[1].defaultValue), rtl::T("ไม่มี"));
  EXPECT_EQ(std::get<double>(t.columns[2].defaultValue), -1.5);
  // A BOOLEAN default of TRUE is held in the variant as the integer 1, not as a bool.
  EXPECT_EQ(std::get<std::int64_t>(t.columns[3].defaultValue), 1);
  ASSERT_EQ(t.indexes.size(), 1u);
  EXPECT_TRUE(t.indexes[0].unique);
  EXPECT_EQ(t.indexes[0].columns, (std::vector<rtl::AnsiString>{"NAME", "RATE"}));
  // A doubled quote inside a quoted value stands for one quote, so the second value of the first
  // row, written as "a ""b""", reads back as a "b".
  EXPECT_EQ(tables[0].rows[0][1].text, "a \"b\"");
}

TEST(SchemaScript, MistakesNameTheirLine) {
  const std::vector<std::pair<const char*, const char*>> bad = {
      {"FIELD A TEXT 5", "line 1"},
      {"TABLE T\nFIELD A WIDE", "line 2"},
      {"TABLE T\nFIELD A LONG DEFAULT \"x\"", "line 2"},
      {"TABLE T\nFIELD A LONG\nROW 1, 2", "line 3"},
      {"TABLE T\nFIELD A DATETIME\nROW #2002-13-01#", "line 3"},
  };
  for (const auto& [text, where] : bad) {
    // Every script goes through the same assertion, so the trace names which one failed.
    SCOPED_TRACE(text);
    EXPECT_ERROR(mdbbuild::ParseSchema(text), rtl::EConvertError, where);
  }
}

// Both tables get an index called DOCNO, and each must open with it, so an index name only has to
// be unique within its table.
TEST(SchemaScript, SameIndexNameInManyTablesAndNoFileLeftOnFailure) {
  TempFolder dir;
  BuildDb(dir.File("T.MDB"), R"(
TABLE APTR
FIELD DOCNO TEXT 10
INDEX DOCNO ON DOCNO
TABLE ARDISC
FIELD DOCNO TEXT 10
INDEX DOCNO ON DOCNO
)");
  db::TDAODatabase d;
  OpenDb(d, dir.File("T.MDB"));
  for (const char* name : {"APTR", "ARDISC"}) {
    db::TDAOTable t;
    EXPECT_NO_THROW(OpenTable(t, d, name, "DOCNO"));
  }
  // Building onto a path that already holds a file is refused rather than overwriting it.
  EXPECT_ERROR(BuildDb(dir.File("T.MDB"), "TABLE X\nFIELD A LONG"), rtl::EDatabaseError,
               "Database " + dir.File("T.MDB") + ": the file exists already");
  // An index that names a column the table lacks fails the build, and the partly written U.MDB
  // must not stay on disk.
  EXPECT_ERROR(BuildDb(dir.File("U.MDB"), "TABLE X\nFIELD A LONG\nINDEX I ON B"), rtl::EDatabaseError,
               "Database " + dir.File("U.MDB") + ": index I of table X names a missing column B");
  EXPECT_FALSE(rtl::FileExists(dir.File("U.MDB")));
  // A NULL in a REQUIRED text field is refused only when the rows are written, and the message
  // names the table and the field.
  EXPECT_ERROR(BuildDb(dir.File("V.MDB"), "TABLE X\nFIELD A TEXT 5 REQUIRED\nROW NULL"), rtl::EDatabaseError,
               "table X of database " + dir.File("V.MDB") + ": field A needs a value");
}

// The tool at MDBBUILD_EXE is run twice on the same output path: the first run must succeed, and
// the second must exit non-zero because the file now exists (its stderr is discarded).
TEST(SchemaScript, TheToolBuildsAFileThatSqliteShowsAsText) {
  TempFolder dir;
  std::ofstream(dir.File("schema.txt")) << "TABLE ARMST\nFIELD ACCID TEXT 10\nFIELD COMP TEXT 60\n"
                                           "ROW \"A001\", \"บริษัท ทดสอบ จำกัด\"\n";
  const std::string out = dir.File("OUT.MDB");
  ASSERT_EQ(std::system((std::string(MDBBUILD_EXE) + " " + dir.File("schema.txt") + " " + out).c_str()), 0);
  EXPECT_NE(std::system((std::string(MDBBUILD_EXE) + " " + dir.File("schema.txt") + " " + out + " 2>/dev/null").c_str()), 0);
  // Without a sqlite3 shell on the path, the remaining checks are skipped rather than failed.
  if (std::system("command -v sqlite3 >/dev/null") != 0) GTEST_SKIP() << "no sqlite3 command";
  FILE* p = ::popen(("sqlite3 " + out + " 'SELECT COMP FROM ARMST'").c_str(), "r");
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, p), nullptr);
  ::pclose(p);
  // The plain shell must print the company name as the same UTF-8 text written in the source,
  // followed by the shell's newline, so the text column is readable without this library.
  EXPECT_STREQ(line, "บริษัท ทดสอบ จำกัด\n");
}
