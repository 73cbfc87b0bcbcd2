// The upgrade window as a user drives it: clicks, keys, the open dialog and the message boxes.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <map>

#include "platform/db/Connection.h"
#include "platform/db/WriteFailureSeam.h"
#include "platform/rtl/UntypedFile.h"
#include <fstream>

#include "platform/vcl/ModalSeam.h"
#include "platform/vcl/UserInput.h"
#include "tests/platform/rtl/HoldingChild.h"
#include "upgrade/UpgradeUn.h"
#include "UpgradeFolder.h"

using vcl::ScriptedModal;

namespace {

const char* const kMenu = "ROW \"A\", 1, \"FRM1\", \"Y\", \"1\"\n";

// An SQLite file that is not a database of this system.
void BuildForeignDatabase(const std::string& file) {
  sqlite3* raw = nullptr;
  sqlite3_open(file.c_str(), &raw);
  sqlite3_exec(raw, "CREATE TABLE ARMST(ACCID TEXT); INSERT INTO ARMST VALUES('X1')", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
}

void WriteFile(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Something that holds a company file the way another program does, until it is released.
using Hold = std::shared_ptr<void>;

// Another program's SQLite connection, in a child process, inside the transaction BEGIN opens.
Hold ChildTransaction(const std::string& file, const char* begin) {
  auto child = std::make_shared<HoldingChild>([&file, begin] {
    sqlite3* raw = nullptr;
    return sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
           sqlite3_exec(raw, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
  });
  return child->Holds() ? child : nullptr;
}

// A connection of this process opened past the database layer, inside such a transaction.
Hold OwnTransaction(const std::string& file, const char* begin) {
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_exec(raw, begin, nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(raw);
    return nullptr;
  }
  return Hold(raw, [](void* p) {
    sqlite3_exec(static_cast<sqlite3*>(p), "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(static_cast<sqlite3*>(p));
  });
}

class UpgradeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.BuildTemplate(kCustomers);
    folder.BuildConfig(kMenu);
    folder.Build("A.MDB", Company("A1"));
    OpenWindow();
  }
  // A fresh window, as when the program is started again.
  void OpenWindow() {
    form.reset();
    form = std::make_unique<TUpgradeFrm>(nullptr);
    form->LoadDescription();
    form->Show();
  }
  void TearDown() override {
    form.reset();
    db::StopFailingWritesForTesting();
    db::SetGroupClockForTesting(nullptr);
  }
  // Every write commits its group (a clock that moves a second at each look), so that writes
  // reach the files all through a run, copies and corrections included.
  void CommitAtEveryWrite() {
    groupClock_ = std::chrono::steady_clock::now();
    db::SetGroupClockForTesting([this] { return groupClock_ += std::chrono::seconds(1); });
  }
  // The writes in the data folder of an "Upgrade All DB" that completes. The seam watches the
  // files opened after it: in place before the upgrade connects them.
  int WritesOfACompleteRun() {
    db::CountWritesForTesting(folder.Path());
    const std::size_t shown = Messages().size();
    AnswerBoxes(1);
    vcl::Click(*form->Button3);
    EXPECT_EQ(MessagesSince(shown), (std::vector<rtl::AnsiString>{"UPGRADE COMPLETE"}));
    return db::WritesSeenForTesting();
  }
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
  // The messages shown since the first FROM.
  std::vector<rtl::AnsiString> MessagesSince(std::size_t from) const {
    const std::vector<rtl::AnsiString> all = Messages();
    return std::vector<rtl::AnsiString>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
  }
  // The names in the data folder, in name order.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  rtl::AnsiString LeftOverNote(const std::vector<std::string>& names) const { return ::LeftOverNote(folder, names); }
  bool CommandsEnabled() const { return form->Button3->Enabled() && form->Button4->Enabled(); }
  bool CommandsDisabled() const { return !form->Button3->Enabled() && !form->Button4->Enabled(); }
  Texts Customers(const std::string& file) { return Column(folder.File(file), "ARMST", "ACCID"); }

  DataFolder folder;
  ScriptedModal modal;
  std::unique_ptr<TUpgradeFrm> form;
  std::chrono::steady_clock::time_point groupClock_;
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

TEST_F(UpgradeWindow, ATableLackingAColumnItsLayoutNamesEndsTheRunWithFieldNotFound) {
  // The column dropped by another program; the file's layout still names it.
  const struct {
    const char* file;
    const char* table;
  } cases[] = {{"CONFIG.MDB", "MENUITEM"}, {"A.MDB", "PTR"}, {"STDDB/BLANK.MDB", "PTR"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    form.reset();
    for (const char* file : {"CONFIG.MDB", "A.MDB", "STDDB/BLANK.MDB"}) std::filesystem::remove(folder.File(file));
    folder.BuildTemplate(kCustomers);
    folder.BuildConfig(kMenu);
    folder.Build("A.MDB", Company("A1") + kPtrLayout + "ROW \"ADMIN\", \"FRM1\", \"A\", 1, \"Y\", 1\n");
    DropColumn(folder.File(c.file), c.table, "FORMREP");
    OpenWindow();
    const std::size_t shown = Messages().size();
    AnswerBoxes(2);
    vcl::Click(*form->Button3);
    const std::vector<rtl::AnsiString> messages = MessagesSince(shown);
    ASSERT_FALSE(messages.empty());
    for (const rtl::AnsiString& m : messages) EXPECT_NE(m, "UPGRADE COMPLETE");
    EXPECT_NE(messages.back().find(std::string("table ") + c.table), std::string::npos) << messages.back();
    EXPECT_NE(messages.back().find("field FORMREP not found"), std::string::npos) << messages.back();
    EXPECT_TRUE(folder.Has("A.MDB"));
    EXPECT_FALSE(folder.Has("0OLD.MDB"));
  }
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
  EXPECT_EQ(Column(folder.File("DATA/C.MDB"), "ARMST", "ACCID"), (Texts{"C1"}));
  EXPECT_EQ(form->Olabel2->Caption(), rtl::FromUtf8(folder.File("DATA/C.MDB")));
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
  // The full path, in one form.
  EXPECT_EQ(Messages()[0], rtl::T("ไม่พบแฟ้ม ") + rtl::FromUtf8(folder.File("CONFIG.MDB")));
  EXPECT_TRUE(form->Showing());
  EXPECT_TRUE(CommandsEnabled());
  EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
  EXPECT_EQ(Customers("A.MDB"), (Texts{"A1"}));
  // The menu database put in place: the same window upgrades the folder.
  folder.BuildConfig("ROW \"A\", 1, \"FRM1\", \"Y\", \"1\"\n");
  AnswerBoxes(1);
  vcl::Click(*form->Button3);
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[1], "UPGRADE COMPLETE");
  EXPECT_FALSE(form->Showing());
}

TEST_F(UpgradeWindow, AFailedUpgradeLeavesTheWindowReadyForAnotherChoice) {
  // A table whose column the template lacks: the copy fails while the status line names it
  // and the hourglass is shown.
  std::filesystem::create_directory(folder.File("DATA"));
  folder.Build("DATA/X.MDB", "TABLE ARMST\nFIELD ACCID TEXT 10\nFIELD MOBILE TEXT 20\nROW \"X1\", \"0812345678\"\n");
  vcl::TCursor cursorAtError = vcl::crDefault;
  rtl::AnsiString statusAtError = "?";
  Choose(folder.File("DATA/X.MDB"));
  modal.Answer([&](vcl::TCustomForm& box) {
    cursorAtError = vcl::Screen->Cursor();
    statusAtError = form->Olabel5->Caption();
    vcl::PressKey(box, vcl::VK_RETURN);
  });
  AnswerBoxes(1);  // in case more follows
  vcl::Click(*form->Button4);
  const std::vector<rtl::AnsiString> failed = Messages();
  ASSERT_FALSE(failed.empty());
  EXPECT_NE(failed.back(), "UPGRADE COMPLETE");
  EXPECT_TRUE(form->Showing());
  EXPECT_TRUE(CommandsEnabled());
  EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
  EXPECT_EQ(cursorAtError, vcl::crDefault);
  EXPECT_EQ(statusAtError, "");
  EXPECT_EQ(form->Olabel5->Caption(), "");
  EXPECT_EQ(form->Pg1->Position(), 0);
  EXPECT_FALSE(form->DB.Connected());
  EXPECT_FALSE(form->DBSTD.Connected());
  // Another choice in the same window: upgraded to its end.
  Choose(folder.File("A.MDB"));
  AnswerBoxes(1);
  vcl::Click(*form->Button4);
  EXPECT_EQ(Messages().back(), "UPGRADE COMPLETE");
  EXPECT_EQ(Customers("A.MDB"), (Texts{"A1"}));
  EXPECT_EQ(Column(folder.File("A.MDB"), "PTR", "FORMREP"), Texts{});
  EXPECT_FALSE(form->Showing());
}

TEST_F(UpgradeWindow, LeftoverOldCopyStopsTheRunUntouched) {
  folder.Build("0OLD.MDB", Company("ONLYCOPY"));
  AnswerBoxes(3);
  vcl::Click(*form->Button3);
  EXPECT_EQ(Messages(), (std::vector<rtl::AnsiString>{LeftOverNote({"0OLD.MDB"}),
                                                    rtl::T("ไม่สามารถเปลี่ยนชื่อแฟ้มข้อมูล อาจจะมีผู้ใช้ใช้งานอยู่"),
                                                    rtl::T("UPGRADE ไม่สมบูรณ์")}));
  EXPECT_FALSE(form->Showing());
  EXPECT_EQ(Customers("0OLD.MDB"), (Texts{"ONLYCOPY"}));
  EXPECT_EQ(Customers("A.MDB"), (Texts{"A1"}));
}

TEST_F(UpgradeWindow, LeftoverCompactionFileLeavesTheUpgradeUncompacted) {
  folder.Build("COMP.MDB", Company("EARLIER"));
  AnswerBoxes(3);
  vcl::Click(*form->Button3);
  EXPECT_EQ(Messages(),
            (std::vector<rtl::AnsiString>{LeftOverNote({"COMP.MDB"}), "Rename Error Can not Compact", "UPGRADE COMPLETE"}));
  EXPECT_EQ(Customers("COMP.MDB"), (Texts{"EARLIER"}));
  EXPECT_EQ(Column(folder.File("A.MDB"), "PTR", "FORMREP"), Texts{});
  EXPECT_FALSE(folder.Has("0OLD.MDB"));
  EXPECT_FALSE(form->Showing());
}

// What an upgrade killed at some moment leaves, met by the next start of the program: the
// first message names every file that may hold a company's data, before anything is touched,
// and the program never deletes or overwrites them.
TEST_F(UpgradeWindow, WhatAKilledUpgradeLeftIsNamedBeforeAnythingIsTouched) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name, customer ("" a template copy)
    bool one;  // "Upgrade 1 DB" of DATA/C.MDB, else "Upgrade All DB"
    std::vector<std::string> named;
    std::vector<rtl::AnsiString> then;  // the messages after the note
  } cases[] = {
      {"killed while A was rebuilt", {{"A.MDB", ""}, {"0OLD.MDB", "A1"}}, false, {"0OLD.MDB"},
       {rtl::T("ไม่สามารถเปลี่ยนชื่อแฟ้มข้อมูล อาจจะมีผู้ใช้ใช้งานอยู่"), rtl::T("UPGRADE ไม่สมบูรณ์")}},
      {"killed while A was compacted", {{"0OLD.MDB", "A1"}, {"COMP.MDB", "A1"}, {"B.MDB", "B1"}}, false,
       {"0OLD.MDB", "COMP.MDB"},
       {rtl::T("ไม่สามารถเปลี่ยนชื่อแฟ้มข้อมูล อาจจะมีผู้ใช้ใช้งานอยู่"), rtl::T("UPGRADE ไม่สมบูรณ์")}},
      {"the only company killed while it was compacted", {{"COMP.MDB", "A1"}}, false, {"COMP.MDB"},
       {"UPGRADE COMPLETE"}},
      {"a company of another folder killed while it was compacted", {{"COMP.MDB", "A1"}}, true, {"COMP.MDB"},
       {"Rename Error Can not Compact", "UPGRADE COMPLETE"}},
  };
  std::filesystem::create_directory(folder.File("DATA"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    form.reset();
    for (const char* name : {"A.MDB", "B.MDB", "0OLD.MDB", "COMP.MDB", "DATA/C.MDB"}) std::filesystem::remove(folder.File(name));
    folder.Build("DATA/C.MDB", Company("C1"));
    std::map<std::string, std::string> before;
    for (const auto& [name, customer] : c.files) {
      if (customer.empty()) std::filesystem::copy_file(folder.File("STDDB/BLANK.MDB"), folder.File(name));
      else folder.Build(name, Company(customer.c_str()));
      before[name] = FileBytes(folder.File(name));
    }
    OpenWindow();
    const std::size_t shown = Messages().size();
    if (c.one) Choose(folder.File("DATA/C.MDB"));
    AnswerBoxes(4);
    vcl::Click(c.one ? *form->Button4 : *form->Button3);
    std::vector<rtl::AnsiString> expected{LeftOverNote(c.named)};
    expected.insert(expected.end(), c.then.begin(), c.then.end());
    EXPECT_EQ(MessagesSince(shown), expected);
    for (const auto& [name, bytes] : before) EXPECT_EQ(FileBytes(folder.File(name)), bytes) << name;
    form.reset();
    if (c.one) {
      EXPECT_EQ(Column(folder.File("DATA/C.MDB"), "PTR", "FORMREP"), Texts{});  // upgraded
    }
  }
}

// A company file that another program holds in a transaction is refused before anything is
// moved or copied: the messages of a file in use, the file as it was.
TEST_F(UpgradeWindow, CompanyFileAnotherProgramHasLockedIsLeftAlone) {
  const std::string file = folder.File("A.MDB");
  const std::string before = FileBytes(file);
  const struct {
    const char* what;
    std::function<Hold()> hold;
  } holders[] = {
      {"another program writing", [&] { return ChildTransaction(file, "BEGIN EXCLUSIVE"); }},
      {"another program reading", [&] { return ChildTransaction(file, "BEGIN; SELECT count(*) FROM ARMST"); }},
      {"a connection of this program outside its database layer",
       [&] { return OwnTransaction(file, "BEGIN EXCLUSIVE"); }},
      {"another program that only has it open (an idle sqlite3 shell)", [&]() -> Hold {
         auto child = std::make_shared<HoldingChild>([&file] { return ::open(file.c_str(), O_RDWR) >= 0; });
         return child->Holds() ? child : nullptr;
       }},
  };
  for (const auto& holder : holders) {
    SCOPED_TRACE(holder.what);
    OpenWindow();
    const std::size_t shown = Messages().size();
    {
      const Hold hold = holder.hold();
      ASSERT_TRUE(hold);
      AnswerBoxes(2);
      vcl::Click(*form->Button3);
    }
    EXPECT_EQ(MessagesSince(shown), (std::vector<rtl::AnsiString>{rtl::T("ไม่สามารถเปลี่ยนชื่อแฟ้มข้อมูล อาจจะมีผู้ใช้ใช้งานอยู่"),
                                                                 rtl::T("UPGRADE ไม่สมบูรณ์")}));
    EXPECT_FALSE(form->Showing());
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"A.MDB", "CONFIG.MDB", "STDDB"}));
  }
}

// Every failure after the company file was moved aside to 0OLD.MDB: what was built under the
// company's name goes, the company file comes back byte for byte, then the error is shown.
TEST_F(UpgradeWindow, FailureAfterTheMoveAsidePutsTheCompanyFileBack) {
  const std::string file = folder.File("A.MDB");
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* shown;  // part of the error's text
  } cases[] = {
      {"the old file is damaged",
       [&] {
         std::string rows;
         for (int i = 0; i < 400; ++i) rows += "ROW \"C" + std::to_string(i) + "\"\n";
         std::filesystem::remove(file);
         folder.Build("A.MDB", kCustomers + rows);
         std::string bytes = FileBytes(file);
         // The last page, a page of the customers' rows, overwritten.
         for (std::size_t i = bytes.size() - 4096; i < bytes.size() - 4000; ++i) bytes[i] = '\xFF';
         WriteFile(file, bytes);
       },
       "damaged"},
      {"the old file is no database", [&] { WriteFile(file, "CUSTOMERS\r\nA1\r\n"); },
       "not a database of this system"},
      {"the old file is another program's database",
       [&] {
         std::filesystem::remove(file);
         BuildForeignDatabase(file);
       },
       "not a database of this system"},
      {"a copy statement is refused (a column the template lacks)",
       [&] {
         std::filesystem::remove(file);
         folder.Build("A.MDB", "TABLE ARMST\nFIELD ACCID TEXT 10\nFIELD MOBILE TEXT 20\nROW \"A1\", \"0812345678\"\n");
       },
       "MOBILE"},
      {"a correction fails (a menu item's rights set is no number)",
       [&] {
         std::filesystem::remove(folder.File("CONFIG.MDB"));
         folder.BuildConfig("ROW \"A\", 1, \"FRM1\", \"Y\", \"X\"\n");
         std::filesystem::remove(file);
         folder.Build("A.MDB", Company("A1") + kPheadLayout + "ROW \"U1\", \"USER\"\n");
       },
       "X"},
      {"the disk fills during the template copy",
       [&] {
         rtl::TUntypedFile::SetWriteHookForTesting([written = std::size_t{0}](std::size_t asked) mutable {
           const std::size_t room = written >= 4096 ? 0 : std::min(asked, 4096 - written);
           written += room;
           return room;
         });
       },
       ""},
      {"the disk fills during the table copies",
       [&] { db::FailWritesForTesting(1, SQLITE_FULL, folder.Path()); }, "the disk is full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    form.reset();  // the last window keeps its connection to CONFIG.MDB
    std::filesystem::remove(folder.File("CONFIG.MDB"));
    folder.BuildConfig(kMenu);
    std::filesystem::remove(file);
    folder.Build("A.MDB", Company("A1"));
    c.arrange();
    const std::string before = FileBytes(file);
    OpenWindow();
    const std::size_t shown = Messages().size();
    AnswerBoxes(1);
    vcl::Click(*form->Button3);
    rtl::TUntypedFile::SetWriteHookForTesting(nullptr);
    db::StopFailingWritesForTesting();
    const std::vector<rtl::AnsiString> messages = MessagesSince(shown);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0], "UPGRADE COMPLETE");
    EXPECT_NE(messages[0].find(c.shown), std::string::npos) << messages[0];
    EXPECT_EQ(messages[0].find(rtl::T("ข้อมูลเดิมอยู่ในแฟ้ม")), std::string::npos) << messages[0];
    EXPECT_TRUE(form->Showing());
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"A.MDB", "CONFIG.MDB", "STDDB"}));
  }
}

// Wherever the disk fails during the upgrade of a company (a full disk, a device error), the
// run ends with the error and the company file is back as it was, no journal nor temporary
// file beside it, the compaction included.
TEST_F(UpgradeWindow, ADiskThatFailsAtAnyWriteLeavesTheCompanyFileWhole) {
  const std::string file = folder.File("A.MDB");
  CommitAtEveryWrite();
  const int writes = WritesOfACompleteRun();
  ASSERT_GT(writes, 2);
  for (const int code : {SQLITE_FULL, SQLITE_IOERR_WRITE}) {
    for (int nth = 1; nth <= writes; ++nth) {
      SCOPED_TRACE("write " + std::to_string(nth) + (code == SQLITE_FULL ? ", disk full" : ", device error"));
      form.reset();
      std::filesystem::remove(file);
      folder.Build("A.MDB", Company("A1"));
      const std::string before = FileBytes(file);
      OpenWindow();
      const std::size_t shown = Messages().size();
      db::FailWritesForTesting(nth, code, folder.Path());
      AnswerBoxes(1);
      vcl::Click(*form->Button3);
      db::StopFailingWritesForTesting();
      const std::vector<rtl::AnsiString> messages = MessagesSince(shown);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0], "UPGRADE COMPLETE");
      EXPECT_EQ(FolderNames(), (std::vector<std::string>{"A.MDB", "CONFIG.MDB", "STDDB"})) << messages[0];
      // The compaction's failure too: the old file stays until the compacted one is in place.
      EXPECT_EQ(FileBytes(file), before) << messages[0];
      form.reset();
      EXPECT_EQ(Customers("A.MDB"), (Texts{"A1"}));
    }
  }
}

// A compaction that fails (the disk fills while it writes) puts the old file back under the
// company's name, byte for byte, and leaves no COMP.MDB nor a copy of the compaction behind.
TEST_F(UpgradeWindow, FailedCompactionPutsTheOldFileBack) {
  const int writes = WritesOfACompleteRun();  // the last ones are the compaction's
  form.reset();
  std::filesystem::remove(folder.File("A.MDB"));
  folder.Build("A.MDB", Company("A1"));
  const std::string before = FileBytes(folder.File("A.MDB"));
  OpenWindow();
  db::FailWritesForTesting(writes, SQLITE_FULL, folder.Path());
  AnswerBoxes(1);
  vcl::Click(*form->Button3);
  db::StopFailingWritesForTesting();
  const std::vector<rtl::AnsiString> messages = MessagesSince(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Cannot compact"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("the disk is full"), std::string::npos) << messages[0];
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"A.MDB", "CONFIG.MDB", "STDDB"}));
  EXPECT_EQ(FileBytes(folder.File("A.MDB")), before);
}

// The company file's access survives its upgrade: the mode and group of the old file, not
// the template's nor those of a file this program makes.
TEST_F(UpgradeWindow, TheUpgradedFileKeepsTheCompanyFilesModeAndGroup) {
  const std::string file = folder.File("A.MDB");
  const mode_t savedMask = ::umask(077);
  std::filesystem::permissions(file, std::filesystem::perms(0640));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  const gid_t group = ::geteuid() == 0 ? st.st_gid + 4321 : st.st_gid;  // another group where we may
  ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), group), 0);
  AnswerBoxes(1);
  vcl::Click(*form->Button3);
  ::umask(savedMask);
  EXPECT_EQ(Messages(), (std::vector<rtl::AnsiString>{"UPGRADE COMPLETE"}));
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_gid, group);
  form.reset();
  EXPECT_EQ(Column(file, "PTR", "FORMREP"), Texts{});  // upgraded
}

// When even the way back is barred (another program holds the broken copy under the company's
// name), the message says where the old data are.
TEST_F(UpgradeWindow, FailedRestoreSaysWhereTheOldDataAre) {
  const std::string file = folder.File("A.MDB");
  const std::string before = FileBytes(file);
  std::unique_ptr<HoldingChild> other;
  rtl::TUntypedFile::SetWriteHookForTesting([&](std::size_t asked) -> std::size_t {
    if (!other) {
      other = std::make_unique<HoldingChild>([&file] {
        const int fd = ::open(file.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        return fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0;
      });
      return asked;
    }
    return 0;  // the disk is full
  });
  AnswerBoxes(1);
  vcl::Click(*form->Button3);
  rtl::TUntypedFile::SetWriteHookForTesting(nullptr);
  ASSERT_TRUE(other && other->Holds());
  other.reset();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find(rtl::T("ข้อมูลเดิมอยู่ในแฟ้ม ") + rtl::FromUtf8(folder.File("0OLD.MDB"))),
            std::string::npos)
      << Messages()[0];
  EXPECT_EQ(FileBytes(folder.File("0OLD.MDB")), before);
}

// A name typed in the open dialog without its extension and in another letter case upgrades the
// file under its own name: no second spelling appears in the folder.
TEST_F(UpgradeWindow, TypedNameKeepsTheCompanyFileName) {
  folder.Build("DATA1.MDB", Company("D1"));
  Choose(folder.File("data1"));
  AnswerBoxes(1);
  vcl::Click(*form->Button4);
  EXPECT_EQ(Messages(), (std::vector<rtl::AnsiString>{"UPGRADE COMPLETE"}));
  EXPECT_EQ(form->Olabel2->Caption(), rtl::FromUtf8(folder.File("DATA1.MDB")));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"A.MDB", "CONFIG.MDB", "DATA1.MDB", "STDDB"}));
  EXPECT_EQ(Customers("DATA1.MDB"), (Texts{"D1"}));
  EXPECT_EQ(Column(folder.File("DATA1.MDB"), "PTR", "FORMREP"), Texts{});  // rebuilt
}

// A template that is not a whole database of this system is refused before any company file
// is moved, with the database layer's message naming the template.
TEST_F(UpgradeWindow, UnusableTemplateIsReportedBeforeAnyFileIsTouched) {
  const std::string blank = folder.File("STDDB/BLANK.MDB");
  const std::string before = FileBytes(folder.File("A.MDB"));
  const struct {
    const char* what;
    std::function<void()> arrange;
    bool one;  // "Upgrade 1 DB", else "Upgrade All DB"
    const char* reason = "not a database of this system";
  } cases[] = {
      {"a text file", [&] { WriteFile(blank, "BLANK\r\n"); }, false},
      {"another program's database", [&] {
         std::filesystem::remove(blank);
         BuildForeignDatabase(blank);
       }, true},
      {"a database damaged in a page its connect does not read", [&] {
         std::filesystem::remove(blank);
         folder.BuildTemplate(kCustomers + "ROW \"CASH\"\n");
         DamageFirstPageOf(blank, "ARMST");
       }, false, "the file is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    OpenWindow();
    const std::size_t shown = Messages().size();
    if (c.one) Choose(folder.File("A.MDB"));
    AnswerBoxes(1);
    vcl::Click(c.one ? *form->Button4 : *form->Button3);
    const std::vector<rtl::AnsiString> messages = MessagesSince(shown);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(".\\STDDB\\BLANK.MDB"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(c.reason), std::string::npos) << messages[0];
    EXPECT_EQ(FileBytes(folder.File("A.MDB")), before);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"A.MDB", "CONFIG.MDB", "STDDB"}));
    EXPECT_TRUE(form->Showing());
  }
}

TEST_F(UpgradeWindow, ADiskThatFillsStopsTheUpgradeWithTheError) {
  folder.Build("b.mdb", Company("B1"));
  CommitAtEveryWrite();
  const int writes = WritesOfACompleteRun();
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

TEST_F(UpgradeWindow, DamageInACompanyTableIsReportedWhereTheCopyMeetsItAndTheFileIsPutBack) {
  // Damage that the connect check does not read: the copy of that table meets it.
  DamageFirstPageOf(folder.File("A.MDB"), "ARMST");
  const std::string bytes = FileBytes(folder.File("A.MDB"));
  AnswerBoxes(1);
  vcl::Click(*form->Button3);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("ARMST"), std::string::npos) << Messages()[0];
  EXPECT_NE(Messages()[0].find("damaged"), std::string::npos) << Messages()[0];
  EXPECT_TRUE(form->Showing());
  EXPECT_FALSE(CommandsDisabled());
  EXPECT_FALSE(std::filesystem::exists(folder.File("0OLD.MDB")));
  EXPECT_EQ(FileBytes(folder.File("A.MDB")), bytes);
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
