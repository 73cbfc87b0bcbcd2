// The checks before a run changes anything, the target file made from the template (or an
// existing one confirmed), the template copy block by block, and the compaction.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUse.h"
#include "platform/rtl/Text.h"
#include "platform/rtl/UntypedFile.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/UserInput.h"
#include "tests/platform/db/TestDb.h"
#include "tests/platform/rtl/HoldingChild.h"
#include "tests/transfer/TransferFixture.h"
#include "tests/support/ExpectError.h"
#include "tests/support/FileBytes.h"

using rtl::AnsiString;
using rtl::T;

namespace transfer_test {
namespace {

// Each test gets the DOS folder C:\ORV45C\DATASMPL, the template C:\ORVWIN\STDDB\NEW.MDB, the map
// and a shown main window. Answers queued on modal are used in order by the boxes a later click
// shows.
class Target : public TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    CreateWindowsWithDefaults();
    tranfrm_->Show();
  }
  void TearDown() override {
    // Clears any copy hook a test set, so it cannot reach later tests.
    rtl::TUntypedFile::SetWriteHookForTesting(nullptr);
    TransferFixture::TearDown();
  }
  void AnswerWithEnter() {
    // Queues one Enter press for the next box shown.
    modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  }
  std::vector<AnsiString> Messages() const {
    // The texts of every box shown so far, oldest first.
    std::vector<AnsiString> texts;
    for (const auto& shown : modal.ShownWindows()) texts.push_back(shown.text);
    return texts;
  }
  // std::filesystem::file_size throws if the file is missing, so a missing file fails the test
  // rather than reading as size 0.
  std::uintmax_t SizeOf(const AnsiString& path) const { return std::filesystem::file_size(Host(path)); }
};

// The typed lower-case path without .MDB is copied to MdbLabel unchanged. After the run the label
// is upper-cased with no extension and the edit keeps the typing. Only DATA2003.MDB is made; the
// default DATA2002.MDB is not.
TEST_F(Target, ALowerCaseTargetWithoutExtensionIsMadeFromTheTemplate) {
  TypeInto(*tranfrm_->OMaskEdit2, "c:\\orvwin\\data2003");
  EXPECT_EQ(tranfrm_->MdbLabel->Caption(), "c:\\orvwin\\data2003");
  AnswerWithEnter();
  vcl::Click(*tranfrm_->Button1);
  EXPECT_EQ(Messages(), std::vector<AnsiString>{T("โอนย้ายข้อมูลเรียบร้อย")});
  EXPECT_TRUE(Exists("C:\\ORVWIN\\DATA2003.MDB"));
  EXPECT_FALSE(Exists("C:\\ORVWIN\\DATA2002.MDB"));
  EXPECT_EQ(tranfrm_->OMaskEdit2->Text(), "c:\\orvwin\\data2003");
  EXPECT_EQ(tranfrm_->MdbLabel->Caption(), "C:\\ORVWIN\\DATA2003");
}

// PrepareTargetDatabase alone upper-cases the whole label and adds .MDB unless the name already
// ends in it in any case. DATA.2002 keeps its dot and gets .MDB after it, and Thai letters pass
// unchanged. Every name is new, so no box may be shown.
TEST_F(Target, TheTargetNameIsUpperCasedAndGetsItsExtension) {
  const struct {
    const char* typed;
    std::string expected;
  } cases[] = {
      {"c:\\orvwin\\data2002.mdb", "C:\\ORVWIN\\DATA2002.MDB"},
      {"C:\\ORVWIN\\DATA2001", "C:\\ORVWIN\\DATA2001.MDB"},
      {"C:\\ORVWIN\\DATA.2002", "C:\\ORVWIN\\DATA.2002.MDB"},
      {"C:\\ORVWIN\\data.Mdb", "C:\\ORVWIN\\DATA.MDB"},
      {"c:\\orvwin\\บริษัท", "C:\\ORVWIN\\บริษัท.MDB"},
  };
  for (const auto& c : cases) {
    tranfrm_->MdbLabel->SetCaption(T(c.typed));
    EXPECT_TRUE(tranfrm_->PrepareTargetDatabase()) << c.typed;
    EXPECT_EQ(tranfrm_->MdbLabel->Caption(), T(c.expected)) << c.typed;
    EXPECT_TRUE(Exists(T(c.expected))) << c.typed;
  }
  EXPECT_TRUE(modal.ShownWindows().empty());
}

TEST_F(Target, AFolderWithoutArmstIsRefusedBeforeAnythingChanges) {
  // Without ARMST.DBF the folder is refused: focus goes to the folder field OMaskEdit1, the label
  // keeps its default, no target file is made and the button is enabled again.
  std::filesystem::remove(Host("C:\\ORV45C\\DATASMPL\\ARMST.DBF"));
  tranfrm_->OMaskEdit2->SetFocus();
  AnswerWithEnter();
  vcl::Click(*tranfrm_->Button1);
  EXPECT_EQ(Messages(), std::vector<AnsiString>{T("ชื่อ C:\\ORV45C\\DATASMPL ไม่ใช่ SUB-DIRECTORY ฐานข้อมูล ORVANTA ")});
  EXPECT_EQ(tranfrm_->FocusedControl(), tranfrm_->OMaskEdit1);
  EXPECT_EQ(tranfrm_->MdbLabel->Caption(), "C:\\ORVWIN\\DATA2002.MDB");
  EXPECT_FALSE(Exists("C:\\ORVWIN\\DATA2002.MDB"));
  EXPECT_TRUE(tranfrm_->Button1->Enabled());
}

// The check ignores a trailing backslash; its message quotes the folder as it was typed.
TEST_F(Target, TheFolderCheckQuotesTheFolderAsTyped) {
  // Three spellings: a trailing backslash, none, and lower case with two. Each gives a message
  // quoting exactly the typed text.
  const char* typed[] = {"C:\\ORV45C\\NOPE\\", "C:\\ORV45C\\NOPE", "c:\\orv45c\\nope\\\\"};
  for (const char* folder : typed) {
    TypeInto(*tranfrm_->OMaskEdit1, folder);
    AnswerWithEnter();
    vcl::Click(*tranfrm_->Button1);
    ASSERT_FALSE(Messages().empty()) << folder;
    EXPECT_EQ(Messages().back(), T("ชื่อ ") + folder + T(" ไม่ใช่ SUB-DIRECTORY ฐานข้อมูล ORVANTA ")) << folder;
    EXPECT_EQ(tranfrm_->FocusedControl(), tranfrm_->OMaskEdit1) << folder;
  }
  // One box per click, so no spelling showed a second message.
  EXPECT_EQ(Messages().size(), 3u);
  EXPECT_FALSE(Exists("C:\\ORVWIN\\DATA2002.MDB"));
}

TEST_F(Target, AMissingTemplateNamesTheTargetsFolder) {
  // With NEW.MDB gone, the message names the target's folder with its trailing backslash, focus
  // moves to the target field and the cursor is default again.
  std::filesystem::remove(Host("C:\\ORVWIN\\STDDB\\NEW.MDB"));
  TypeInto(*tranfrm_->OMaskEdit2, "c:\\orvwin\\data2002");
  AnswerWithEnter();
  vcl::Click(*tranfrm_->Button1);
  EXPECT_EQ(Messages(), std::vector<AnsiString>{T("ชื่อ C:\\ORVWIN\\ ไม่ใช่ SUB-DIRECTORY ของ Orvanta Ver 2002")});
  EXPECT_EQ(tranfrm_->FocusedControl(), tranfrm_->OMaskEdit2);
  EXPECT_EQ(tranfrm_->MdbLabel->Caption(), "C:\\ORVWIN\\DATA2002.MDB");
  EXPECT_FALSE(Exists("C:\\ORVWIN\\DATA2002.MDB"));
  EXPECT_TRUE(tranfrm_->Button1->Enabled());
  EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
}

TEST_F(Target, AnExistingTargetConfirmedWithOkIsConvertedIntoWithoutACopy) {
  // The existing target has an extra table KEPT with one row. Finding KEPT afterwards shows the
  // run used this file and not a fresh template copy.
  BuildDatabase("C:\\ORVWIN\\DATA2002.MDB", std::string(kTemplateSchema) + "TABLE KEPT\nFIELD NOTE TEXT 10\nROW \"old\"\n");
  // The first answer checks the confirmation box (caption, confirmation type, OK as default
  // button) and accepts it with Enter. The next Enter answers the closing message.
  modal.Answer([](vcl::TCustomForm& box) {
    auto& confirm = dynamic_cast<vcl::TMessageForm&>(box);
    EXPECT_EQ(confirm.Caption(), "Confirm");
    EXPECT_EQ(confirm.DialogType(), vcl::mtConfirmation);
    EXPECT_EQ(confirm.DefaultButton(), confirm.Button(vcl::mbOK));
    vcl::PressKey(box, vcl::VK_RETURN);
  });
  AnswerWithEnter();
  vcl::Click(*tranfrm_->Button1);
  EXPECT_EQ(Messages(), (std::vector<AnsiString>{T("ฐานข้อมูลนี้มีอยู่แล้ว เลือก OK เพื่อยืนยันการโอนย้าย"),
                                                 T("โอนย้ายข้อมูลเรียบร้อย")}));
  db::TDAODatabase target;
  target.SetDatabaseName("C:\\ORVWIN\\DATA2002.MDB");
  rtl::TStringList tables;
  target.GetTableNames(tables);
  EXPECT_GE(tables.IndexOf("KEPT"), 0) << "the existing database was replaced";
}

TEST_F(Target, AnExistingTargetRefusedWithCancelOrEscIsLeftAlone) {
  // An 11-byte file, the length of "not touched"; its size staying 11 shows nothing wrote to it.
  WriteFile("C:\\ORVWIN\\DATA2002.MDB", "not touched");
  // Three refusals, used one per click: the Cancel button, Escape, and closing the box. Each must
  // give mrCancel, move focus to the target field and stop that run.
  modal.Answer([](vcl::TCustomForm& box) {
    vcl::Click(*dynamic_cast<vcl::TMessageForm&>(box).Button(vcl::mbCancel));
  });
  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_ESCAPE); });
  modal.Answer([](vcl::TCustomForm& box) { box.Perform(vcl::WM_CLOSE, 0, 0); });
  for (int i = 0; i < 3; ++i) {
    tranfrm_->OMaskEdit1->SetFocus();
    vcl::Click(*tranfrm_->Button1);
    EXPECT_EQ(tranfrm_->FocusedControl(), tranfrm_->OMaskEdit2) << i;
    EXPECT_EQ(modal.ShownWindows().back().result, vcl::mrCancel) << i;
  }
  EXPECT_EQ(modal.ShownWindows().size(), 3u);
  EXPECT_EQ(SizeOf("C:\\ORVWIN\\DATA2002.MDB"), 11u);
  EXPECT_TRUE(tranfrm_->Button1->Enabled());
}

TEST_F(Target, AnExistingFileThatIsNoDatabaseEndsTheRunWithTheWindowIdle) {
  // Fourteen bytes, the length of "not a database", accepted with OK. The database layer's error
  // naming DATA2002 is the second box, and neither the DOS folder nor the file changes.
  WriteFile("C:\\ORVWIN\\DATA2002.MDB", "not a database");
  const auto dosBefore = FolderContents("C:\\ORV45C");
  AnswerWithEnter();  // OK: convert into it
  AnswerWithEnter();  // the database layer's error
  vcl::Click(*tranfrm_->Button1);
  EXPECT_EQ(FolderContents("C:\\ORV45C"), dosBefore);
  ASSERT_EQ(modal.ShownWindows().size(), 2u);
  EXPECT_NE(modal.ShownWindows()[1].text.find("DATA2002"), std::string::npos) << modal.ShownWindows()[1].text;
  EXPECT_TRUE(tranfrm_->Button1->Enabled());
  EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
  EXPECT_EQ(SizeOf("C:\\ORVWIN\\DATA2002.MDB"), 14u);
}

TEST_F(Target, ATemplateThatIsNoDatabaseIsRefusedBeforeAnythingIsCopied) {
  const std::string good = FileBytes(Host("C:\\ORVWIN\\STDDB\\NEW.MDB"));
  // More than 4096 bytes, so the cut-short case below is a true prefix of a good database.
  ASSERT_GT(good.size(), 4096u);
  // Damage in a table's page, which opening the file does not read.
  const std::string damagedFile = Host("C:\\DAMAGED.MDB");
  std::filesystem::copy_file(Host("C:\\ORVWIN\\STDDB\\NEW.MDB"), damagedFile);
  DamageFirstPageOf(damagedFile, "GLMST");
  const std::string damaged = FileBytes(damagedFile);
  // Four bad templates: text, empty, the first 4096 bytes of a good one, and a whole one damaged
  // only in GLMST.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a text", "not a database"},
      {"an empty file", ""},
      {"a database cut short", good.substr(0, 4096)},
      {"a database damaged in a table", damaged},
  };
  const auto dosBefore = FolderContents("C:\\ORV45C");
  // Each case shows exactly one new message naming the template path, makes no target, leaves the
  // template at its written size, leaves Label4 empty, the button enabled and the cursor default.
  // Only the damaged case must also say the file is damaged.
  for (const auto& c : cases) {
    WriteFile("C:\\ORVWIN\\STDDB\\NEW.MDB", c.bytes);
    const std::size_t shown = Messages().size();
    AnswerWithEnter();
    vcl::Click(*tranfrm_->Button1);
    ASSERT_EQ(Messages().size(), shown + 1) << c.what;
    EXPECT_NE(Messages().back().find("C:\\ORVWIN\\STDDB\\NEW.MDB"), std::string::npos) << c.what << ": " << Messages().back();
    if (c.bytes == damaged) {
      EXPECT_NE(Messages().back().find("the file is damaged"), std::string::npos) << Messages().back();
    }
    EXPECT_FALSE(Exists("C:\\ORVWIN\\DATA2002.MDB")) << c.what;
    EXPECT_EQ(SizeOf("C:\\ORVWIN\\STDDB\\NEW.MDB"), c.bytes.size()) << c.what;
    EXPECT_EQ(tranfrm_->Label4->Caption(), "") << c.what;
    EXPECT_TRUE(tranfrm_->Button1->Enabled()) << c.what;
    EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault) << c.what;
  }
  // The DOS folder is compared once, after all four cases.
  EXPECT_EQ(FolderContents("C:\\ORV45C"), dosBefore);
  // The template put right: the same window makes the target from it.
  WriteFile("C:\\ORVWIN\\STDDB\\NEW.MDB", good);
  AnswerWithEnter();
  vcl::Click(*tranfrm_->Button1);
  // Four refusals plus the closing message make five messages.
  ASSERT_EQ(Messages().size(), std::size(cases) + 1);
  EXPECT_EQ(Messages().back(), T("โอนย้ายข้อมูลเรียบร้อย"));
}

// The bar's position before each block written, the block sizes, and the position at the end.
struct CopyTrace {
  std::vector<std::size_t> blocks;
  std::vector<int> positionsBefore;
};

// Before each block write the bar shows the bytes already copied as a truncated percent of 100,
// and a zero-length write comes last. For 5000 bytes: 0 done leaves the preset 7, then 2048/5000 =
// 40.96 gives 40, 4096/5000 = 81.92 gives 81, and all done gives 100. A 0-byte file gets only the
// zero write, and the bar still ends at 100.
TEST_F(Target, TheCopyMovesBlocksOf2048AndShowsTheShareDone) {
  const struct {
    std::size_t size;
    std::vector<std::size_t> blocks;
    std::vector<int> positionsBefore;
  } cases[] = {
      {5000, {2048, 2048, 904, 0}, {7, 40, 81, 100}},
      {2048, {2048, 0}, {7, 100}},
      {0, {0}, {7}},
  };
  vcl::TProgressBar* bar = tranfrm_->STAT1;
  for (const auto& c : cases) {
    std::string bytes(c.size, '\0');
    // Bytes follow i*7, so a repeated or shifted block would not compare equal.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    WriteFile("C:\\SRC.BIN", bytes);
    std::filesystem::remove(Host("C:\\DST.BIN"));
    bar->SetPosition(7);
    CopyTrace trace;
    // The hook runs before each write and returns the count that counts as written; returning
    // count unchanged means a full write.
    rtl::TUntypedFile::SetWriteHookForTesting([&](std::size_t count) {
      trace.blocks.push_back(count);
      trace.positionsBefore.push_back(bar->Position());
      return count;
    });
    tranfrm_->CopyFileWithProgress("C:\\SRC.BIN", "C:\\DST.BIN");
    EXPECT_EQ(trace.blocks, c.blocks) << c.size;
    EXPECT_EQ(trace.positionsBefore, c.positionsBefore) << c.size;
    EXPECT_EQ(bar->Position(), 100) << c.size;
    EXPECT_EQ(bar->Max(), 100);
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(FileBytes(Host("C:\\DST.BIN")), bytes) << c.size;
  }
}

TEST_F(Target, AShortWriteIsADiskFullErrorAndLeavesNoPartialTarget) {
  WriteFile("C:\\SRC.BIN", std::string(5000, 'x'));
  int writes = 0;
  // The second write reports half its block. The copy raises EInOutError "Disk full" and leaves no
  // DST.BIN.
  rtl::TUntypedFile::SetWriteHookForTesting([&](std::size_t count) { return ++writes == 2 ? count / 2 : count; });
  EXPECT_EQ(MessageOf<rtl::EInOutError>([&] { tranfrm_->CopyFileWithProgress("C:\\SRC.BIN", "C:\\DST.BIN"); }),
            "Disk full");
  EXPECT_FALSE(Exists("C:\\DST.BIN"));

  // From the start button: the error's text, the window still idle, no target left behind.
  writes = 0;
  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  // The hook stays set with writes back at 0, so the template copy started from the button hits
  // the same short second write.
  vcl::Click(*tranfrm_->Button1);
  EXPECT_EQ(Messages(), std::vector<AnsiString>{"Disk full"});
  EXPECT_FALSE(Exists("C:\\ORVWIN\\DATA2002.MDB"));
  EXPECT_TRUE(tranfrm_->Button1->Enabled());
  EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
}

TEST_F(Target, AMissingSourceRaisesAndCreatesNothing) {
  // A missing source raises before DST.BIN is created.
  EXPECT_THROW(tranfrm_->CopyFileWithProgress("C:\\NONE.BIN", "C:\\DST.BIN"), rtl::EInOutError);
  EXPECT_FALSE(Exists("C:\\DST.BIN"));
}

TEST_F(Target, ALeftoverCompactionFileLeavesTheTargetUncompacted) {
  // An 11-byte _COMP.MDB left in C:\ORVWIN blocks the compaction. The run shows the compaction
  // message, then the closing one, and leaves that file at its size.
  WriteFile("C:\\ORVWIN\\_COMP.MDB", "left behind");
  AnswerWithEnter();
  AnswerWithEnter();
  vcl::Click(*tranfrm_->Button1);
  EXPECT_EQ(Messages(), (std::vector<AnsiString>{T("ไม่สามารถกระชับขอ้มูลได้/อาจมีผู้ใช้อื่นใช้งานอยู่"),
                                                 T("โอนย้ายข้อมูลเรียบร้อย")}));
  EXPECT_TRUE(Exists("C:\\ORVWIN\\DATA2002.MDB"));
  EXPECT_EQ(SizeOf("C:\\ORVWIN\\_COMP.MDB"), 11u);
  EXPECT_TRUE(tranfrm_->Button1->Enabled());
}

TEST_F(Target, ATargetInUseAtTheEndIsLeftUncompacted) {
  // Another program holds the target open when the compaction starts.
  std::unique_ptr<rtl::FileUseLock> other;
  // PrepareTargetDatabase makes the target, and a shared FileUseLock is taken on it. The label is
  // then set without .MDB, as a run leaves it, and only CompactTargetDatabase runs: one message,
  // the target kept and no _COMP.MDB left.
  tranfrm_->MdbLabel->SetCaption("C:\\ORVWIN\\DATA2002.MDB");
  ASSERT_TRUE(tranfrm_->PrepareTargetDatabase());
  other = rtl::FileUseLock::TryAcquire(Host("C:\\ORVWIN\\DATA2002.MDB"), rtl::FileUseLock::Mode::Shared);
  ASSERT_NE(other, nullptr);
  tranfrm_->MdbLabel->SetCaption("C:\\ORVWIN\\DATA2002");
  AnswerWithEnter();
  tranfrm_->CompactTargetDatabase();
  EXPECT_EQ(Messages(), std::vector<AnsiString>{T("ไม่สามารถกระชับขอ้มูลได้/อาจมีผู้ใช้อื่นใช้งานอยู่")});
  EXPECT_TRUE(Exists("C:\\ORVWIN\\DATA2002.MDB"));
  EXPECT_FALSE(Exists("C:\\ORVWIN\\_COMP.MDB"));
}

TEST_F(Target, AFailedCompactionPutsTheDatabaseBackUnderItsName) {
  // Not a database of ours: the compact operation refuses it.
  WriteFile("C:\\ORVWIN\\DATA2002.MDB", "not a database");
  tranfrm_->MdbLabel->SetCaption("C:\\ORVWIN\\DATA2002");
  // The error names _COMP.MDB; afterwards the original 14 bytes are under DATA2002.MDB again and
  // _COMP.MDB is gone.
  EXPECT_ERROR(tranfrm_->CompactTargetDatabase(), rtl::EDatabaseError, "_COMP.MDB",
               "the file is not a database of this system");
  EXPECT_EQ(SizeOf("C:\\ORVWIN\\DATA2002.MDB"), 14u);
  EXPECT_FALSE(Exists("C:\\ORVWIN\\_COMP.MDB"));
}

// Another program that only has the target open (an idle sqlite3 shell, no lock) keeps it:
// the compaction does not rename it away, and the run says the data are not compacted.
TEST_F(Target, ATargetAnotherProgramHasOpenIsLeftUncompacted) {
  BuildDatabase("C:\\ORVWIN\\DATA2002.MDB", kTemplateSchema);
  const std::string target = Host("C:\\ORVWIN\\DATA2002.MDB");
  struct stat before {};
  ASSERT_EQ(::stat(target.c_str(), &before), 0);
  // The child keeps the target open read-write without a lock. The three Enter answers go to the
  // confirmation, the compaction message and the closing message.
  HoldingChild other([&target] { return ::open(target.c_str(), O_RDWR) >= 0; });
  ASSERT_TRUE(other.Holds());
  AnswerWithEnter();  // OK: convert into it
  AnswerWithEnter();
  AnswerWithEnter();
  vcl::Click(*tranfrm_->Button1);
  EXPECT_EQ(Messages(), (std::vector<AnsiString>{T("ฐานข้อมูลนี้มีอยู่แล้ว เลือก OK เพื่อยืนยันการโอนย้าย"),
                                                 T("ไม่สามารถกระชับขอ้มูลได้/อาจมีผู้ใช้อื่นใช้งานอยู่"),
                                                 T("โอนย้ายข้อมูลเรียบร้อย")}));
  struct stat after {};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // the very file the other program has open
  EXPECT_FALSE(Exists("C:\\ORVWIN\\_COMP.MDB"));
  // The converted data went into the held file: GLMST has one row, GLID 3999.
  EXPECT_EQ(TableRows("C:\\ORVWIN\\DATA2002.MDB", "GLMST", {"GLID"}), (std::vector<std::vector<AnsiString>>{{"3999"}}));
}

// The compacted target keeps the mode and group the existing database had; a new target has
// the mode of any new file (0666 less the umask).
TEST_F(Target, TheCompactedTargetKeepsItsModeAndGroup) {
  const std::string target = Host("C:\\ORVWIN\\DATA2002.MDB");
  // umask 002 gives a new file 0666 & ~002 = 0664, checked at the end; the old mask is restored
  // once the second run is done.
  const mode_t savedMask = ::umask(002);
  struct stat st {};
  // Existing, shared with a group.
  BuildDatabase("C:\\ORVWIN\\DATA2002.MDB", kTemplateSchema);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // As root the group can be changed to another id, here 4321 higher, which makes the group check
  // meaningful; otherwise the file keeps its own group.
  const gid_t group = ::geteuid() == 0 ? st.st_gid + 4321 : st.st_gid;  // another group where we may
  ASSERT_EQ(::chown(target.c_str(), static_cast<uid_t>(-1), group), 0);
  AnswerWithEnter();  // OK: convert into it
  AnswerWithEnter();
  vcl::Click(*tranfrm_->Button1);
  ASSERT_EQ(Messages().back(), T("โอนย้ายข้อมูลเรียบร้อย"));
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // 0640 survives the compaction, though a new file under this umask would get 0664.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_gid, group);
  // New: made from the template.
  std::filesystem::remove(target);
  AnswerWithEnter();
  vcl::Click(*tranfrm_->Button1);
  ::umask(savedMask);
  ASSERT_EQ(Messages().back(), T("โอนย้ายข้อมูลเรียบร้อย"));
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // 0666 less umask 002 is 0664.
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

// Copies a killed compaction left beside the target go at the next compaction there; a copy
// another program is still writing, and every other file, stay.
TEST_F(Target, TheNextCompactionRemovesWhatAKilledOneLeft) {
  // Removed: a database name, then ~compact- and a six-character tag, optionally with -journal,
  // including one for DATA2001. Kept: the held copy, a name whose tag carries an extension, an
  // empty tag, a name with nothing before ~compact-, and an unrelated .BAK file.
  const std::vector<std::string> stale = {"DATA2002.MDB~compact-a1B2c3", "DATA2002.MDB~compact-a1B2c3-journal",
                                          "DATA2001.MDB~compact-ZZ9zz9"};
  const std::vector<std::string> kept = {"DATA2002.MDB~compact-held01", "NOTES~compact-a1.TXT", "DATA2002.MDB~compact-",
                                         "~compact-abcdef", "DATA2002.MDB.BAK"};
  for (const auto& name : stale) WriteFile("C:\\ORVWIN\\" + rtl::AnsiString(name), "left by a killed compaction");
  for (const auto& name : kept) WriteFile("C:\\ORVWIN\\" + rtl::AnsiString(name), "kept");
  const std::string held = Host("C:\\ORVWIN\\DATA2002.MDB~compact-held01");
  HoldingChild other([&held] { return ::open(held.c_str(), O_RDWR) >= 0; });
  ASSERT_TRUE(other.Holds());
  AnswerWithEnter();
  vcl::Click(*tranfrm_->Button1);
  EXPECT_EQ(Messages(), std::vector<AnsiString>{T("โอนย้ายข้อมูลเรียบร้อย")});
  for (const auto& name : stale) EXPECT_FALSE(Exists("C:\\ORVWIN\\" + rtl::AnsiString(name))) << name;
  for (const auto& name : kept) EXPECT_TRUE(Exists("C:\\ORVWIN\\" + rtl::AnsiString(name))) << name;
  // Nothing of this compaction's own is left either.
  for (const auto& entry : std::filesystem::directory_iterator(Host("C:\\ORVWIN"))) {
    const std::string name = entry.path().filename().string();
    if (name.find("~compact-") != std::string::npos) {
      EXPECT_NE(std::find(kept.begin(), kept.end(), name), kept.end()) << name;
    }
  }
}

}  // namespace
}  // namespace transfer_test
