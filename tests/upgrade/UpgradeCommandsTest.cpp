// The two commands on a data folder: every company database, or one chosen.
#include "UpgradeFolder.h"

namespace {

// Every test starts from a template with the customer tables and a menu database holding one item.
// Each company file is then added by the test itself.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.BuildTemplate(kCustomers);
    folder.BuildConfig("ROW \"A\", 1, \"FRM1\", \"Y\", \"1\"\n");
  }
  Texts Customers(const std::string& file) { return Column(folder.File(file), "ARMST", "ACCID"); }
  DataFolder folder;
  RecordingRun run;
};

}  // namespace

// The menu database is matched whatever its letter case. Here it is rebuilt as Config.MDB with the
// item OTHER, and that row must still be there after the run, which shows it was never rebuilt on
// the template.
TEST_F(Commands, AllDatabasesOfTheFolderButTheMenuDatabase) {
  folder.Build("A.MDB", Company("A1"));
  folder.Build("b.mdb", Company("B1"));
  // Found in any letter case, and never upgraded.
  std::filesystem::remove(folder.File("CONFIG.MDB"));
  folder.BuildConfig("ROW \"A\", 1, \"OTHER\", \"Y\", \"1\"\n", "Config.MDB");
  run.UpgradeAllDatabases();
  EXPECT_EQ(run.messages, (std::vector<rtl::AnsiString>{"UPGRADE COMPLETE"}));
  EXPECT_TRUE(run.closed);
  EXPECT_EQ(Customers("A.MDB"), (Texts{"A1"}));
  EXPECT_EQ(Customers("b.mdb"), (Texts{"B1"}));
  // Rebuilt on the template: the correction tables are there now.
  EXPECT_EQ(Column(folder.File("b.mdb"), "PTR", "FORMREP"), Texts{});
  EXPECT_EQ(Column(folder.File("Config.MDB"), "MENUITEM", "FORMREP"), (Texts{"OTHER"}));
  EXPECT_FALSE(folder.Has("0OLD.MDB"));
  EXPECT_FALSE(folder.Has("COMP.MDB"));
}

// A folder whose only database is the menu one has nothing to upgrade, yet still reports
// completion and closes.
TEST_F(Commands, OnlyTheMenuDatabaseCompletesAtOnce) {
  run.UpgradeAllDatabases();
  EXPECT_EQ(run.messages, (std::vector<rtl::AnsiString>{"UPGRADE COMPLETE"}));
  EXPECT_TRUE(run.closed);
}

TEST_F(Commands, FolderWithoutMenuOrTemplateIsReportedBeforeAnyFileIsTouched) {
  folder.Build("A.MDB", Company("A1"));
  std::filesystem::remove(folder.File("CONFIG.MDB"));
  EXPECT_THROW(run.UpgradeAllDatabases(), rtl::EInOutError);
  folder.BuildConfig();
  std::filesystem::remove(folder.File("STDDB/BLANK.MDB"));
  EXPECT_ERROR(run.UpgradeChosenDatabase(rtl::FromUtf8(folder.File("A.MDB"))), rtl::EInOutError, "BLANK.MDB");
  EXPECT_EQ(Customers("A.MDB"), (Texts{"A1"}));
  EXPECT_FALSE(folder.Has("0OLD.MDB"));
  EXPECT_FALSE(run.closed);
}

// A 0OLD.MDB left from an earlier run is named first. A.MDB cannot then be renamed onto it, so the
// run reports the failed rename and an incomplete upgrade, and both files keep their own customer.
TEST_F(Commands, LeftoverOldCopyIsNeverUpgradedNorOverwritten) {
  folder.Build("0OLD.MDB", Company("ONLYCOPY"));
  folder.Build("A.MDB", Company("A1"));
  run.UpgradeAllDatabases();
  EXPECT_EQ(run.messages, (std::vector<rtl::AnsiString>{LeftOverNote(folder, {"0OLD.MDB"}),
                                                       rtl::T("ไม่สามารถเปลี่ยนชื่อแฟ้มข้อมูล อาจจะมีผู้ใช้ใช้งานอยู่"),
                                                       rtl::T("UPGRADE ไม่สมบูรณ์")}));
  EXPECT_TRUE(run.closed);
  EXPECT_EQ(Customers("0OLD.MDB"), (Texts{"ONLYCOPY"}));
  EXPECT_EQ(Customers("A.MDB"), (Texts{"A1"}));
}

// Each reserved name is refused in any letter case, and UpgradeChosenDatabase returns false. Five
// refusals give ten messages, since the left-over note comes before each one.
TEST_F(Commands, ReservedNamesAreRefusedAndTheNextChoiceIsUpgraded) {
  folder.Build("A.MDB", Company("A1"));
  folder.Build("0OLD.MDB", Company("ONLYCOPY"));
  for (const char* name : {"CONFIG.MDB", "config.mdb", "Config.MDB", "0old.mdb", "COMP.MDB"}) {
    EXPECT_FALSE(run.UpgradeChosenDatabase(rtl::FromUtf8(folder.File(name)))) << name;
  }
  // The left-over 0OLD.MDB of that folder is named before each refusal.
  std::vector<rtl::AnsiString> expected;
  for (int i = 0; i < 5; ++i) expected.insert(expected.end(), {LeftOverNote(folder, {"0OLD.MDB"}), rtl::T("ไม่สามารถ Upgrade ได้")});
  EXPECT_EQ(run.messages, expected);
  EXPECT_FALSE(run.closed);
  // Only once the left-over copy is gone does the same folder accept a chosen database, rebuild it
  // and close.
  std::filesystem::remove(folder.File("0OLD.MDB"));
  run.messages.clear();
  EXPECT_TRUE(run.UpgradeChosenDatabase(rtl::FromUtf8(folder.File("A.MDB"))));
  EXPECT_EQ(run.messages, (std::vector<rtl::AnsiString>{"UPGRADE COMPLETE"}));
  EXPECT_TRUE(run.closed);
  EXPECT_EQ(Column(folder.File("A.MDB"), "PTR", "FORMREP"), Texts{});
}

TEST_F(Commands, SecondDatabaseStartsItsBarWhereTheCorrectionsLeftIt) {
  folder.Build("A.MDB", Company("A1") + "TABLE X1\nFIELD X LONG\nTABLE X2\nFIELD X LONG\n");
  folder.Build("B.MDB", Company("B1") + "TABLE X1\nFIELD X LONG\n");
  // Watching records each new maximum together with the position right after it was set. This
  // shows RecordingRun pulling the position back into the new range.
  struct Watching : RecordingRun {
    std::vector<std::pair<int, int>> maxima;  // max set, position then
    void SetProgressMax(int value) override {
      RecordingRun::SetProgressMax(value);
      maxima.emplace_back(value, position);
    }
  } watching;
  watching.UpgradeAllDatabases();
  // Two maxima are set per database, so two databases give four.
  ASSERT_EQ(watching.maxima.size(), 4u);
  EXPECT_EQ(watching.maxima[0], std::make_pair(2, 0));  // A: three tables
  // B's maximum of 1 is set while the bar still stands where A's corrections left it. The position
  // is clamped down to 1.
  EXPECT_EQ(watching.maxima[2], std::make_pair(1, 1));  // B: held within its range
}
