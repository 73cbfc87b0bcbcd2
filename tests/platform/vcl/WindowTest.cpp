// A window loaded from its description, driven by keys and clicks as a user drives it.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PendingWork.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ModalSeam.h"
#include "platform/vcl/TypeInfo.h"
#include "platform/vcl/UserInput.h"
#include "tests/support/TempFolder.h"
#include "TestForm.h"
#include "tests/support/ExpectError.h"

VCL_DEFINE_CLASS(TTestForm, vcl::TForm)

using namespace vcl;

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TTestForm>(nullptr);
    form->LoadDescription();
  }
  void AnswerWithEnter() {
    modal.Answer([](TCustomForm& box) { PressKey(box, VK_RETURN); });
  }
  ScriptedModal modal;
  std::unique_ptr<TTestForm> form;
};

TEST_F(WindowTest, LoadsItsControlsFromTheDescription) {
  EXPECT_EQ(form->creations, 1);
  EXPECT_EQ(form->Caption(), "TESTFORM");
  EXPECT_EQ(form->ClientWidth(), 420);
  EXPECT_EQ(form->ClientHeight(), 200);
  ASSERT_NE(form->Edit1, nullptr);
  EXPECT_EQ(form->Edit1->Text(), "C:\\ORV45C\\DATASMPL");
  EXPECT_EQ(form->Title->Caption(), rtl::T("โปรแกรม โอนย้าย ข้อมูล ที่นี่ ปู่ ญี่ปุ่น"));
  EXPECT_EQ(form->Title->Parent(), form->Panel1);
  EXPECT_TRUE(form->Title->Font()->Bold());
  EXPECT_EQ(form->Panel1->Color(), 8421440);
  EXPECT_EQ(form->Panel1->Width(), 420);  // aligned to the top of the client area
  EXPECT_EQ(form->Choice->ItemIndex(), 1);
  EXPECT_EQ(form->Choice->Items()->Count(), 2);
  EXPECT_EQ(form->Bar->Position(), 40);
  // A label takes the size of its text.
  EXPECT_GT(form->Caption1->Width(), 20);

  form->Show();
  EXPECT_TRUE(form->Showing());
  EXPECT_TRUE(form->Edit1->Widget()->isVisible());
  EXPECT_TRUE(form->Button1->Widget()->isVisible());
  EXPECT_FALSE(form->Hidden->Widget()->isVisible());
  EXPECT_EQ(form->activations, 1);
  // The description puts Edit2 before Edit1, its tab order the other way round.
  EXPECT_EQ(form->FocusedControl(), form->Edit1);
}

TEST_F(WindowTest, TabAndNextDialogControlMoveTheFocus) {
  form->Show();
  PressKey(*form, VK_TAB);
  EXPECT_EQ(form->FocusedControl(), form->Edit2);
  PressKey(*form, VK_TAB);
  EXPECT_EQ(form->FocusedControl(), form->Button1);
  PressKey(*form, VK_TAB, ssShift);
  PressKey(*form, VK_TAB, ssShift);
  EXPECT_EQ(form->FocusedControl(), form->Edit1);
  // Shift+Tab from the first control wraps to the last tab stop.
  PressKey(*form, VK_TAB, ssShift);
  EXPECT_EQ(form->FocusedControl(), form->Choice);

  form->Edit1->SetFocus();
  SendMessageA(form.get(), WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(form->FocusedControl(), form->Edit2);
  SendMessageA(form.get(), WM_NEXTDLGCTL, 1, 0);
  EXPECT_EQ(form->FocusedControl(), form->Edit1);
  SendMessageA(form.get(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(form->Failing), 1);
  EXPECT_EQ(form->FocusedControl(), form->Failing);

  // Enter in Edit1 goes through its key-press handler, which sends WM_NEXTDLGCTL.
  form->Edit1->SetFocus();
  PressKey(*form, VK_RETURN);
  EXPECT_EQ(form->FocusedControl(), form->Edit2);
  EXPECT_EQ(form->keys, std::vector<char>{13});
  EXPECT_EQ(form->Edit1->Text(), "C:\\ORV45C\\DATASMPL");
}

TEST_F(WindowTest, TypingEditsTheFocusedFieldAndFiresItsChangeEvent) {
  form->Show();
  form->Edit2->SetFocus();
  form->Edit2->Perform(EM_SETSEL, 0, -1);
  TypeText(*form->Edit2, rtl::T("D:\\ข้อมูล"));
  EXPECT_EQ(form->Edit2->Text(), rtl::T("D:\\ข้อมูล"));
  ASSERT_FALSE(form->changes.empty());
  for (TObject* sender : form->changes) EXPECT_EQ(sender, form->Edit2);
  PressKey(*form, VK_BACK);
  EXPECT_EQ(form->Edit2->Text(), rtl::T("D:\\ข้อมู"));
  PressKey(*form, VK_HOME);
  PressKey(*form, VK_DELETE);
  EXPECT_EQ(form->Edit2->Text(), rtl::T(":\\ข้อมู"));
  EXPECT_TRUE(form->Edit2->Modified());
}

TEST_F(WindowTest, ClickEventsCarryTheirSender) {
  form->Show();
  Click(*form->Button2);
  Click(*form->Button1);
  ASSERT_EQ(form->clicks.size(), 2u);
  EXPECT_EQ(form->clicks[0], form->Button2);
  EXPECT_EQ(form->clicks[1], form->Button1);
  // The click also gave the button the focus; Space clicks the focused button again.
  EXPECT_EQ(form->FocusedControl(), form->Button1);
  PressKey(*form, VK_SPACE);
  EXPECT_EQ(form->clicks.size(), 3u);
  EXPECT_EQ(modal.ShownWindows().size(), 0u);
}

TEST_F(WindowTest, AnErrorInAClickHandlerIsShownAndTheWindowGoesOn) {
  Application->Title = "Carrovan";
  form->Show();
  modal.Answer([](TCustomForm& box) { PressKey(box, VK_RETURN); });
  Click(*form->Failing);
  ASSERT_EQ(modal.ShownWindows().size(), 1u);
  EXPECT_EQ(modal.ShownWindows()[0].text, rtl::T("ผิดพลาด: disk full"));
  EXPECT_EQ(modal.ShownWindows()[0].caption, "Carrovan");
  EXPECT_EQ(modal.ShownWindows()[0].result, mrOk);
  // Back from the box: the window works and OnActivate did not fire again.
  Click(*form->Button1);
  EXPECT_EQ(form->clicks.size(), 1u);
  EXPECT_EQ(form->activations, 1);
  EXPECT_TRUE(form->Showing());
}

TEST_F(WindowTest, ConfirmationBoxAnsweredWithOkCancelAndEsc) {
  form->Show();
  const AnsiString question = rtl::T("ฐานข้อมูลนี้มีอยู่แล้ว เลือก OK เพื่อยืนยันการโอนย้าย");
  TMessageForm* seen = nullptr;
  modal.Answer([&](TCustomForm& f) {
    seen = dynamic_cast<TMessageForm*>(&f);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(f.Caption(), "Confirm");
    EXPECT_EQ(seen->DialogType(), mtConfirmation);
    EXPECT_EQ(seen->DefaultButton(), seen->Button(mbOK));
    EXPECT_EQ(seen->CancelButton(), seen->Button(mbCancel));
    EXPECT_EQ(f.FocusedControl(), seen->Button(mbOK));
    EXPECT_EQ(f.Left(), (Screen->Width() - f.Width()) / 2);  // centred on the screen
    EXPECT_EQ(f.Top(), (Screen->Height() - f.Height()) / 2);
    PressKey(f, VK_RETURN);
  });
  modal.Answer([](TCustomForm& f) { Click(*static_cast<TMessageForm&>(f).Button(mbCancel)); });
  modal.Answer([](TCustomForm& f) { PressKey(f, VK_ESCAPE); });
  modal.Answer([](TCustomForm& f) { f.Perform(WM_CLOSE, 0, 0); });  // the close box
  const TMsgDlgButtons okCancel = MsgButtons({mbOK, mbCancel});
  EXPECT_EQ(MessageDlg(question, mtConfirmation, okCancel, 0), mrOk);
  EXPECT_EQ(MessageDlg(question, mtConfirmation, okCancel, 0), mrCancel);
  EXPECT_EQ(MessageDlg(question, mtConfirmation, okCancel, 0), mrCancel);
  EXPECT_EQ(MessageDlg(question, mtConfirmation, okCancel, 0), mrCancel);
  EXPECT_TRUE(modal.AllAnswersUsed());
  EXPECT_EQ(modal.ShownWindows()[0].text, question);
  EXPECT_EQ(form->activations, 1);
  EXPECT_EQ(Screen->ActiveForm(), form.get());
}

TEST_F(WindowTest, AModalBoxWithoutAnAnswerIsRecordedAndCancelled) {
  ShowMessage("UPGRADE COMPLETE");
  ASSERT_EQ(modal.ShownWindows().size(), 1u);
  EXPECT_FALSE(modal.ShownWindows()[0].answered);
  EXPECT_EQ(modal.Unanswered(), 1);
}

// Work left pending below the windows (a database's unsaved writes), registered for a test.
class PendingWorkForTest {
 public:
  explicit PendingWorkForTest(std::function<void()> work) : id_(rtl::AddPendingWork(std::move(work))) {}
  ~PendingWorkForTest() { rtl::RemovePendingWork(id_); }

 private:
  int id_;
};

// Pending work whose first run fails as a database does that cannot save its writes.
const char* const kUnsaved = "Database C:\\ORVWIN\\DATA2002: the disk is full";
std::function<void()> FailingOnce(const char* message) {
  auto fails = std::make_shared<bool>(true);
  return [fails, message] {
    if (!*fails) return;
    *fails = false;
    throw rtl::EDatabaseError(message);
  };
}

TEST_F(WindowTest, PendingWorkIsDoneBeforeEveryModalLoop) {
  form->Show();
  std::vector<std::size_t> boxesShownAtWork;
  PendingWorkForTest work([&] { boxesShownAtWork.push_back(modal.ShownWindows().size()); });
  ShowMessage("UPGRADE COMPLETE");
  MessageDlg("Sure?", mtConfirmation, MsgButtons({mbOK, mbCancel}), 0);
  TOpenDialog dialog(form.get());
  modal.AnswerDialog([](TOpenDialog&) { return false; });
  dialog.Execute();
  EXPECT_EQ(boxesShownAtWork, (std::vector<std::size_t>{0, 1, 2}));
}

TEST_F(WindowTest, PendingWorkThatFailsBeforeABoxStopsWhatWantedTheBox) {
  Application->Title = "Carrovan";
  form->Show();
  PendingWorkForTest work(FailingOnce(kUnsaved));
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([] { ShowMessage(rtl::T("โอนย้ายข้อมูลเรียบร้อย")); }), kUnsaved);
  EXPECT_TRUE(modal.ShownWindows().empty());
}

TEST_F(WindowTest, AnErrorBoxIsFollowedByTheFailureOfThePendingWork) {
  // A run stops with its error while a database still holds unsaved writes: the error is
  // shown first, then the failure to save them.
  Application->Title = "Carrovan";
  form->Show();
  PendingWorkForTest work(FailingOnce(kUnsaved));
  AnswerWithEnter();
  AnswerWithEnter();
  Click(*form->Failing);
  ASSERT_EQ(modal.ShownWindows().size(), 2u);
  EXPECT_EQ(modal.ShownWindows()[0].text, rtl::T("ผิดพลาด: disk full"));
  EXPECT_EQ(modal.ShownWindows()[1].text, kUnsaved);
  EXPECT_EQ(modal.ShownWindows()[1].caption, "Carrovan");
  EXPECT_TRUE(form->Showing());
}

TEST_F(WindowTest, RendersToPngWithThaiTextInPlace) {
  form->Show();
  const TempFolder dir("orv_vcl_png");
  const std::string png = dir.File("TestForm.png");
  ASSERT_TRUE(RenderToPng(*form, png));
  QImage shot(QString::fromStdString(png));
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.width(), 420);
  EXPECT_EQ(shot.height(), 200);
  // The white title stands on the teal band; its marks above and below the letters show as
  // white pixels over the band's rows above and below the letters' middle.
  const QRect title(form->Title->Left(), form->Title->Top(), form->Title->Width(), form->Title->Height());
  int white = 0, top = title.bottom(), bottom = title.top();
  for (int y = title.top(); y <= title.bottom(); ++y)
    for (int x = title.left(); x <= title.right(); ++x)
      if (qRed(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) > 200 && qBlue(shot.pixel(x, y)) > 200) {
        ++white;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_GT(white, 200);
  EXPECT_GT(bottom - top, 18);  // tone marks over and vowels under the line: taller than the letters
  // The band's own colour fills the rest of the panel.
  EXPECT_EQ(shot.pixel(form->Panel1->Width() - 5, 20) & 0xFFFFFF, 0x408080u);
}

TEST_F(WindowTest, ClosingTheMainFormEndsTheMessageLoop) {
  Application->SetMainForm(form.get());
  form->Show();
  // The loop does the pending work whenever it goes idle and once more when it ends.
  std::vector<bool> visibleAtWork;
  PendingWorkForTest work([&] { visibleAtWork.push_back(form->Visible()); });
  PostMessageA(form.get(), WM_CLOSE, 0, 0);
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(form->Visible());
  ASSERT_GE(visibleAtWork.size(), 2u);
  EXPECT_TRUE(visibleAtWork.front());
  EXPECT_FALSE(visibleAtWork.back());
  Application->SetMainForm(nullptr);
}

}  // namespace
