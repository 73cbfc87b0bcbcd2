// The steps the upgrade takes with one company database, on bare names in the working folder:
// move aside, copy the template, open both exclusively, copy every shared table with one
// statement each, disconnect, delete the old file and compact through COMP.MDB.
#include <filesystem>

#include "platform/db/DAOQuery.h"
#include "platform/db/DBEngine.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "TestDb.h"

namespace {

// The old company database. Its table names differ in case from the template's (Armst, order,
// adjcode1). It holds a row whose key T001 is also in the template. GONE exists only here, so it
// is never copied.
const char* kOld = R"(
TABLE Armst
FIELD ACCID TEXT 10
FIELD COMP TEXT 60
ROW "A001", "ลูกค้าเก่า"
ROW "T001", "ซ้ำกับแม่แบบ"
TABLE order
FIELD DOCNO TEXT 10
ROW "SO1"
TABLE adjcode1
FIELD CODE TEXT 5
ROW "OLD"
TABLE GONE
FIELD X LONG
ROW 1
)";

// The template. ARMST gains CREDIT with default 0 and a primary key on ACCID, ADJCODE1 already
// holds a row of its own, and FRESH exists only here.
const char* kTemplate = R"(
TABLE ARMST
FIELD ACCID TEXT 10
FIELD COMP TEXT 60
FIELD CREDIT CURRENCY DEFAULT 0
INDEX PRIMARYKEY PRIMARY ON ACCID
ROW "T001", "แม่แบบ", 0
TABLE ORDER
FIELD DOCNO TEXT 10
TABLE ADJCODE1
FIELD CODE TEXT 5
ROW "NEW"
TABLE FRESH
FIELD Y LONG
)";

// Reads one field of every row as a string, in the order the opened table yields them.
std::vector<std::string> Rows(db::TDAODatabase& d, const char* table, const char* field) {
  db::TDAOTable t;
  OpenTable(t, d, table);
  std::vector<std::string> out;
  for (; !t.Eof(); t.Next()) out.push_back(t.FieldByName(field).AsString());
  return out;
}

}  // namespace

TEST(UpgradeFlow, OneCompanyDatabase) {
  TempFolder dir;
  const rtl::AnsiString saved = rtl::GetCurrentDir();
  // Every step below uses bare file names, so the working folder is switched to the temporary one
  // and switched back at the end.
  ASSERT_TRUE(rtl::SetCurrentDir(dir.Path()));
  BuildDb(dir.File("DATA2002.MDB"), kOld);
  std::filesystem::create_directory(dir.File("STDDB"));
  BuildDb(dir.File("STDDB/BLANK.MDB"), kTemplate);

  // The old file is moved aside under 0OLD.MDB first, so that the template's copy can take its
  // name.
  ASSERT_TRUE(rtl::RenameFile("DATA2002.MDB", "0OLD.MDB"));
  std::filesystem::copy_file(dir.File("STDDB/BLANK.MDB"), dir.File("DATA2002.MDB"));
  {
    db::TDAODatabase old, fresh;
    old.SetExclusive(true);
    old.SetDatabaseName("0OLD.MDB");
    old.Open();
    fresh.SetExclusive(true);
    fresh.SetDatabaseName("DATA2002.MDB");
    fresh.Open();
    rtl::TStringList stdTables, oldTables;
    fresh.GetTableNames(stdTables);
    old.GetTableNames(oldTables);
    EXPECT_EQ(oldTables.Count(), 4);
    db::TDAOQuery copy;
    copy.SetDatabase(&old);
    for (int i = 0; i < oldTables.Count(); ++i) {
      rtl::AnsiString t = oldTables[i];
      // A table is copied only when the template also has it. Armst matches ARMST regardless of
      // case, as the expectations show. ADJCODE1 keeps the template's rows. Of the four old
      // tables, Armst and order are copied; adjcode1 and GONE are skipped.
      if (stdTables.IndexOf(t) < 0 || rtl::SameText(t, "ADJCODE1")) continue;
      // ORDER is a reserved word in SQL, so its name is bracketed.
      if (rtl::SameText(t, "ORDER")) t = "[" + t + "]";
      copy.SQL().Clear();
      // The statement runs on the old database and inserts into the file named after IN.
      copy.SQL().Add("INSERT INTO " + t + " IN \"DATA2002.MDB\"");
      copy.SQL().Add("SELECT " + t + ".* FROM " + t);
      copy.Execute(0);
    }
    // The old T001 clashes with the template's primary key, and only A001 arrives beside the
    // template's row.
    EXPECT_EQ(Rows(fresh, "ARMST", "COMP"), (std::vector<std::string>{rtl::T("แม่แบบ"), rtl::T("ลูกค้าเก่า")}));
    // The copied row has no CREDIT of its own, so it takes the field's default 0.
    EXPECT_EQ(Rows(fresh, "ARMST", "CREDIT"), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(Rows(fresh, "ORDER", "DOCNO"), (std::vector<std::string>{"SO1"}));
    EXPECT_EQ(Rows(fresh, "ADJCODE1", "CODE"), (std::vector<std::string>{"NEW"}));
    // The rename fails while the connection still holds the file exclusively.
    EXPECT_FALSE(rtl::RenameFile("DATA2002.MDB", "COMP.MDB"));  // still open
  }
  // The block above has closed both connections, so the old file can now be deleted.
  EXPECT_TRUE(rtl::DeleteFile("0OLD.MDB"));
  ASSERT_TRUE(rtl::RenameFile("DATA2002.MDB", "COMP.MDB"));
  // Compaction reads the renamed COMP.MDB and writes the compacted copy back under the company's
  // name.
  db::TDBEngine::Instance().CompactDatabase("COMP.MDB", "DATA2002.MDB", "", 0, "");
  EXPECT_TRUE(rtl::DeleteFile("COMP.MDB"));
  db::TDAODatabase result;
  result.SetDatabaseName("DATA2002");
  result.Open();
  // The template's row still comes first, ahead of the copied one.
  EXPECT_EQ(Rows(result, "ARMST", "ACCID"), (std::vector<std::string>{"T001", "A001"}));
  result.Close();
  rtl::SetCurrentDir(saved);
}
