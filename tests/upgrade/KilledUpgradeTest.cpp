// An upgrade killed at any moment ("kill -9": a power cut, a crash) never hides a company:
// after the next start's "Upgrade All DB", each company's data lie under its own name or in a
// file that the first message of that run names. The killed run is a process of its own
// (upgrade_run_driver) that kills itself at a chosen write of SQLite in the data folder: while
// the tables are copied back, during the corrections, during the compaction.
#include "platform/vcl/ModalSeam.h"
#include "tests/support/DriverRun.h"
#include "platform/vcl/UserInput.h"
#include "upgrade/UpgradeUn.h"
#include "UpgradeFolder.h"

namespace {

// One run of the driver in FOLDER; KILL_AT 0: not killed.
DriverEnded RunUpgrade(const DataFolder& folder, int killAt) {
  std::vector<std::string> args{folder.Path()};
  if (killAt > 0) args.push_back(std::to_string(killAt));
  const DriverEnded ended =
      RunDriver(UPGRADE_RUN_DRIVER, args, folder.File("driver.txt"), folder.File("driver-errors.txt"));
  std::filesystem::remove(folder.File("driver.txt"));
  std::filesystem::remove(folder.File("driver-errors.txt"));
  return ended;
}

// The customers of FILE, or nothing when it is no readable database.
Texts CustomersIn(const std::string& file) {
  try {
    return Column(file, "ARMST", "ACCID");
  } catch (const rtl::Exception&) {
    return {};
  }
}

TEST(KilledUpgrade, EveryCompanyLiesUnderItsNameOrInAFileTheNextRunNames) {
  DataFolder folder;
  auto layOut = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      if (entry.is_regular_file()) std::filesystem::remove(entry.path());
    folder.BuildConfig("ROW \"A\", 1, \"FRM1\", \"Y\", \"1\"\n");
    folder.Build("A.MDB", Company("A1"));
    folder.Build("B.MDB", Company("B1"));
  };
  folder.BuildTemplate(kCustomers);
  layOut();
  const DriverEnded full = RunUpgrade(folder, 0);
  ASSERT_EQ(full.exitCode, 0);
  ASSERT_GT(full.writes, 10);

  std::vector<int> points{1, 2};
  for (int i = 1; i < 8; ++i) points.push_back(full.writes * i / 8);
  for (int back : {3, 2, 1, 0}) points.push_back(full.writes - back);
  for (const int point : points) {
    SCOPED_TRACE("killed at write " + std::to_string(point) + " of " + std::to_string(full.writes));
    layOut();
    ASSERT_TRUE(RunUpgrade(folder, point).killed);
    // The next start of the program.
    vcl::ScriptedModal modal;
    modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
    modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
    modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
    TUpgradeFrm form(nullptr);
    form.LoadDescription();
    form.Show();
    vcl::Click(*form.Button3);
    form.DB.Close();
    form.DBSTD.Close();
    ASSERT_FALSE(modal.ShownWindows().empty());
    const rtl::AnsiString first = modal.ShownWindows()[0].text;
    for (const auto& [company, customer] : {std::pair<std::string, std::string>{"A.MDB", "A1"}, {"B.MDB", "B1"}}) {
      SCOPED_TRACE(company);
      if (CustomersIn(folder.File(company)) == Texts{customer}) continue;
      bool named = false;
      for (const char* left : {"0OLD.MDB", "COMP.MDB"})
        if (first.find(rtl::FromUtf8(folder.File(left))) != std::string::npos && CustomersIn(folder.File(left)) == Texts{customer})
          named = true;
      EXPECT_TRUE(named) << "first message: " << rtl::ToUtf8(first);
    }
  }
}

}  // namespace
