// The checks before a run changes anything, the target file made from the template (or an
// existing one confirmed), the template copy block by block, and the compaction.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUse.h"
#include "platform/rtl/Text.h"
#include "platform/rtl/UntypedFile.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/UserInput.h"
#include "tests/transfer/TransferFixture.h"
#include "tests/support/ExpectError.h"

using rtl::AnsiString;
using rtl::T;

namespace transfer_test {
namespace {

class Target : public TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    CreateWindowsWithDefaults();
    tranfrm_->Show();
  }
  void TearDown() override {
    rtl::TUntypedFile::SetWriteHookForTesting(nullptr);
    TransferFixture::TearDown();
  }
  void AnswerWithEnter() {
    modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  }
  std::vector<AnsiString> Messages() const {
    std::vector<AnsiString> texts;
    for (const auto& shown : modal.ShownWindows()) texts.push_back(shown.text);
    return texts;
  }
  std::uintmax_t SizeOf(const AnsiString& path) const { return std::filesystem::file_size(Host(path)); }
};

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

TEST_F(Target, AMissingTemplateNamesTheTargetsFolder) {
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
  BuildDatabase("C:\\ORVWIN\\DATA2002.MDB", std::string(kTemplateSchema) + "TABLE KEPT\nFIELD NOTE TEXT 10\nROW \"old\"\n");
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
  WriteFile("C:\\ORVWIN\\DATA2002.MDB", "not touched");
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
  std::ifstream in(Host("C:\\ORVWIN\\STDDB\\NEW.MDB"), std::ios::binary);
  const std::string good(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(good.size(), 4096u);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a text", "not a database"},
      {"an empty file", ""},
      {"a database cut short", good.substr(0, 4096)},
  };
  const auto dosBefore = FolderContents("C:\\ORV45C");
  for (const auto& c : cases) {
    WriteFile("C:\\ORVWIN\\STDDB\\NEW.MDB", c.bytes);
    const std::size_t shown = Messages().size();
    AnswerWithEnter();
    vcl::Click(*tranfrm_->Button1);
    ASSERT_EQ(Messages().size(), shown + 1) << c.what;
    EXPECT_NE(Messages().back().find("C:\\ORVWIN\\STDDB\\NEW.MDB"), std::string::npos) << c.what << ": " << Messages().back();
    EXPECT_FALSE(Exists("C:\\ORVWIN\\DATA2002.MDB")) << c.what;
    EXPECT_EQ(SizeOf("C:\\ORVWIN\\STDDB\\NEW.MDB"), c.bytes.size()) << c.what;
    EXPECT_EQ(tranfrm_->Label4->Caption(), "") << c.what;
    EXPECT_TRUE(tranfrm_->Button1->Enabled()) << c.what;
    EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault) << c.what;
  }
  EXPECT_EQ(FolderContents("C:\\ORV45C"), dosBefore);
  // The template put right: the same window makes the target from it.
  WriteFile("C:\\ORVWIN\\STDDB\\NEW.MDB", good);
  AnswerWithEnter();
  vcl::Click(*tranfrm_->Button1);
  ASSERT_EQ(Messages().size(), std::size(cases) + 1);
  EXPECT_EQ(Messages().back(), T("โอนย้ายข้อมูลเรียบร้อย"));
}

// The bar's position before each block written, the block sizes, and the position at the end.
struct CopyTrace {
  std::vector<std::size_t> blocks;
  std::vector<int> positionsBefore;
};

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
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    WriteFile("C:\\SRC.BIN", bytes);
    std::filesystem::remove(Host("C:\\DST.BIN"));
    bar->SetPosition(7);
    CopyTrace trace;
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
    std::ifstream copied(Host("C:\\DST.BIN"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), bytes) << c.size;
  }
}

TEST_F(Target, AShortWriteIsADiskFullErrorAndLeavesNoPartialTarget) {
  WriteFile("C:\\SRC.BIN", std::string(5000, 'x'));
  int writes = 0;
  rtl::TUntypedFile::SetWriteHookForTesting([&](std::size_t count) { return ++writes == 2 ? count / 2 : count; });
  try {
    tranfrm_->CopyFileWithProgress("C:\\SRC.BIN", "C:\\DST.BIN");
    ADD_FAILURE() << "a shortened copy was taken for complete";
  } catch (const rtl::EInOutError& e) {
    EXPECT_EQ(e.Message(), "Disk full");
  }
  EXPECT_FALSE(Exists("C:\\DST.BIN"));

  // From the start button: the error's text, the window still idle, no target left behind.
  writes = 0;
  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  vcl::Click(*tranfrm_->Button1);
  EXPECT_EQ(Messages(), std::vector<AnsiString>{"Disk full"});
  EXPECT_FALSE(Exists("C:\\ORVWIN\\DATA2002.MDB"));
  EXPECT_TRUE(tranfrm_->Button1->Enabled());
  EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
}

TEST_F(Target, AMissingSourceRaisesAndCreatesNothing) {
  EXPECT_THROW(tranfrm_->CopyFileWithProgress("C:\\NONE.BIN", "C:\\DST.BIN"), rtl::EInOutError);
  EXPECT_FALSE(Exists("C:\\DST.BIN"));
}

TEST_F(Target, ALeftoverCompactionFileLeavesTheTargetUncompacted) {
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
  EXPECT_ERROR(tranfrm_->CompactTargetDatabase(), rtl::EDatabaseError, "_COMP.MDB",
               "the file is not a database of this system");
  EXPECT_EQ(SizeOf("C:\\ORVWIN\\DATA2002.MDB"), 14u);
  EXPECT_FALSE(Exists("C:\\ORVWIN\\_COMP.MDB"));
}

}  // namespace
}  // namespace transfer_test
