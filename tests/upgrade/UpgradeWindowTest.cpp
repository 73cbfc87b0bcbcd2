// The upgrade window as a user drives it: clicks, keys, the open dialog and the message boxes.
#include <sqlite3.h>

#include <chrono>
#include <climits>

#include "platform/db/Connection.h"
#include "platform/db/WriteFailureSeam.h"
#include <fstream>

#include "platform/vcl/ModalSeam.h"
#include "platform/vcl/UserInput.h"
#include "upgrade/UpgradeUn.h"
#include "UpgradeFolder.h"

using vcl::ScriptedModal;

namespace {

class UpgradeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.BuildTemplate(kCustomers);
    folder.BuildConfig("ROW \"A\", 1, \"FRM1\", \"Y\", \"1\"\n");
    folder.Build("A.MDB", Company("A1"));
    form = std::make_unique<TUpgradeFrm>(nullptr);
    form->LoadDescription();
    form->Show();
  }
  void TearDown() override { form.reset(); }
  // Each message box is answered with Enter, as a user closes it.
  void AnswerBoxes(int count) {
    for (int i = 0; i < count; ++i) modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  }
  void Choose(const std::string& file) {
    modal.AnswerDialog([file](vcl::TOpenDialog& d) {
      d.Accept(rtl::FromUtf8(file));
      return true;
    });
  }
  // The texts of the message boxes shown (the open dialog has none).
  std::vector<rtl::AnsiString> Messages() const {
    std::vector<rtl::AnsiString> out;
    for (const auto& shown : modal.ShownWindows())
      if (!shown.text.empty()) out.push_back(shown.text);
    return out;
  }
  bool CommandsEnabled() const { return form->Button3->Enabled() && form->Button4->Enabled(); }
  bool CommandsDisabled() const { return !form->Button3->Enabled() && !form->Button4->Enabled(); }
  Texts Customers(const std::string& file) { return Column(folder.File(file), "ARMST", "ACCID"); }

  DataFolder folder;
  ScriptedModal modal;
  std::unique_ptr<TUpgradeFrm> form;
};

}  // namespace

TEST_F(UpgradeWindow, ShowsItsControlsAsStored) {
  EXPECT_EQ(form->Caption(), "Upgrade Database");
  EXPECT_EQ(form->Width(), 579);
  EXPECT_EQ(form->Height(), 197);
  EXPECT_EQ(form->Olabel1->Caption(), "DataBase File :");
  EXPECT_EQ(form->Olabel2->Caption(), "");
  EXPECT_EQ(form->Olabel3->Caption(), "Standard MDB :");
  EXPECT_EQ(form->Olabel4->Caption(), ".\\STDDB\\BLANK.MDB");
  EXPECT_TRUE(form->Olabel4->Font()->Bold());
  EXPECT_EQ(form->Olabel4->Width(), 343);
  EXPECT_EQ(form->Olabel5->Width(), 372);
  EXPECT_EQ(form->Button3->Caption(), "Upgrade All DB");
  EXPECT_EQ(form->Button4->Caption(), "Upgrade 1 DB");
  EXPECT_EQ(form->Pg1->Max(), 100);
  EXPECT_EQ(form->OD1->DefaultExt, "Mdb");
  EXPECT_EQ(form->OD1->Filter, "Data Base File|*.MDB");
  EXPECT_TRUE(rtl::SameText(form->OD1->InitialDir, rtl::GetCurrentDir()));
  EXPECT_TRUE(CommandsEnabled());
}

TEST_F(UpgradeWindow, UpgradeAllFromTheKeyboardCompletesAndCloses) {
  folder.Build("b.mdb", Company("B1"));
  AnswerBoxes(1);
  form->Button3->SetFocus();
  vcl::PressKey(*form, vcl::VK_SPACE);
  EXPECT_EQ(Messages(), (std::vector<rtl::AnsiString>{"UPGRADE COMPLETE"}));
  EXPECT_FALSE(form->Showing());
  EXPECT_EQ(Customers("A.MDB"), (Texts{"A1"}));
  EXPECT_EQ(Customers("b.mdb"), (Texts{"B1"}));
  EXPECT_EQ(Column(folder.File("A.MDB"), "PTR", "FORMREP"), Texts{});  // rebuilt: the template's tables
  EXPECT_EQ(form->Olabel5->Caption(), rtl::T("เพิ่มรหัสผ่าน"));
  EXPECT_EQ(form->Pg1->Position(), 6);
  EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
}

TEST_F(UpgradeWindow, OneDatabaseInAnotherFolderKeepsTheWorkingFolder) {
  std::filesystem::create_directory(folder.File("DATA"));
  folder.Build("DATA/C.MDB", Company("C1"));
  const rtl::AnsiString working = rtl::GetCurrentDir();
  Choose(folder.File("DATA/C"));  // the dialog adds the default extension
  AnswerBoxes(1);
  vcl::Click(*form->Button4);
  EXPECT_EQ(Messages(), (std::vector<rtl::AnsiString>{"UPGRADE COMPLETE"}));
  EXPECT_EQ(rtl::GetCurrentDir(), working);
  EXPECT_EQ(Column(folder.File("DATA/C.Mdb"), "ARMST", "ACCID"), (Texts{"C1"}));
  EXPECT_EQ(form->Olabel2->Caption(), rtl::FromUtf8(folder.File("DATA/C.Mdb")));
  EXPECT_FALSE(folder.Has("DATA/0OLD.MDB"));
  EXPECT_FALSE(folder.Has("COMP.MDB"));
  EXPECT_EQ(Customers("A.MDB"), (Texts{"A1"}));
  EXPECT_FALSE(form->Showing());
}

TEST_F(UpgradeWindow, MenuDatabaseIsRefusedAndTheWindowStaysUsable) {
  Choose(folder.File("config.mdb"));
  AnswerBoxes(1);
  vcl::Click(*form->Button4);
  EXPECT_EQ(Messages(), (std::vector<rtl::AnsiString>{rtl::T("ไม่สามารถ Upgrade ได้")}));
  EXPECT_TRUE(form->Showing());
  EXPECT_TRUE(CommandsEnabled());
  Choose(folder.File("A.MDB"));
  AnswerBoxes(1);
  vcl::Click(*form->Button4);
  EXPECT_EQ(Messages().back(), "UPGRADE COMPLETE");
  EXPECT_EQ(Column(folder.File("A.MDB"), "PTR", "FORMREP"), Texts{});
  EXPECT_FALSE(form->Showing());
}

TEST_F(UpgradeWindow, CancelledDialogChangesNothing) {
  modal.AnswerDialog([](vcl::TOpenDialog&) { return false; });
  vcl::Click(*form->Button4);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(CommandsEnabled());
  EXPECT_EQ(form->Olabel2->Caption(), "");
  EXPECT_TRUE(form->Showing());
}

TEST_F(UpgradeWindow, MissingFileIsReportedAndNothingIsCreated) {
  Choose(folder.File("NOSUCH.MDB"));
  AnswerBoxes(2);
  vcl::Click(*form->Button4);
  EXPECT_EQ(Messages(), (std::vector<rtl::AnsiString>{rtl::T("ไม่สามารถเปลี่ยนชื่อแฟ้มข้อมูล อาจจะมีผู้ใช้ใช้งานอยู่"),
                                                    rtl::T("UPGRADE ไม่สมบูรณ์")}));
  EXPECT_FALSE(folder.Has("NOSUCH.MDB"));
  EXPECT_FALSE(folder.Has("0OLD.MDB"));
  EXPECT_FALSE(form->Showing());
}

TEST_F(UpgradeWindow, FolderWithoutMenuDatabaseIsReportedBeforeAnyFileIsTouched) {
  std::filesystem::remove(folder.File("CONFIG.MDB"));
  AnswerBoxes(1);
  vcl::Click(*form->Button3);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find(rtl::T("ไม่พบแฟ้ม")), std::string::npos) << Messages()[0];
  EXPECT_NE(Messages()[0].find("CONFIG.MDB"), std::string::npos);
  EXPECT_TRUE(form->Showing());
  EXPECT_TRUE(CommandsDisabled());
  EXPECT_EQ(Customers("A.MDB"), (Texts{"A1"}));
}

TEST_F(UpgradeWindow, LeftoverOldCopyStopsTheRunUntouched) {
  folder.Build("0OLD.MDB", Company("ONLYCOPY"));
  AnswerBoxes(2);
  vcl::Click(*form->Button3);
  EXPECT_EQ(Messages(), (std::vector<rtl::AnsiString>{rtl::T("ไม่สามารถเปลี่ยนชื่อแฟ้มข้อมูล อาจจะมีผู้ใช้ใช้งานอยู่"),
                                                    rtl::T("UPGRADE ไม่สมบูรณ์")}));
  EXPECT_FALSE(form->Showing());
  EXPECT_EQ(Customers("0OLD.MDB"), (Texts{"ONLYCOPY"}));
  EXPECT_EQ(Customers("A.MDB"), (Texts{"A1"}));
}

TEST_F(UpgradeWindow, LeftoverCompactionFileLeavesTheUpgradeUncompacted) {
  folder.Build("COMP.MDB", Company("EARLIER"));
  AnswerBoxes(2);
  vcl::Click(*form->Button3);
  EXPECT_EQ(Messages(), (std::vector<rtl::AnsiString>{"Rename Error Can not Compact", "UPGRADE COMPLETE"}));
  EXPECT_EQ(Customers("COMP.MDB"), (Texts{"EARLIER"}));
  EXPECT_EQ(Column(folder.File("A.MDB"), "PTR", "FORMREP"), Texts{});
  EXPECT_FALSE(form->Showing());
}

TEST_F(UpgradeWindow, ADiskThatFillsStopsTheUpgradeWithTheError) {
  folder.Build("b.mdb", Company("B1"));
  // Every write commits its group (a clock that moves a second at each look), so that
  // commits fall inside the copies and corrections too.
  auto clock = std::chrono::steady_clock::now();
  db::SetGroupClockForTesting([&] { return clock += std::chrono::seconds(1); });
  struct RealClock {
    ~RealClock() { db::SetGroupClockForTesting(nullptr); }
  } realClock;
  // The seam watches the files opened after it: in place before the upgrade connects them.
  db::CountWritesForTesting(folder.Path());
  AnswerBoxes(1);
  vcl::Click(*form->Button3);
  ASSERT_EQ(Messages(), (std::vector<rtl::AnsiString>{"UPGRADE COMPLETE"}));
  const int writes = db::WritesSeenForTesting();
  ASSERT_GT(writes, 2);
  struct Case {
    const char* what;
    int nth;
    int failing;
    int code;
    const char* reason;
  };
  const Case cases[] = {
      {"full at the first table copy", 1, INT_MAX, SQLITE_FULL, "the disk is full"},
      {"full for one write at the first table copy", 1, 1, SQLITE_FULL, "the disk is full"},
      {"a device error half way", writes / 2, 1, SQLITE_IOERR_WRITE, "cannot be read or written"},
      {"full at the compaction of the last database", writes, INT_MAX, SQLITE_FULL, "the disk is full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* leftover : {"A.MDB", "b.mdb", "0OLD.MDB", "COMP.MDB"}) std::filesystem::remove(folder.File(leftover));
    folder.Build("A.MDB", Company("A1"));
    folder.Build("b.mdb", Company("B1"));
    form = std::make_unique<TUpgradeFrm>(nullptr);
    form->LoadDescription();
    form->Show();
    const std::size_t before = Messages().size();
    db::FailWritesForTesting(c.nth, c.code, folder.Path(), c.failing);
    AnswerBoxes(2);
    vcl::Click(*form->Button3);
    db::StopFailingWritesForTesting();
    const std::vector<rtl::AnsiString> all = Messages();
    const std::vector<rtl::AnsiString> shown(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(c.reason), std::string::npos) << shown[0];
    EXPECT_NE(shown[0], "UPGRADE COMPLETE");
    EXPECT_TRUE(form->Showing());
    form.reset();
  }
}

TEST_F(UpgradeWindow, DamagedCompanyFileIsReportedWithItsDataKeptInTheOldCopy) {
  DamageFirstPageOf(folder.File("A.MDB"), "ARMST");
  const std::string damaged = folder.File("A.MDB");
  std::ifstream in(damaged, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  AnswerBoxes(1);
  vcl::Click(*form->Button3);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("0OLD.MDB"), std::string::npos) << Messages()[0];
  EXPECT_NE(Messages()[0].find("damaged"), std::string::npos) << Messages()[0];
  EXPECT_TRUE(form->Showing());
  EXPECT_TRUE(CommandsDisabled());
  std::ifstream old(folder.File("0OLD.MDB"), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>()), bytes);
}

TEST(UpgradeWindowOnSample, UpgradeAllShowsCompletion) {
  TempFolder dir;
  BuildSampleFolder(dir.File("data"));
  const rtl::AnsiString saved = rtl::GetCurrentDir();
  rtl::SetCurrentDir(dir.File("data"));
  ScriptedModal modal;
  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  {
    TUpgradeFrm form(nullptr);
    form.LoadDescription();
    form.Show();
    vcl::Click(*form.Button3);
    EXPECT_FALSE(form.Showing());
  }
  ASSERT_EQ(modal.ShownWindows().size(), 1u);
  EXPECT_EQ(modal.ShownWindows()[0].text, "UPGRADE COMPLETE");
  // DATA2001's template row first, then its own customers; DATA2002's opening rows gone.
  EXPECT_EQ(Column(dir.File("data/DATA2001.MDB"), "ARMST", "ACCID"), (Texts{"CASH", "A001", "A002"}));
  EXPECT_EQ(Column(dir.File("data/DATA2002.MDB"), "INVCARD", "DOCNO"), (Texts{"AJ0001"}));
  rtl::SetCurrentDir(saved);
}
