// Rebuild of one company database on the template.
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UntypedFile.h"
#include "UpgradeFolder.h"

namespace {

// Old: a table in other letter case, ORDER, ADJCODE1 with its own rows, a table the
// template dropped. Template: a new column, a key one old row repeats, a new table.
const char* kOld = R"(
TABLE Armst
FIELD ACCID TEXT 10
FIELD COMP TEXT 60
ROW "A001", "ลูกค้าเก่า"
ROW "T001", "ซ้ำกับแม่แบบ"
ROW "A002", "ลูกค้าใหม่"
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

// This template meets each rule of the rebuild. ARMST gains CREDITLIM and a primary key, and its
// T001 row clashes with an old row. ORDER is empty, ADJCODE1 has its own row, and FRESH exists
// only here. CHANGED holds types that differ from the old file and a required NEED.
const char* kTemplateExtra = R"(
TABLE ARMST
FIELD ACCID TEXT 10
FIELD COMP TEXT 60
FIELD CREDITLIM CURRENCY DEFAULT 0
INDEX PRIMARYKEY PRIMARY ON ACCID
ROW "T001", "แม่แบบ", 0
TABLE ORDER
FIELD DOCNO TEXT 10
TABLE ADJCODE1
FIELD CODE TEXT 5
ROW "NEW"
TABLE FRESH
FIELD Y LONG
ROW 7
TABLE CHANGED
FIELD ID TEXT 5
FIELD NOTE TEXT 10
FIELD QTY LONG
FIELD DAYS INTEGER
FIELD SINCE DATETIME
FIELD NEED LONG REQUIRED
INDEX PRIMARYKEY PRIMARY ON ID
ROW "T1", "template", 1, 1, NULL, 9
)";

class UpgradeDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.BuildTemplate(kTemplateExtra);
    folder.BuildConfig();
  }
  // The menu database is opened and its table attached and opened before UpgradeDatabase. The
  // result is kept for each test to check.
  void Run(const std::string& company) {
    run.CONFIGDB.SetDatabaseName("CONFIG.MDB");
    run.CONFIGDB.Open();
    run.CONFIG.SetDatabase(&run.CONFIGDB);
    run.CONFIG.Open();
    result = run.UpgradeDatabase(rtl::FromUtf8(company));
  }
  DataFolder folder;
  RecordingRun run;
  bool result = false;
};

}  // namespace

// The copy statement is two lines: an INSERT naming the target file and a SELECT of all fields.
// The table name keeps the letter case the old file uses, ORDER is bracketed, and a quote in the
// file name is doubled. For example, A" B.MDB is written as "A"" B.MDB".
TEST(CopyStatementText, NamesTheTableAsTheOldDatabaseWritesIt) {
  struct Case {
    const char* table;
    const char* file;
    const char* line1;
    const char* line2;
  } cases[] = {
      {"ARMST", "DATA2002.MDB", "INSERT INTO ARMST IN \"DATA2002.MDB\"", "SELECT ARMST.* FROM ARMST"},
      {"Armst", "C:\\ORVWIN\\DATA\\A.MDB", "INSERT INTO Armst IN \"C:\\ORVWIN\\DATA\\A.MDB\"", "SELECT Armst.* FROM Armst"},
      {"order", "X.MDB", "INSERT INTO [order] IN \"X.MDB\"", "SELECT [order].* FROM [order]"},
      // A quote in the file name stays inside the text.
      {"GLTR", "A\" B.MDB", "INSERT INTO GLTR IN \"A\"\" B.MDB\"", "SELECT GLTR.* FROM GLTR"},
  };
  for (const Case& c : cases) {
    const rtl::TStringList lines = CopyStatement(c.table, c.file);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[0], c.line1);
    EXPECT_EQ(lines[1], c.line2);
  }
}

// A bare file name is taken in the working folder. The old Armst T001 row is refused because the
// template's key already holds it, while A001 and A002 follow the template row. ORDER takes the
// old SO1, but ADJCODE1 keeps only the template's NEW. FRESH comes from the template, GONE is
// dropped, and nothing is reported.
TEST_F(UpgradeDatabase, BareNameRebuildsOnTheTemplateInTheWorkingFolder) {
  folder.Build("DATA2002.MDB", kOld);
  Run("DATA2002.MDB");
  ASSERT_TRUE(result);
  const std::string file = folder.File("DATA2002.MDB");
  // Template rows first, then the old rows the key lets in.
  EXPECT_EQ(Column(file, "ARMST", "ACCID"), (Texts{"T001", "A001", "A002"}));
  EXPECT_EQ(Column(file, "ARMST", "COMP"), (Texts{rtl::T("แม่แบบ"), rtl::T("ลูกค้าเก่า"), rtl::T("ลูกค้าใหม่")}));
  EXPECT_EQ(Column(file, "ARMST", "CREDITLIM"), (Texts{"0", "0", "0"}));
  EXPECT_EQ(Column(file, "ORDER", "DOCNO"), (Texts{"SO1"}));
  EXPECT_EQ(Column(file, "ADJCODE1", "CODE"), (Texts{"NEW"}));
  EXPECT_EQ(Column(file, "FRESH", "Y"), (Texts{"7"}));
  EXPECT_ERROR(Column(file, "GONE", "X"), rtl::EDatabaseError, "table GONE of database " + file + ": does not exist in the database");
  EXPECT_FALSE(folder.Has("0OLD.MDB"));
  EXPECT_FALSE(folder.Has("COMP.MDB"));
  EXPECT_TRUE(run.messages.empty());
  EXPECT_EQ(run.label2, "DATA2002.MDB");
  // Each old table's name is shown while it is copied; the bar ends full.
  for (const char* t : {"Armst", "GONE", "adjcode1", "order"})
    EXPECT_NE(std::find(run.statuses.begin(), run.statuses.end(), t), run.statuses.end()) << t;
  EXPECT_EQ(run.max, 6);
  EXPECT_EQ(run.position, 6);
  EXPECT_FALSE(run.busy);
}

// Only two old rows are refused: A3, because its required NEED of "x" is no number, and T1,
// because its key is the template's. In A1 the note is cut to 10 characters, while "abc" as QTY,
// 100000 as DAYS and "soon" as SINCE become empty. In A2, "31/03/02" becomes the date 31 March
// 2002.
TEST_F(UpgradeDatabase, ValuesTheTemplatesChangedColumnsCannotTakeLeaveTheirFieldEmptyNotTheRowOut) {
  // The template made a memo a text of 10, texts numbers and a date, a long integer an
  // integer; NEED a required long integer.
  folder.Build("DATA2002.MDB", R"(
TABLE CHANGED
FIELD ID TEXT 5
FIELD NOTE MEMO
FIELD QTY TEXT 10
FIELD DAYS LONG
FIELD SINCE TEXT 10
FIELD NEED TEXT 5
ROW "A1", "a note longer than ten", "abc", 100000, "soon", "1"
ROW "A2", "short", "12", 5, "31/03/02", "2"
ROW "A3", "no need", "1", 1, NULL, "x"
ROW "T1", "same key", "1", 1, NULL, "3"
ROW "A4", NULL, NULL, NULL, NULL, "4"
)");
  Run("DATA2002.MDB");
  ASSERT_TRUE(result);
  const std::string file = folder.File("DATA2002.MDB");
  // Refused only for the key the template holds and for the required value left empty.
  EXPECT_EQ(Column(file, "CHANGED", "ID"), (Texts{"T1", "A1", "A2", "A4"}));
  EXPECT_EQ(Column(file, "CHANGED", "NOTE"), (Texts{"template", "a note lon", "short", ""}));
  EXPECT_EQ(Column(file, "CHANGED", "QTY"), (Texts{"1", "", "12", ""}));
  EXPECT_EQ(Column(file, "CHANGED", "DAYS"), (Texts{"1", "", "5", ""}));
  EXPECT_EQ(Column(file, "CHANGED", "SINCE"), (Texts{"", "", rtl::DateToStr(rtl::EncodeDate(2002, 3, 31)), ""}));
  EXPECT_EQ(Column(file, "CHANGED", "NEED"), (Texts{"9", "1", "2", "4"}));
  EXPECT_TRUE(run.messages.empty());
}

// With a full path, the old copy is made in the company file's own folder rather than the working
// folder. It is removed after success, like the compaction file.
TEST_F(UpgradeDatabase, FullPathKeepsTheOldCopyBesideTheCompanyFile) {
  std::filesystem::create_directory(folder.File("DATA"));
  folder.Build("DATA/A.MDB", kOld);
  Run(folder.File("DATA/A.MDB"));
  ASSERT_TRUE(result);
  EXPECT_EQ(Column(folder.File("DATA/A.MDB"), "ARMST", "ACCID"), (Texts{"T001", "A001", "A002"}));
  EXPECT_FALSE(folder.Has("DATA/0OLD.MDB"));
  EXPECT_FALSE(folder.Has("COMP.MDB"));
}

// A left-over 0OLD.MDB makes the rename fail before anything is written. The run reports it,
// returns false and closes, and both files stay byte for byte as they were.
TEST_F(UpgradeDatabase, LeftoverOldCopyStopsTheRunWithBothFilesUntouched) {
  folder.Build("DATA2002.MDB", kOld);
  folder.Build("0OLD.MDB", "TABLE ONLYCOPY\nFIELD X LONG\nROW 5\n");
  const std::string company = FileBytes(folder.File("DATA2002.MDB")), old = FileBytes(folder.File("0OLD.MDB"));
  Run("DATA2002.MDB");
  EXPECT_FALSE(result);
  EXPECT_EQ(run.messages, (std::vector<rtl::AnsiString>{rtl::T("ไม่สามารถเปลี่ยนชื่อแฟ้มข้อมูล อาจจะมีผู้ใช้ใช้งานอยู่"),
                                                       rtl::T("UPGRADE ไม่สมบูรณ์")}));
  EXPECT_TRUE(run.closed);
  EXPECT_EQ(FileBytes(folder.File("DATA2002.MDB")), company);
  EXPECT_EQ(FileBytes(folder.File("0OLD.MDB")), old);
}

// A company file that does not exist gives false with two messages. Neither the file nor an old
// copy is created.
TEST_F(UpgradeDatabase, MissingCompanyFileCreatesNothing) {
  Run("NOSUCH.MDB");
  EXPECT_FALSE(result);
  EXPECT_EQ(run.messages.size(), 2u);
  EXPECT_FALSE(folder.Has("NOSUCH.MDB"));
  EXPECT_FALSE(folder.Has("0OLD.MDB"));
}

// The compaction step runs last. A COMP.MDB already present only skips the compaction: the rebuilt
// database stays upgraded and the earlier COMP.MDB is left as it was.
TEST_F(UpgradeDatabase, LeftoverCompactionFileLeavesTheDatabaseUpgradedNotCompacted) {
  folder.Build("DATA2002.MDB", kOld);
  folder.Build("COMP.MDB", "TABLE EARLIER\nFIELD X LONG\nROW 9\n");
  const std::string earlier = FileBytes(folder.File("COMP.MDB"));
  Run("DATA2002.MDB");
  ASSERT_TRUE(result);
  EXPECT_EQ(run.messages, (std::vector<rtl::AnsiString>{"Rename Error Can not Compact"}));
  EXPECT_EQ(Column(folder.File("DATA2002.MDB"), "ARMST", "ACCID"), (Texts{"T001", "A001", "A002"}));
  EXPECT_EQ(FileBytes(folder.File("COMP.MDB")), earlier);
  EXPECT_FALSE(folder.Has("0OLD.MDB"));
}

TEST_F(UpgradeDatabase, ColumnTheTemplateLacksEndsTheRunWithTheCompanyFileBack) {
  folder.Build("DATA2002.MDB", "TABLE ARMST\nFIELD ACCID TEXT 10\nFIELD MOBILE TEXT 20\nROW \"A001\", \"0812345678\"\n");
  const std::string company = FileBytes(folder.File("DATA2002.MDB"));
  EXPECT_ERROR(Run("DATA2002.MDB"), rtl::EDatabaseError, "Statement refused (table ARMST of file DATA2002.MDB has no field MOBILE)");
  EXPECT_FALSE(run.DB.Connected());
  EXPECT_FALSE(run.DBSTD.Connected());
  EXPECT_EQ(FileBytes(folder.File("DATA2002.MDB")), company);
  EXPECT_FALSE(folder.Has("0OLD.MDB"));
}

// Each case builds a folder of its own. The damage is reported under the name the file bears at
// that moment. The old table is read from the renamed copy 0OLD.MDB, and the template table from
// its copy, which already bears the company name.
TEST_F(UpgradeDatabase, DamagedPageEndsTheRunNamingItsFileAndPutsTheCompanyFileBack) {
  // The damage is met when the table is copied; the error names the file that holds it.
  const struct {
    const char* what;
    const char* damagedFile;
    const char* table;
    const char* named;
  } cases[] = {
      {"old table", "DATA2002.MDB", "order", "0OLD.MDB"},
      {"template table", "STDDB/BLANK.MDB", "ORDER", "DATA2002.MDB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolder here;
    here.BuildTemplate(kTemplateExtra);
    here.BuildConfig();
    here.Build("DATA2002.MDB", kOld);
    DamageFirstPageOf(here.File(c.damagedFile), c.table);
    const std::string old = FileBytes(here.File("DATA2002.MDB"));
    // The run is made per case so that its connections belong to that case's folder. They are
    // closed after the error, before the company file is compared.
    RecordingRun damagedRun;
    damagedRun.CONFIGDB.SetDatabaseName("CONFIG.MDB");
    damagedRun.CONFIGDB.Open();
    damagedRun.CONFIG.SetDatabase(&damagedRun.CONFIGDB);
    damagedRun.CONFIG.Open();
    EXPECT_DB_ERROR(damagedRun.UpgradeDatabase("DATA2002.MDB"), c.named, "damaged");
    damagedRun.DB.Close();
    damagedRun.DBSTD.Close();
    EXPECT_FALSE(std::filesystem::exists(here.File("0OLD.MDB")));
    EXPECT_EQ(FileBytes(here.File("DATA2002.MDB")), old);
  }
}

// Damage the copies and corrections never read (a table only the template has) is met by
// the compaction: the old file, kept until the compacted file is in place, comes back.
TEST_F(UpgradeDatabase, DamageTheCompactionMeetsPutsTheOldFileBack) {
  // FRESH exists only in the template and is never copied from the old file or corrected. Its
  // damage is therefore first met by the compaction, and the old file must come back with no
  // 0OLD.MDB or COMP.MDB left.
  folder.Build("DATA2002.MDB", kOld);
  DamageFirstPageOf(folder.File("STDDB/BLANK.MDB"), "FRESH");
  const std::string old = FileBytes(folder.File("DATA2002.MDB"));
  run.CONFIGDB.SetDatabaseName("CONFIG.MDB");
  run.CONFIGDB.Open();
  run.CONFIG.SetDatabase(&run.CONFIGDB);
  run.CONFIG.Open();
  EXPECT_DB_ERROR(run.UpgradeDatabase("DATA2002.MDB"), "Cannot compact", "damaged");
  EXPECT_EQ(FileBytes(folder.File("DATA2002.MDB")), old);
  EXPECT_FALSE(folder.Has("0OLD.MDB"));
  EXPECT_FALSE(folder.Has("COMP.MDB"));
}

TEST_F(UpgradeDatabase, TemplateCopyCutShortPutsTheCompanyFileBack) {
  folder.Build("DATA2002.MDB", kOld);
  const std::string company = FileBytes(folder.File("DATA2002.MDB"));
  std::size_t written = 0;
  rtl::TUntypedFile::SetWriteHookForTesting([&](std::size_t asked) {
    // The hook lets through at most 4096 bytes in all. A first request for 8192 bytes gets 4096,
    // and each later request gets 0, so the template copy is cut short.
    const std::size_t room = written >= 4096 ? 0 : std::min(asked, 4096 - written);
    written += room;
    return room;
  });
  run.CONFIGDB.SetDatabaseName("CONFIG.MDB");
  EXPECT_THROW(run.UpgradeDatabase("DATA2002.MDB"), rtl::EInOutError);
  // The hook is removed right after the failing run so that later writes in this process are not
  // cut short.
  rtl::TUntypedFile::SetWriteHookForTesting(nullptr);
  EXPECT_EQ(FileBytes(folder.File("DATA2002.MDB")), company);
  EXPECT_FALSE(folder.Has("0OLD.MDB"));
}

// A quote in the company file name must reach the copy statement doubled, so that the rebuild
// treats it as part of the name.
TEST_F(UpgradeDatabase, QuoteInTheCompanyFileNameIsOnlyAName) {
  folder.Build("A\" B.MDB", kOld);
  Run("A\" B.MDB");
  ASSERT_TRUE(result);
  EXPECT_EQ(Column(folder.File("A\" B.MDB"), "ARMST", "ACCID"), (Texts{"T001", "A001", "A002"}));
  EXPECT_FALSE(folder.Has("0OLD.MDB"));
}
