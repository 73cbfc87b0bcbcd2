// The folder picker opened from the two "..." buttons: titles, presets, the checks for
// ARMST.DBF and ORVANTA.EXE, the folder written into the path field, and the close box.
#include <gtest/gtest.h>

#include "platform/rtl/Files.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/UserInput.h"
#include "tests/transfer/TransferFixture.h"

using rtl::AnsiString;
using rtl::T;

namespace transfer_test {
namespace {

// Expected caption of Olabel1 when the picker opens from Sp1 (mode 1). The next line holds the
// caption for SpeedButton1 (mode 2); each opening must set its own caption.
const AnsiString kTitleDos = T("เลือก Directory / ฐานข้อมูล Orvanta For Dos");
const AnsiString kTitleWin = T("เลือก Directory Orvanta VER. 2002");
// Box text for a DOS folder that fails its check. It is the same text, trailing space included,
// whether it is shown when the picker opens or when OK is clicked.
const AnsiString kNotDos = T("ไม่ใช่ SUB-DIRECTORY ฐานข้อมูล ORVANTA ");
// The two mode-2 refusals differ only in the trailing space: the one shown at opening has none,
// the one shown at OK ends with a space. The tests compare exact text, so the space matters.
const AnsiString kNotWinAtOpening = T("ไม่ใช่ SUB-DIRECTORY ORVANTA VER. 2002");
const AnsiString kNotWinAtOk = T("ไม่ใช่ SUB-DIRECTORY ORVANTA VER. 2002 ");

class Picker : public TransferFixture {
 protected:
  // ORVANTA.EXE is written into C:\ORVWIN before the windows are made, so the default target
  // folder passes the mode-2 check and the tests that open there see no box. The transfer window
  // is shown so its buttons can be clicked.
  void SetUp() override {
    TransferFixture::SetUp();
    WriteFile("C:\\ORVWIN\\ORVANTA.EXE", "program");
    CreateWindowsWithDefaults();
    tranfrm_->Show();
  }
  // Opens the list's item by keys: Up or Down STEPS times (negative: up), then Enter.
  void OpenItem(int steps) {
    // The list must hold the focus, or the key presses would not reach it. Example: with
    // C:\ORV45C\DATASMPL selected, OpenItem(-1) presses Up once, then Enter, and opens ORV45C.
    vcl::TDirectoryListBox& list = *dirfrm_->DL1;
    list.SetFocus();
    for (int i = 0; i < std::abs(steps); ++i) vcl::PressKey(list, steps < 0 ? vcl::VK_UP : vcl::VK_DOWN);
    vcl::PressKey(list, vcl::VK_RETURN);
  }
  // Queues one answer that presses Enter in the next modal window. Answers are used in the order
  // the windows appear, so tests queue them in that order.
  void AnswerBoxWithEnter() {
    modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  }
  // Windows with empty text are dropped, which leaves out the picker itself. Only the message
  // boxes remain to be compared.
  std::vector<AnsiString> Messages() const {
    std::vector<AnsiString> texts;
    for (const auto& shown : modal.ShownWindows())
      if (!shown.text.empty()) texts.push_back(shown.text);
    return texts;
  }
};

TEST_F(Picker, ModeOneShowsTheDosFolderAndTakesAnotherOne) {
  MakeDosFolder("C:\\ORV45C\\OTHER");
  // Saved so the test can check that the picker puts the current folder back, even though the
  // answer moves it.
  const AnsiString before = rtl::GetCurrentDir();
  modal.Answer([&](vcl::TCustomForm& form) {
    EXPECT_EQ(&form, dirfrm_.get());
    EXPECT_EQ(form.Caption(), "");
    EXPECT_EQ(dirfrm_->Olabel1->Caption(), kTitleDos);
    EXPECT_EQ(dirfrm_->DC1->Drive(), 'C');
    EXPECT_EQ(dirfrm_->DL1->Directory(), "C:\\ORV45C\\DATASMPL");
    OpenItem(-1);  // up to ORV45C
    OpenItem(2);   // its second subfolder, OTHER
    EXPECT_EQ(dirfrm_->DL1->Directory(), "C:\\ORV45C\\OTHER");
    rtl::SetCurrentDir("C:\\ORV45C");  // the picker may move the current folder
    vcl::Click(*dirfrm_->BitBtn1);
    EXPECT_NE(form.ModalResult(), vcl::mrNone) << "the picker stays open";
  });
  // Sp1 opens the picker modally in mode 1. The queued answer runs inside this click, so its
  // expectations are checked before the ones below.
  vcl::Click(*tranfrm_->Sp1);
  EXPECT_TRUE(modal.AllAnswersUsed());
  EXPECT_EQ(dirfrm_->FMode, 1);
  EXPECT_EQ(dirfrm_->FChosenDir, "C:\\ORV45C\\OTHER");
  EXPECT_EQ(tranfrm_->OMaskEdit1->Text(), "C:\\ORV45C\\OTHER");
  EXPECT_EQ(tranfrm_->DosLabel->Caption(), "C:\\ORV45C\\OTHER");
  EXPECT_EQ(rtl::GetCurrentDir(), before);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Picker, ModeOneRefusesAFolderWithoutArmstAtOpeningAndAtOk) {
  // C:\ORVWIN has ORVANTA.EXE but is not a DOS data folder. Its check fails once at opening and
  // once at OK, and the two answers queued around the picker's answer cover both boxes.
  tranfrm_->OMaskEdit1->SetText("C:\\ORVWIN");
  const AnsiString shownBefore = dirfrm_->DL1->Directory();
  AnswerBoxWithEnter();  // the opening's message, once
  modal.Answer([&](vcl::TCustomForm& form) {
    EXPECT_EQ(dirfrm_->DL1->Directory(), shownBefore) << "the lists were preset";
    dirfrm_->DL1->SetDirectory("C:\\ORVWIN");
    vcl::Click(*dirfrm_->BitBtn1);
    // A refused OK keeps the picker open and returns the focus to the directory list. WM_CLOSE
    // then shuts it without taking a folder.
    EXPECT_EQ(form.ModalResult(), vcl::mrNone) << "the picker closed";
    EXPECT_EQ(form.FocusedControl(), dirfrm_->DL1);
    form.Perform(vcl::WM_CLOSE, 0, 0);
  });
  AnswerBoxWithEnter();  // the message of OK
  vcl::Click(*tranfrm_->Sp1);
  EXPECT_TRUE(modal.AllAnswersUsed());
  EXPECT_EQ(Messages(), (std::vector<AnsiString>{kNotDos, kNotDos}));
  EXPECT_EQ(tranfrm_->OMaskEdit1->Text(), "C:\\ORVWIN");
}

TEST_F(Picker, ModeTwoMovesTheTargetToTheChosenFolderAndKeepsItsName) {
  WriteFile("D:\\ORVWIN2\\ORVANTA.EXE", "program");
  modal.Answer([&](vcl::TCustomForm&) {
    EXPECT_EQ(dirfrm_->Olabel1->Caption(), kTitleWin);
    EXPECT_EQ(dirfrm_->DC1->Drive(), 'C');
    EXPECT_EQ(dirfrm_->DL1->Directory(), "C:\\ORVWIN");
    dirfrm_->DC1->SetFocus();
    // Down in the drive box moves from C: to D:, and the list follows to D:\. OpenItem(1) then
    // opens ORVWIN2, the only folder written on D:.
    vcl::PressKey(*dirfrm_->DC1, vcl::VK_DOWN);  // drive D:
    EXPECT_EQ(dirfrm_->DL1->Directory(), "D:\\");
    OpenItem(1);
    vcl::Click(*dirfrm_->BitBtn1);
  });
  vcl::Click(*tranfrm_->SpeedButton1);
  EXPECT_TRUE(modal.AllAnswersUsed());
  EXPECT_EQ(dirfrm_->FMode, 2);
  // Only the folder of the target changes: the file name DATA2002.MDB is kept from the previous
  // text.
  EXPECT_EQ(tranfrm_->OMaskEdit2->Text(), "D:\\ORVWIN2\\DATA2002.MDB");
  EXPECT_EQ(tranfrm_->MdbLabel->Caption(), "D:\\ORVWIN2\\DATA2002.MDB");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Picker, ModeTwoRefusesAFolderWithoutTheProgram) {
  // C:\ORV45C has no ORVANTA.EXE, so both the opening check and the OK check refuse it. The field
  // keeps the typed text.
  tranfrm_->OMaskEdit2->SetText("C:\\ORV45C\\DATA2002.MDB");
  AnswerBoxWithEnter();
  modal.Answer([&](vcl::TCustomForm& form) {
    dirfrm_->DL1->SetDirectory("C:\\ORV45C");
    vcl::Click(*dirfrm_->BitBtn1);
    EXPECT_EQ(form.ModalResult(), vcl::mrNone) << "the picker closed";
    form.Perform(vcl::WM_CLOSE, 0, 0);
  });
  AnswerBoxWithEnter();
  vcl::Click(*tranfrm_->SpeedButton1);
  EXPECT_EQ(Messages(), (std::vector<AnsiString>{kNotWinAtOpening, kNotWinAtOk}));
  EXPECT_EQ(tranfrm_->OMaskEdit2->Text(), "C:\\ORV45C\\DATA2002.MDB");
}

// A path typed without a drive is shown in full, from the drive's root, and the picker writes
// a full path back: relative to the current folder, or from the current drive's root for one
// that begins with a backslash.
TEST_F(Picker, APathTypedWithoutADriveIsShownAndReturnedInFull) {
  // Returns the list's lines top to bottom. For C:\ORV45C\DATASMPL they are the root, ORV45C and
  // DATASMPL.
  auto items = [&] {
    std::vector<AnsiString> shown;
    for (int i = 0; i < dirfrm_->DL1->Count(); ++i) shown.push_back(dirfrm_->DL1->Items()->Get(i));
    return shown;
  };
  auto doubleClick = [&](int index) {
    // Double-clicks 5 pixels in from the item's left edge, halfway down the item, so the click
    // lands on that item.
    const vcl::TRect r = dirfrm_->DL1->ItemRect(index);
    vcl::DoubleClickAt(*dirfrm_->DL1, r.Left + 5, (r.Top + r.Bottom) / 2);
  };
  const struct {
    const char* current;
    const char* typed;
  } dosCases[] = {{"C:\\", "ORV45C\\DATASMPL"}, {"C:\\ORVWIN", "\\ORV45C\\DATASMPL"}};
  for (const auto& c : dosCases) {
    ASSERT_TRUE(rtl::SetCurrentDir(c.current));
    tranfrm_->OMaskEdit1->SetText(c.typed);
    modal.Answer([&](vcl::TCustomForm&) {
      EXPECT_EQ(dirfrm_->DL1->Directory(), "C:\\ORV45C\\DATASMPL") << c.typed;
      EXPECT_EQ(items(), (std::vector<AnsiString>{"C:\\", "ORV45C", "DATASMPL"})) << c.typed;
      doubleClick(1);  // up to ORV45C
      EXPECT_EQ(dirfrm_->DL1->Directory(), "C:\\ORV45C") << c.typed;
      EXPECT_EQ(items(), (std::vector<AnsiString>{"C:\\", "ORV45C", "DATASMPL"})) << c.typed;
      doubleClick(2);  // its subfolder DATASMPL
      EXPECT_EQ(dirfrm_->DL1->Directory(), "C:\\ORV45C\\DATASMPL") << c.typed;
      vcl::Click(*dirfrm_->BitBtn1);
    });
    vcl::Click(*tranfrm_->Sp1);
    EXPECT_EQ(tranfrm_->OMaskEdit1->Text(), "C:\\ORV45C\\DATASMPL") << c.typed;
    // The current folder is the one the case set: choosing a folder does not leave the current
    // folder moved.
    EXPECT_EQ(rtl::GetCurrentDir(), c.current) << c.typed;
  }
  ASSERT_TRUE(rtl::SetCurrentDir("C:\\"));
  // The mode-2 field holds a path relative to C:\, and OK writes it back with the drive:
  // C:\ORVWIN\DATA2002.MDB.
  tranfrm_->OMaskEdit2->SetText("ORVWIN\\DATA2002.MDB");
  modal.Answer([&](vcl::TCustomForm&) {
    EXPECT_EQ(dirfrm_->DL1->Directory(), "C:\\ORVWIN");
    EXPECT_EQ(items().front(), "C:\\");
    EXPECT_EQ(items().at(1), "ORVWIN");
    vcl::Click(*dirfrm_->BitBtn1);
  });
  vcl::Click(*tranfrm_->SpeedButton1);
  EXPECT_EQ(tranfrm_->OMaskEdit2->Text(), "C:\\ORVWIN\\DATA2002.MDB");
  EXPECT_TRUE(modal.AllAnswersUsed());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Picker, EachOpeningSetsItsTitleAndTheCloseBoxChangesNothing) {
  // The first answer is used by SpeedButton1 (mode 2), the second by Sp1. This proves that the
  // second opening replaces the first one's title.
  modal.Answer([&](vcl::TCustomForm& form) {
    EXPECT_EQ(dirfrm_->Olabel1->Caption(), kTitleWin);
    // The folder changed before the close box is not written into either field; both fields keep
    // their defaults.
    dirfrm_->DL1->SetDirectory("C:\\ORV45C\\DATASMPL");
    form.Perform(vcl::WM_CLOSE, 0, 0);
  });
  modal.Answer([&](vcl::TCustomForm& form) {
    EXPECT_EQ(dirfrm_->Olabel1->Caption(), kTitleDos);
    EXPECT_EQ(form.Caption(), "");
    form.Perform(vcl::WM_CLOSE, 0, 0);
  });
  vcl::Click(*tranfrm_->SpeedButton1);
  vcl::Click(*tranfrm_->Sp1);
  EXPECT_TRUE(modal.AllAnswersUsed());
  EXPECT_EQ(tranfrm_->OMaskEdit1->Text(), "C:\\ORV45C\\DATASMPL");
  EXPECT_EQ(tranfrm_->OMaskEdit2->Text(), "C:\\ORVWIN\\DATA2002.MDB");
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace transfer_test
