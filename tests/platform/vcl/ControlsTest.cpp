// The standard controls the windows use, on a plain form.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QMouseEvent>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "platform/rtl/Files.h"
#include "platform/rtl/HostPath.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ModalSeam.h"
#include "platform/vcl/UserInput.h"
#include "platform/vcl/WinApi.h"
#include "tests/support/TempFolder.h"

using namespace vcl;

namespace {

// Drives vcl controls on a real form with simulated keys, clicks, posted messages and WinApi-style
// calls, and checks their state, their events and the pixels they draw. The Controls fixture
// builds a fresh 300 by 200 form for each test, and Add creates named controls that the form owns
// and parents. Its ScriptedModal member answers popup menus and dialogs that would otherwise wait
// for a user. DriveFolders adds a temporary folder tree mapped to drives C and D. The free tests
// at the end build their own forms.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    form->SetClientWidth(300);
    form->SetClientHeight(200);
  }
  template <class T>
  T* Add(const char* name) {
    // The form is both owner and parent, so it deletes the control when it goes. The returned
    // pointer is only borrowed and is valid until the form is destroyed.
    auto* c = new T(form.get());
    c->SetName(name);
    c->SetParent(form.get());
    return c;
  }
  ScriptedModal modal;
  // Declared after modal, so it is destroyed first, while the scripted answers still exist.
  std::unique_ptr<TForm> form;
};

TEST_F(Controls, ProgressBarRangeErrorsAndClamping) {
  auto* bar = Add<TProgressBar>("Pg1");
  // The position of 150 is clamped to the maximum, which is 100 here. Lowering the maximum to 6
  // then pulls the position down with it.
  bar->SetPosition(150);
  EXPECT_EQ(bar->Position(), 100);
  bar->SetMax(6);
  EXPECT_EQ(bar->Position(), 6);
  try {
    // A maximum below the minimum raises and leaves the old maximum of 6 in place. A minimum above
    // the maximum raises too.
    bar->SetMax(-1);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "TProgressBar property out of range");
  }
  EXPECT_EQ(bar->Max(), 6);
  EXPECT_THROW(bar->SetMin(7), EInvalidOperation);
  // Stepping past the maximum stays at the maximum.
  bar->StepBy(1);
  EXPECT_EQ(bar->Position(), 6);
}

// A range without width (an old database of one table) is drawn as an empty bar, never as
// Qt's endless busy bar, wherever its position is set.
TEST_F(Controls, ProgressBarWithoutRangeIsDrawnEmpty) {
  auto* none = Add<TProgressBar>("None");
  auto* empty = Add<TProgressBar>("Empty");
  auto* full = Add<TProgressBar>("Full");
  int top = 10;
  for (TProgressBar* bar : {none, empty, full}) {
    bar->SetBounds(10, top, 200, 16);
    top += 30;
  }
  full->SetPosition(100);
  form->Show();
  auto shot = [](TProgressBar* bar) { return bar->Widget()->grab().toImage(); };
  const QImage emptyShot = shot(empty);
  // The empty and the full bar must differ, or the equalities below would prove nothing.
  ASSERT_NE(emptyShot, shot(full));
  // Min and max are both 0 now, a range without width, so the drawing must match the empty bar and
  // not Qt's busy indicator.
  none->SetMax(0);
  EXPECT_EQ(shot(none), emptyShot);
  // In that range any position clamps to 0.
  none->SetPosition(1);
  EXPECT_EQ(none->Position(), 0);
  EXPECT_EQ(shot(none), emptyShot);
  none->SetMin(0);
  // With the range back to 0 to 6, a position of 6 must draw like 100 of 100.
  none->SetMax(6);
  none->SetPosition(6);
  EXPECT_EQ(shot(none), shot(full));
}

TEST_F(Controls, ListBoxFindsAndSelectsByText) {
  auto* list = Add<TListBox>("List");
  for (const char* s : {"ARMST", "APMST", "apaid", "GLMST"}) list->Items()->Add(s);
  form->Show();
  // A start of 0xFFFF searches from the top for an item starting with "ap", ignoring case, and
  // ARMST does not match, so APMST at 1 is chosen. A start of 1 searches only after item 1, which
  // finds "apaid" at 2.
  EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>("ap")), 1);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, 1, reinterpret_cast<LPARAM>("AP")), 2);  // searches after the start
  // A failed search returns LB_ERR and leaves the selection at 2.
  EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>("X")), LB_ERR);
  EXPECT_EQ(list->ItemIndex(), 2);
  // The exact search ignores case but needs the whole text, so "GLM" fails.
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, 0xFFFF, reinterpret_cast<LPARAM>("glmst")), 3);
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, 0xFFFF, reinterpret_cast<LPARAM>("GLM")), LB_ERR);
  list->SetIntegralHeight(true);
  list->SetHeight(50);
  // With integral height, the height of 50 is adjusted so that the height less 4 is a whole number
  // of item heights.
  EXPECT_EQ((list->Height() - 4) % list->ItemHeight(), 0);
  int clicks = 0;
  list->OnClick = TNotifyEvent([&](TObject* s) {
    EXPECT_EQ(s, list);
    ++clicks;
  });
  list->SetFocus();
  // Moving the selection by key from 2 to 3 fires OnClick once.
  PressKey(*list, VK_DOWN);
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_EQ(clicks, 1);
  // A click on an item selects it and fires the mouse-up event in client coordinates.
  std::vector<TPoint> ups;
  list->OnMouseUp = TMouseEvent([&](TObject* s, TMouseButton, TShiftState, int x, int y) {
    EXPECT_EQ(s, list);
    ups.push_back({x, y});
  });
  const TRect second = list->ItemRect(1);
  // The mouse events go to the list's scroll-area viewport, found by Qt's object name, because
  // that is the widget that receives mouse input in a Qt list view.
  QWidget* viewport = list->Widget()->findChild<QWidget*>("qt_scrollarea_viewport");
  ASSERT_NE(viewport, nullptr);
  const QPoint at(second.Left + 5, second.Top + 2);
  // The press holds the left button; the release reports no buttons held. Both give the local
  // point and its global position.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &press);
  QCoreApplication::sendEvent(viewport, &release);
  EXPECT_EQ(list->ItemIndex(), 1);
  // Only the change of selection on the press fires OnClick; the release only fires OnMouseUp,
  // whose point is in viewport coordinates and maps back to item 1.
  EXPECT_EQ(clicks, 2);  // once for the change of the selection, not again for the release
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0], (TPoint{at.x(), at.y()}));
  EXPECT_EQ(list->ItemAtPos(ups[0], true), 1);
  list->SetClientWidth(200);
  EXPECT_EQ(list->ClientWidth(), 200);
  list->Items()->Clear();
  // Clearing the items also clears the selection to -1.
  EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(Controls, RadioGroupChoosesByArrowsAndClicks) {
  auto* group = Add<TRadioGroup>("RadioGroup1");
  group->SetBounds(10, 10, 200, 60);
  group->Items()->Add(rtl::T("โอนย้ายเฉพาะแฟ้มหลัก"));
  group->Items()->Add(rtl::T("โอนย้ายทั้งหมด"));
  // With two columns in a 200-wide group, the second item lies in the right half.
  group->SetColumns(2);
  group->SetItemIndex(1);
  form->Show();
  group->SetFocus();
  // The up arrow moves from item 1 to 0. The click at x 150 lands in the right column and picks
  // item 1 again.
  PressKey(*group, VK_UP);
  EXPECT_EQ(group->ItemIndex(), 0);
  ClickAt(*group, 150, 35);
  EXPECT_EQ(group->ItemIndex(), 1);
}

TEST_F(Controls, MaskEditFollowsItsMask) {
  // The conversion drops '!' and the middle field of the mask, and swaps the digit characters. So
  // "99/99/0000" becomes "00/00/9999", 'L' becomes 'A', and a mask without a blank field gets "_".
  EXPECT_EQ(QtInputMask("!99/99/0000;1;_"), "00/00/9999;_");
  EXPECT_EQ(QtInputMask(">LL-000;0; "), ">AA-999; ");
  EXPECT_EQ(QtInputMask("\\A-0"), "\\A-9;_");
  auto* edit = Add<TMaskEdit>("Date");
  edit->SetEditMask("000-000;0;_");
  form->Show();
  edit->SetFocus();
  // The 'a' is refused because the mask takes digits only, and the '-' comes from the mask. The
  // middle field of 0 keeps literals out of Text, which is why Text has no dash while EditText has
  // one.
  TypeText(*edit, "12a3456");
  EXPECT_EQ(edit->EditText(), "123-456");
  EXPECT_EQ(edit->Text(), "123456");
  auto* plain = Add<TMaskEdit>("Path");
  // Without a mask, text with backslashes is kept exactly.
  plain->SetText("C:\\ORV45C\\DATASMPL");
  EXPECT_EQ(plain->Text(), "C:\\ORV45C\\DATASMPL");
}

TEST_F(Controls, SpeedAndBitmapButtonsClick) {
  auto* speed = Add<TSpeedButton>("Sp1");
  speed->SetCaption("...");
  auto* bit = Add<TBitBtn>("BitBtn1");
  bit->SetCaption("OK");
  // The glyph is 32 wide and holds two 16-wide images, as NumGlyphs says.
  bit->Glyph()->SetSize(32, 16);
  bit->SetNumGlyphs(2);
  bit->SetTop(40);
  std::vector<TObject*> senders;
  const TNotifyEvent record([&](TObject* s) { senders.push_back(s); });
  speed->OnClick = record;
  bit->OnClick = record;
  form->Show();
  Click(*speed);
  Click(*bit);
  EXPECT_EQ(senders, (std::vector<TObject*>{speed, bit}));
  EXPECT_FALSE(speed->Pressed());
  // Focus ends on the bitmap button, since clicking the speed button did not take it.
  EXPECT_EQ(form->FocusedControl(), bit);  // a speed button takes no focus
}

TEST_F(Controls, RightClickPopsUpTheControlsMenu) {
  auto* menu = new TPopupMenu(form.get());
  auto* item = new TMenuItem(form.get());
  item->SetCaption("Copy");
  menu->Add(item);
  int chosen = 0;
  item->OnClick = TNotifyEvent([&](TObject*) { ++chosen; });
  auto* label = Add<TLabel>("Label1");
  label->SetCaption("right click me");
  label->SetPopupMenu(menu);
  form->Show();
  // The scripted answer stands in for the popup. It checks that the menu knows its control and is
  // placed at the clicked point in screen coordinates, then chooses the item itself.
  modal.AnswerMenu([&](TPopupMenu& m, int x, int y) {
    EXPECT_EQ(m.PopupComponent(), label);
    const TPoint expected = label->ClientToScreen({2, 3});
    EXPECT_EQ(x, expected.X);
    EXPECT_EQ(y, expected.Y);
    m.Items(0)->Click();
  });
  ClickAt(*label, 2, 3, mbRight);
  EXPECT_EQ(chosen, 1);
  // With auto popup off, a right click shows nothing, so the count of shown windows stays at one,
  // from the first click.
  menu->SetAutoPopup(false);
  ClickAt(*label, 2, 3, mbRight);
  EXPECT_EQ(modal.ShownWindows().size(), 1u);
}

TEST_F(Controls, ADropDownListLiesOnTheDesktopAndLeavesTheFocusAlone) {
  auto* edit = Add<TEdit>("Edit1");
  auto* list = new TListBox(form.get());
  // The list is still parented to the edit but becomes a top-level window, placed in screen
  // coordinates.
  list->SetDesktopWindow(true);
  list->SetParent(edit);
  list->SetVisible(false);
  list->Items()->Add("one");
  form->Show();
  edit->SetFocus();
  // SWP_SHOWWINDOW shows it at 300,400, and SWP_NOACTIVATE keeps the focus in the edit.
  SetWindowPos(list, HWND_TOP, 300, 400, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  EXPECT_TRUE(list->Widget()->isWindow());
  EXPECT_TRUE(list->Widget()->isVisible());
  EXPECT_EQ(list->Widget()->pos(), QPoint(300, 400));
  const int frame = list->FrameWidth();  // the client area lies inside the border
  EXPECT_GT(frame, 0);
  // The client area starts inside the border, so client point 1,2 is at 301+frame, 402+frame on
  // the screen.
  EXPECT_EQ(list->ClientToScreen({1, 2}), (TPoint{301 + frame, 402 + frame}));
  EXPECT_EQ(form->FocusedControl(), edit);
  // The parent chain through the edit still leads to the form.
  EXPECT_EQ(list->ParentForm(), form.get());
  // The other flags keep position, size and order, so the call only hides the list.
  SetWindowPos(list, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  EXPECT_FALSE(list->Widget()->isVisible());
}

// Builds c/ORVWIN/STDDB, c/ORVWIN/Data and d/ORVWIN2 in a temporary folder and maps drive C to c
// and D to d, so DOS paths in the tests resolve there.
class DriveFolders : public Controls {
 protected:
  void SetUp() override {
    Controls::SetUp();
    folder = std::make_unique<TempFolder>("orv_vcl_drives");
    root = folder->Path();
    std::filesystem::create_directories(root / "c" / "ORVWIN" / "STDDB");
    std::filesystem::create_directories(root / "c" / "ORVWIN" / "Data");
    std::filesystem::create_directories(root / "d" / "ORVWIN2");
    rtl::SetDriveRoot('C', (root / "c").string());
    rtl::SetDriveRoot('D', (root / "d").string());
  }
  void TearDown() override {
    // The mappings are cleared before the folder is deleted, so no later test resolves C or D into
    // a folder that no longer exists.
    rtl::SetDriveRoot('C', "");
    rtl::SetDriveRoot('D', "");
    folder.reset();
  }
  std::unique_ptr<TempFolder> folder;
  std::filesystem::path root;
};

TEST_F(DriveFolders, FolderListShowsThePathAndTheSubfolders) {
  auto* list = Add<TDirectoryListBox>("DL1");
  auto* drives = Add<TDriveComboBox>("DC1");
  drives->SetDirList(list);
  drives->SetTextCase(tcUpperCase);
  list->SetDirectory("C:\\ORVWIN\\");
  // The trailing separator is dropped from the folder that is reported.
  EXPECT_EQ(list->Directory(), "C:\\ORVWIN");
  // The items are the root, each folder on the path, and then the subfolders of the current one.
  // Item 1, the current folder, is selected.
  ASSERT_EQ(list->Items()->Count(), 4);
  EXPECT_EQ(list->Items()->Get(0), "C:\\");
  EXPECT_EQ(list->Items()->Get(1), "ORVWIN");
  EXPECT_EQ(list->Items()->Get(2), "Data");
  EXPECT_EQ(list->Items()->Get(3), "STDDB");
  EXPECT_EQ(list->ItemIndex(), 1);
  form->Show();
  list->SetFocus();
  PressKey(*list, VK_DOWN);
  PressKey(*list, VK_DOWN);
  // Two downs move from 1 to 3, STDDB, and Return opens it.
  PressKey(*list, VK_RETURN);
  EXPECT_EQ(list->Directory(), "C:\\ORVWIN\\STDDB");
  EXPECT_EQ(list->ItemPath(0), "C:\\");
  // A lower-case drive letter is accepted. The list moves to the root of D, whose only subfolder
  // follows it at index 1.
  drives->SetDrive('d');
  EXPECT_EQ(list->Directory(), "D:\\");
  EXPECT_EQ(list->Items()->Get(1), "ORVWIN2");
  // Only mapped drives are listed, in upper case.
  EXPECT_EQ(drives->Drives(), (std::vector<char>{'C', 'D'}));
  // A missing folder raises EInOutError and leaves the list where it was.
  EXPECT_THROW(list->SetDirectory("C:\\NOWHERE"), rtl::EInOutError);
  EXPECT_EQ(list->Directory(), "D:\\");
}

TEST_F(DriveFolders, OpenDialogAddsTheDefaultExtensionAndMovesTheCurrentFolder) {
  const AnsiString before = rtl::GetCurrentDir();
  TOpenDialog dialog(form.get());
  dialog.DefaultExt = "Mdb";
  dialog.Filter = "Data Base File|*.MDB";
  EXPECT_EQ(dialog.FilterEntries(), (std::vector<std::pair<AnsiString, AnsiString>>{{"Data Base File", "*.MDB"}}));
  // The answers are used in order, one for each Execute: the first accepts a name, the second
  // cancels, which is why the second Execute below returns false.
  modal.AnswerDialog([](TOpenDialog& d) {
    d.Accept("C:\\ORVWIN\\Data\\COMPANY");
    return true;
  });
  modal.AnswerDialog([](TOpenDialog&) { return false; });
  ASSERT_TRUE(dialog.Execute());
  // A name without an extension gets the default one in the case it was given, "Mdb".
  EXPECT_EQ(dialog.FileName, "C:\\ORVWIN\\Data\\COMPANY.Mdb");
  // The current folder moves to the chosen file's folder; the comparison ignores case.
  EXPECT_TRUE(rtl::SameText(rtl::GetCurrentDir(), "C:\\ORVWIN\\Data"));
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.CompleteName("A.MDB"), "A.MDB");
  // The current folder is restored so that later tests do not start inside the temporary tree.
  rtl::SetCurrentDir(before);
}

// A name typed in another letter case than an existing file's comes back spelt as the file is;
// the default extension is added first, so DATA1 finds DATA1.MDB.
TEST_F(DriveFolders, OpenDialogHandsBackAnExistingFileAsItIsSpelt) {
  const AnsiString before = rtl::GetCurrentDir();
  std::ofstream(root / "c" / "ORVWIN" / "Data" / "DATA1.MDB") << "x";
  std::ofstream(root / "c" / "ORVWIN" / "Data" / "Firm.mdb") << "x";
  TOpenDialog dialog(form.get());
  dialog.DefaultExt = "Mdb";
  const struct {
    const char* typed;
    const char* chosen;
  } cases[] = {
      {"C:\\ORVWIN\\Data\\DATA1", "C:\\ORVWIN\\Data\\DATA1.MDB"},
      {"C:\\ORVWIN\\Data\\data1.mdb", "C:\\ORVWIN\\Data\\DATA1.MDB"},
      {"C:\\ORVWIN\\Data\\FIRM", "C:\\ORVWIN\\Data\\Firm.mdb"},
      {"C:\\ORVWIN\\Data\\NEWCO", "C:\\ORVWIN\\Data\\NEWCO.Mdb"},  // no such file: as typed
  };
  for (const auto& c : cases) {
    // Capturing the row by reference works because each answer is used by the Execute just after
    // it, within the same iteration.
    modal.AnswerDialog([&c](TOpenDialog& d) {
      d.Accept(c.typed);
      return true;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, c.chosen) << c.typed;
  }
  rtl::SetCurrentDir(before);
}

TEST(MessageQueue, PeekTakesOutAQueuedCharacterAndFindsTheQuitMessage) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  // Both messages are queued for the edit; nothing is delivered yet.
  PostMessageA(edit, WM_CHAR, 'x', 0);
  PostMessageA(edit, WM_KEYUP, VK_RETURN, 0);
  MSG m;
  // Filtering by the form finds nothing, since the character was posted to the edit itself.
  EXPECT_FALSE(PeekMessageA(&m, &form, WM_CHAR, WM_CHAR, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&m, edit, WM_CHAR, WM_CHAR, PM_REMOVE));
  EXPECT_EQ(m.wParam, static_cast<WPARAM>('x'));
  EXPECT_FALSE(PeekMessageA(&m, edit, WM_CHAR, WM_CHAR, PM_REMOVE));
  PostQuitMessage(3);
  // The quit message is found even with the edit as filter, and carries the exit code 3.
  ASSERT_TRUE(PeekMessageA(&m, edit, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
  // Only the key-up is still queued and is delivered now. The 'x' was taken out, not delivered, so
  // the edit stays empty.
  DispatchPostedMessages();
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(edit->Text(), "");
  // Messages queued for a window that goes away go with it.
  PostMessageA(edit, WM_CHAR, 'y', 0);
  // Deleting the edit throws away the 'y' queued for it, so nothing is left to peek at or deliver.
  delete edit;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  DispatchPostedMessages();
}

TEST(Screen, CursorAndTicks) {
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  const std::uint32_t t = GetTickCount();
  EXPECT_GE(GetTickCount(), t);
  // A replaced tick source decides GetTickCount; nullptr gives back the real clock.
  SetTickCountSource([]() -> std::uint32_t { return 4242; });
  EXPECT_EQ(GetTickCount(), 4242u);
  SetTickCountSource(nullptr);
  const int beeps = BeepCount();
  // MessageBeep is counted, not sounded, so the test can check it.
  MessageBeep(0);
  EXPECT_EQ(BeepCount(), beeps + 1);
}

// A label that counts its paintings.
class TCountingLabel : public TLabel {
 public:
  using TLabel::TLabel;
  // Counts the calls to Paint for the test.
  int paints = 0;

 protected:
  // Counts first, then paints as a plain label does.
  void Paint() override {
    ++paints;
    TLabel::Paint();
  }
};

TEST_F(Controls, RepaintDrawsAtOnceWhileAHandlerHoldsTheThread) {
  auto* label = new TCountingLabel(form.get());
  label->SetParent(form.get());
  auto* button = Add<TButton>("Button1");
  button->SetTop(50);
  std::vector<int> seen;
  button->OnClick = TNotifyEvent([&](TObject*) {
    for (const char* step : {"ARMST", "APMST", "COST"}) {
      label->SetCaption(step);
      label->Repaint();
      seen.push_back(label->paints);
    }
  });
  form->Show();
  // Lets the painting caused by Show finish, so only the painting from the handler counts.
  Application->ProcessMessages();
  Click(*button);
  ASSERT_EQ(seen.size(), 3u);
  // Each Repaint paints at once, inside the handler, so the count rises between steps without a
  // return to the event loop.
  EXPECT_LT(seen[0], seen[1]);
  EXPECT_LT(seen[1], seen[2]);
}

}  // namespace

namespace {

TEST(EditLook, AFramedEditShowsASunkenBorder) {
  TForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(60);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  // A 121 by 21 edit at 10,10 covers pixels 10 to 130 and 10 to 30, so 130,30 is its bottom-right
  // pixel.
  edit->SetBounds(10, 10, 121, 21);
  edit->SetText("abc");
  form.Show();
  const QImage shot = form.Widget()->grab().toImage();
  // The mask drops the alpha byte of the Qt pixel before comparing.
  EXPECT_EQ(shot.pixel(10, 10) & 0xFFFFFF, 0x808080u);   // outer shadow
  EXPECT_EQ(shot.pixel(130, 30) & 0xFFFFFF, 0xFFFFFFu);  // outer highlight
  EXPECT_EQ(shot.pixel(11, 11) & 0xFFFFFF, 0x404040u);   // inner dark shadow
}

}  // namespace

namespace {

TEST(ModalSeam, AHeadlessRunWithoutAnAnswerFailsInsteadOfWaiting) {
  TForm form(nullptr);
  // With no scripted answer, showing a modal form or a dialog raises instead of blocking, and the
  // form is left neither visible nor modal.
  EXPECT_THROW(form.ShowModal(), EInvalidOperation);
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(form.Modal());
  TOpenDialog dialog(nullptr);
  EXPECT_THROW(dialog.Execute(), EInvalidOperation);
}

}  // namespace

namespace {

TEST(LabelSize, AnAutoSizedLabelFitsItsTextAndARightAlignedOneKeepsItsRightEdge) {
  TForm form(nullptr);
  auto* left = new TLabel(&form);
  left->SetParent(&form);
  left->SetBounds(10, 10, 200, 13);
  left->SetCaption(rtl::T("ชื่อ ฐานข้อมูล"));
  const int width = left->Width();
  // An auto-sized label shrinks to its text and keeps its left edge at 10.
  EXPECT_LT(width, 200);
  EXPECT_EQ(left->Left(), 10);
  auto* right = new TLabel(&form);
  right->SetParent(&form);
  right->SetAlignment(taRightJustify);
  right->SetBounds(10, 30, 200, 13);
  right->SetCaption(rtl::T("ชื่อ ฐานข้อมูล"));
  EXPECT_EQ(right->Width(), width);
  // A right-aligned label gets the same width but keeps its right edge at 10 + 200 = 210.
  EXPECT_EQ(right->Left() + right->Width(), 210);
  auto* fixed = new TLabel(&form);
  fixed->SetParent(&form);
  fixed->SetAutoSize(false);
  fixed->SetBounds(0, 50, 343, 13);
  fixed->SetCaption("C:\\X");
  // With auto size off, the set width of 343 stays.
  EXPECT_EQ(fixed->Width(), 343);
}

}  // namespace
