// The data grid's cell editor and its pick list, driven with keys and clicks as a user drives
// them: button kinds, commits in the column's format, refusals, the ellipsis event, the list's
// placement, search, keys and mouse, and the focus that stays in the editor.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QClipboard>
#include <QImage>
#include <QPixmap>
#include <QAbstractScrollArea>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/DataGrid.h"
#include "controls/DataGridInplaceEdit.h"
#include "platform/rtl/Convert.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UserInput.h"
#include "platform/vcl/WinApi.h"

namespace {

using vcl::ssAlt;
using vcl::ssCtrl;
using vcl::ssShift;

// A fixed clock, so that entries a date column reads as today give a known value. The 0.75 puts
// the time three quarters of the way through the day.
rtl::TDateTime FixedNow() { return rtl::EncodeDate(2003, 4, 15) + 0.75; }
// The tick count returned by Tick. Tests write it directly to control the pause that ends a list
// search.
std::uint32_t tick = 0;
std::uint32_t Tick() { return tick; }

// Fixture: one form holding a 6x6 grid and a plain edit. changed collects the senders of
// OnUserChanged and clicks those of OnEditButtonClick, so each test can check what the grid
// reported. onButton lets a test act from inside the button handler.
class CellEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // A known screen size, so the list's placement can be checked against the screen's edges.
    // TearDown passes 0, 0 to reset it.
    vcl::SetScreenSize(1024, 768);
    form = std::make_unique<vcl::TForm>(nullptr);
    form->SetBounds(50, 50, 460, 320);
    grid = new TDataGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(8, 8, 440, 200);
    grid->SetColCount(6);
    grid->SetRowCount(6);
    grid->SetDefaultColWidth(70);
    // With goTabs set, Tab moves between cells, and the commit cases use it as one way to leave a
    // cell.
    grid->SetOptions(grid->Options() | (1u << vcl::goTabs));
    other = new vcl::TEdit(form.get());
    other->SetParent(form.get());
    other->SetBounds(8, 240, 100, 21);
    // 1 number, 2 date, 3 pick list, 4 ellipsis, 5 plain.
    grid->Columns()->Items(1)->SetFormat(cfNumber);
    grid->Columns()->Items(2)->SetFormat(cfDate);
    for (const char* s : {"apple", "Banana", "berry", "blueberry", "cherry"}) grid->Columns()->Items(3)->PickList()->Add(s);
    grid->Columns()->Items(4)->SetButtonStyle(cbsEllipsis);
    grid->OnUserChanged = vcl::TNotifyEvent([this](vcl::TObject* s) { changed.push_back(s); });
    grid->OnEditButtonClick = vcl::TNotifyEvent([this](vcl::TObject* s) {
      clicks.push_back(s);
      if (onButton) onButton();
    });
    form->Show();
    grid->SetFocus();
  }
  void TearDown() override {
    // The clock, tick and screen sources are global, so they are reset after every test.
    rtl::SetClockSource(nullptr);
    vcl::SetTickCountSource(nullptr);
    vcl::SetScreenSize(0, 0);
    form.reset();
    // Runs the pending deferred deletes, so widgets freed with the form are gone before the next
    // test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The editor on a cell, opened with F2 as a user opens it.
  TDataGridInplaceEdit* Edit(int col, int row) {
    // The grid is focused again only when the editor is not both focused and shown. A loop that
    // keeps one editor open therefore keeps its state.
    if (form->FocusedControl() != grid->InplaceEditor() || !grid->EditorMode()) grid->SetFocus();
    grid->FocusCell(col, row);
    vcl::PressKey(*form, vcl::VK_F2);
    auto* e = dynamic_cast<TDataGridInplaceEdit*>(grid->InplaceEditor());
    EXPECT_NE(e, nullptr);
    EXPECT_EQ(form->FocusedControl(), e);
    return e;
  }
  TPopupListbox* List(TDataGridInplaceEdit* e) { return e->PickListBox(); }
  // The middle of the button strip at the editor's right edge.
  vcl::TPoint ButtonPoint(TDataGridInplaceEdit* e) { return {e->Width() - e->ButtonWidth() / 2, e->Height() / 2}; }
  // A point of an item, in the editor's client coordinates.
  vcl::TPoint ItemInEditor(TDataGridInplaceEdit* e, int index) {
    const vcl::TRect r = List(e)->ItemRect(index);
    // Maps an item's point from the list's client coordinates, through the screen, into the
    // editor's. A drag that starts on the button sees the item there.
    return e->ScreenToClient(List(e)->ClientToScreen({r.Left + 5, r.Top + r.Height() / 2}));
  }

  std::unique_ptr<vcl::TForm> form;
  TDataGrid* grid = nullptr;
  vcl::TEdit* other = nullptr;
  std::vector<vcl::TObject*> changed;
  std::vector<vcl::TObject*> clicks;
  std::function<void()> onButton;
};

TEST_F(CellEditor, TheButtonFollowsTheColumn) {
  struct Case {
    const char* name;
    TColumnButtonStyle style;
    bool items, readOnly, limit;
    TEditorButton kind;
    bool editorReadOnly;
  } cases[] = {
      {"auto with items", cbsAuto, true, false, false, ebPickList, false},
      {"auto, list limited", cbsAuto, true, false, true, ebPickList, true},
      {"auto without items", cbsAuto, false, false, false, ebNone, false},
      {"auto, read-only column", cbsAuto, true, true, false, ebNone, true},
      {"ellipsis", cbsEllipsis, false, false, false, ebEllipsis, false},
      {"ellipsis, read-only column", cbsEllipsis, true, true, false, ebEllipsis, true},
      {"none with items", cbsNone, true, false, false, ebNone, false},
  };
  // Every case reuses column 5, so each case sets all of the column's settings afresh.
  for (const auto& c : cases) {
    TColumn* column = grid->Columns()->Items(5);
    column->SetButtonStyle(c.style);
    column->PickList()->Clear();
    if (c.items) column->PickList()->Add("one");
    column->SetReadOnly(c.readOnly);
    column->SetLimitToList(c.limit);
    grid->SetCells(5, 1, "x");
    // Editor mode is switched off first, so Edit opens a new editor that takes up the column's new
    // settings.
    grid->SetEditorMode(false);
    TDataGridInplaceEdit* e = Edit(5, 1);
    EXPECT_EQ(e->EditorButton(), c.kind) << c.name;
    EXPECT_EQ(e->ReadOnly(), c.editorReadOnly) << c.name;
    EXPECT_EQ(e->ActiveList() != nullptr, c.kind == ebPickList) << c.name;
    vcl::PressKey(*form, vcl::VK_END);
    vcl::TypeText(*e, "q");
    // Typing "q" at the end changes the cell only in a writable editor. A limited list makes the
    // editor read only even when the column itself is not.
    EXPECT_EQ(grid->Cells(5, 1), c.editorReadOnly ? "x" : "xq") << c.name;
  }
}

TEST_F(CellEditor, LeavingAModifiedCellWritesItInTheColumnsFormat) {
  rtl::SetClockSource(&FixedNow);
  const std::string today = rtl::DateToStr(rtl::EncodeDate(2003, 4, 15));
  const std::string christmas = rtl::DateToStr(rtl::EncodeDate(2002, 12, 25));
  struct Case {
    int col;
    const char* typed;
    vcl::WORD leave;
    std::string cell;
    bool beep;
  } cases[] = {
      {1, "1.50", vcl::VK_TAB, "1.5", false},   {1, "1.50", vcl::VK_HOME, "1.5", false},
      {1, "1.50", vcl::VK_LEFT, "1.5", false},  {1, "abc", vcl::VK_TAB, "7", true},
      {1, "2.5E3", vcl::VK_TAB, "2500", false}, {2, "t", vcl::VK_TAB, today, false},
      {2, "N", vcl::VK_TAB, today, false},      {2, "hello", vcl::VK_TAB, today, false},
      {2, "J", vcl::VK_TAB, today, false},      {2, "d", vcl::VK_HOME, today, false},
      {2, "xyz", vcl::VK_TAB, "7", true},       {2, "25/12/2002", vcl::VK_TAB, christmas, false},
      {5, "abc", vcl::VK_TAB, "abc", false},
  };
  // Each case types into a cell holding "7" and then leaves it with a key. The number column
  // writes 1.50 as 1.5 and 2.5E3 as 2500. The date column writes several of the typed words as
  // today's date. Entries a column refuses, "abc" in numbers and "xyz" in dates, bring back "7"
  // with one beep.
  for (const auto& c : cases) {
    grid->SetEditorMode(false);
    grid->SetCells(c.col, 2, "7");
    TDataGridInplaceEdit* e = Edit(c.col, 2);
    changed.clear();
    const int beeps = vcl::BeepCount();
    vcl::TypeText(*e, c.typed);
    // Before the cell is left it holds the raw typed text. The conversion to the column's format
    // happens when the cell is left.
    ASSERT_EQ(grid->Cells(c.col, 2), c.typed) << "the grid holds the edits";
    vcl::PressKey(*form, c.leave);
    EXPECT_EQ(grid->Cells(c.col, 2), c.cell) << c.typed;
    EXPECT_EQ(vcl::BeepCount() - beeps, c.beep ? 1 : 0) << c.typed;
    // Every commit sends exactly one OnUserChanged from the editor, including a refused one.
    ASSERT_FALSE(changed.empty()) << c.typed;
    EXPECT_EQ(changed[0], e) << "the editor is the sender";
    EXPECT_EQ(changed.size(), 1u) << c.typed;
  }
}

TEST_F(CellEditor, AnUnchangedCellFiresNothingAndAnEmptyOneStaysModified) {
  grid->SetCells(1, 1, "3");
  TDataGridInplaceEdit* e = Edit(1, 1);
  vcl::PressKey(*form, vcl::VK_HOME);
  vcl::PressKey(*form, vcl::VK_RIGHT);
  EXPECT_TRUE(changed.empty());
  // The backspace deletes the only character, which empties the cell.
  vcl::PressKey(*form, vcl::VK_BACK);
  ASSERT_EQ(grid->Cells(1, 1), "");
  vcl::PressKey(*form, vcl::VK_LEFT);
  vcl::PressKey(*form, vcl::VK_END);
  // Each of the two cursor keys after the edit reports a change. The empty entry is not written,
  // so the editor stays modified.
  EXPECT_EQ(changed, (std::vector<vcl::TObject*>{e, e})) << "nothing written, still modified";
  EXPECT_TRUE(e->Modified());
}

TEST_F(CellEditor, ALengthOfMinusOneRefusesEveryChange) {
  // A maximum length of -1 refuses typing, backspace, cut, and paste by both Ctrl+V and
  // Shift+Insert.
  grid->Columns()->Items(5)->SetMaxLength(-1);
  grid->SetCells(5, 1, "abc");
  TDataGridInplaceEdit* e = Edit(5, 1);
  QGuiApplication::clipboard()->setText("zz");
  vcl::PressKey(*form, vcl::VK_END);
  vcl::TypeText(*e, "x");
  vcl::PressKey(*form, vcl::VK_BACK);
  vcl::PressKey(*form, 'V', ssCtrl);
  vcl::PressKey(*form, vcl::VK_HOME, ssShift);
  vcl::PressKey(*form, 'X', ssCtrl);
  vcl::PressKey(*form, vcl::VK_INSERT, ssShift);
  EXPECT_EQ(e->Text(), "abc");
  EXPECT_EQ(grid->Cells(5, 1), "abc");
  EXPECT_TRUE(changed.empty());
}

TEST_F(CellEditor, CtrlEnterFiresTheEllipsisOnceAndNoCharacterArrives) {
  struct Case {
    vcl::TShiftState shift;
    std::size_t clicks;
  } cases[] = {{ssCtrl, 1}, {0, 0}, {ssCtrl | ssShift, 0}};
  for (const auto& c : cases) {
    grid->SetEditorMode(false);
    grid->SetCells(4, 1, "ab");
    TDataGridInplaceEdit* e = Edit(4, 1);
    clicks.clear();
    vcl::PressKey(*e, vcl::VK_RETURN, c.shift);
    EXPECT_EQ(clicks.size(), c.clicks) << c.shift;
    if (c.clicks) {
      EXPECT_EQ(clicks[0], grid);
      // The Enter adds nothing to the text and the editor stays shown.
      EXPECT_EQ(e->Text(), "ab");
      EXPECT_TRUE(e->Shown());
    }
  }
}

// DiscardPendingChar removes the first queued message of the given kind and leaves later ones.
// When the message it takes is WM_QUIT, it posts it again, so the exit code 7 still arrives.
TEST(DiscardPendingChar, TakesOneCharacterAndPostsAQuitAgain) {
  vcl::TForm form(nullptr);
  auto* edit = new vcl::TEdit(&form);
  edit->SetParent(&form);
  vcl::PostMessageA(edit, vcl::WM_CHAR, 'a', 0);
  vcl::PostMessageA(edit, vcl::WM_CHAR, 'b', 0);
  DiscardPendingChar(edit, vcl::WM_CHAR);
  vcl::MSG m;
  ASSERT_TRUE(vcl::PeekMessageA(&m, edit, vcl::WM_CHAR, vcl::WM_CHAR, vcl::PM_REMOVE));
  EXPECT_EQ(m.wParam, static_cast<vcl::WPARAM>('b'));
  EXPECT_FALSE(vcl::PeekMessageA(&m, edit, vcl::WM_CHAR, vcl::WM_CHAR, vcl::PM_REMOVE));
  vcl::PostQuitMessage(7);
  DiscardPendingChar(nullptr, vcl::WM_QUIT);
  ASSERT_TRUE(vcl::PeekMessageA(&m, nullptr, vcl::WM_QUIT, vcl::WM_QUIT, vcl::PM_REMOVE));
  EXPECT_EQ(m.wParam, 7u);
}

TEST_F(CellEditor, TheEllipsisFiresOnThePressAndADoubleClickOnTheButtonIsNoSecondClick) {
  TDataGridInplaceEdit* e = Edit(4, 1);
  const vcl::TPoint b = ButtonPoint(e);
  // The click is counted on the press, before any release.
  vcl::MousePress(*e, b.X, b.Y);
  EXPECT_EQ(clicks.size(), 1u);
  vcl::MouseRelease(*e, b.X, b.Y);
  clicks.clear();
  vcl::DoubleClickAt(*e, b.X, b.Y);
  EXPECT_EQ(clicks.size(), 1u) << "the second press of a double click is dropped";
  clicks.clear();
  // x = 5 is over the text, not the button, so a double click there is plain text editing.
  vcl::DoubleClickAt(*e, 5, b.Y);
  EXPECT_TRUE(clicks.empty()) << "a writable editor's text";
  grid->Columns()->Items(4)->SetReadOnly(true);
  grid->SetEditorMode(false);
  e = Edit(4, 1);
  vcl::DoubleClickAt(*e, 5, b.Y);
  EXPECT_EQ(clicks.size(), 1u) << "a double click on a read-only editor's text presses the button";
}

// A handler that frees the grid, and so its editor, or the editor alone: nothing runs on them
// afterwards (the sanitizers see to it), and the window goes on.
TEST_F(CellEditor, AHandlerMayFreeTheEditorOrItsGrid) {
  TDataGridInplaceEdit* e = Edit(4, 1);
  // The handler deletes the editor while the editor's own press is still being handled.
  onButton = [&] { delete grid->InplaceEditor(); };
  const vcl::TPoint b = ButtonPoint(e);
  const vcl::TPoint onForm = form->ScreenToClient(e->ClientToScreen(b));
  vcl::MousePress(*e, b.X, b.Y);
  // The release is sent to the form because the pressed editor no longer exists.
  vcl::MouseRelease(*form, onForm.X, onForm.Y);  // the release goes where the press went
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(grid->InplaceEditor(), nullptr);
  e = Edit(4, 1);  // a new editor
  ASSERT_NE(e, nullptr);
  onButton = [&] {
    // This time the handler deletes the whole grid during a Ctrl+Enter from its editor. grid is
    // set to null so TearDown does not touch it.
    delete grid;
    grid = nullptr;
  };
  vcl::PressKey(*e, vcl::VK_RETURN, ssCtrl);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(clicks.size(), 2u);
  // Once the grid is gone, only the plain edit is left on the form.
  EXPECT_EQ(form->ControlCount(), 1);
  // The form still takes mouse input and moves focus after its grid was freed from inside a
  // handler.
  vcl::ClickAt(*other, 5, 5);
  EXPECT_EQ(form->FocusedControl(), other);
}

TEST_F(CellEditor, TheGridHandlerSeesEachCharacterOnce) {
  std::string seen;
  // The grid's OnKeyPress sees every typed character, and each character exactly once.
  grid->OnKeyPress = vcl::TKeyPressEvent([&](vcl::TObject*, char& k) { seen += k; });
  TDataGridInplaceEdit* e = Edit(5, 1);
  vcl::TypeText(*e, "abc");
  EXPECT_EQ(seen, "abc");
  EXPECT_EQ(grid->Cells(5, 1), "abc");
}

TEST_F(CellEditor, ALimitedListPicksItsItemByTheFirstLetter) {
  // A limited list makes the editor read only, and typed letters then pick items instead of
  // entering text.
  grid->Columns()->Items(3)->SetLimitToList(true);
  TDataGridInplaceEdit* e = Edit(3, 1);
  ASSERT_TRUE(e->ReadOnly());
  struct Case {
    const char* typed;
    const char* text;
  } cases[] = {{"b", "Banana"}, {"B", "Banana"}, {"c", "cherry"}, {"z", "cherry"}, {"A", "apple"}};
  for (const auto& c : cases) {
    e->SetModified(false);
    vcl::TypeText(*e, c.typed);
    EXPECT_EQ(e->Text(), c.text) << c.typed;
    EXPECT_EQ(grid->Cells(3, 1), c.text) << c.typed;
    EXPECT_EQ(e->Modified(), std::string(c.typed) != "z") << c.typed;
  }
}

TEST_F(CellEditor, OverTheButtonThePointerIsTheArrow) {
  TDataGridInplaceEdit* e = Edit(4, 1);
  const vcl::TPoint b = ButtonPoint(e);
  vcl::MouseMove(*e, b.X, b.Y);
  // Over the button the pointer is the arrow. Over the text it is the I-beam.
  EXPECT_EQ(vcl::GetCursor(), vcl::LoadCursorA(nullptr, vcl::IDC_ARROW));
  vcl::MouseMove(*e, 5, b.Y);
  EXPECT_EQ(vcl::GetCursor(), vcl::LoadCursorA(nullptr, vcl::crIBeam));
}

TEST_F(CellEditor, TheEllipsisDotsSitAtTheButtonsOffsetWhateverTheHeight) {
  // The checks below place the button 16 pixels in from the editor's right edge, the width of a
  // vertical scroll bar.
  ASSERT_EQ(vcl::GetSystemMetrics(vcl::SM_CXVSCROLL), 16);
  struct Case {
    int height, side;
  } cases[] = {{16, 2}, {20, 2}, {23, 2}, {24, 3}, {30, 3}};
  for (const auto& c : cases) {
    grid->SetEditorMode(false);
    grid->SetDefaultRowHeight(c.height);
    TDataGridInplaceEdit* e = Edit(4, 1);
    ASSERT_EQ(e->Height(), c.height);
    const QImage shot = e->Widget()->grab().toImage();
    const int left = e->Width() - 16, offset = 7;
    auto black = [&](int x, int y) { return shot.pixel(x, y) == qRgb(0, 0, 0); };
    for (int dot : {-2 * c.side, 0, 2 * c.side}) {
      const int x = left + offset + dot;
      // Each dot's opposite corners must be black, and the pixels just above it, to its right and
      // below it must not be.
      EXPECT_TRUE(black(x, 10) && black(x + c.side - 1, 10 + c.side - 1)) << c.height << " " << dot;
      EXPECT_FALSE(black(x, 9)) << c.height;
      EXPECT_FALSE(black(x + c.side, 10)) << c.height;
      EXPECT_FALSE(black(x, 10 + c.side)) << c.height;
    }
  }
}

// ---- the pick list

TEST_F(CellEditor, TheListIsAsHighAsItsRowsAndAsWideAsItsWidestItem) {
  TColumn* column = grid->Columns()->Items(3);
  struct Case {
    int items;
    int rows;
  } cases[] = {{3, 3}, {7, 7}, {20, 7}};
  for (const auto& c : cases) {
    column->PickList()->Clear();
    for (int i = 0; i < c.items; ++i) column->PickList()->Add("item " + std::to_string(i));
    grid->SetEditorMode(false);
    TDataGridInplaceEdit* e = Edit(3, 1);
    vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
    ASSERT_TRUE(e->ListVisible());
    // The list is four pixels taller than its rows. For example, three rows of 13 pixels would
    // give 43.
    EXPECT_EQ(List(e)->Height(), c.rows * List(e)->ItemHeight() + 4) << c.items;
    // Whole items only: the client area, as the list reports it and as it is drawn, holds
    // the rows and no sliver of the next item.
    EXPECT_EQ(List(e)->ClientHeight(), c.rows * List(e)->ItemHeight()) << c.items;
    EXPECT_EQ(dynamic_cast<QAbstractScrollArea*>(List(e)->Widget())->viewport()->height(), c.rows * List(e)->ItemHeight())
        << c.items;
    EXPECT_EQ(List(e)->Width(), e->Width()) << "never narrower than the editor";
    vcl::PressKey(*form, vcl::VK_ESCAPE);
  }
  const std::string wide = "an item far wider than its cell";
  column->PickList()->Add(wide);
  grid->SetEditorMode(false);
  TDataGridInplaceEdit* e = Edit(3, 1);
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  // A wide item widens the client area to that item's text width, so the list becomes wider than
  // the editor.
  EXPECT_EQ(List(e)->ClientWidth(), List(e)->Canvas().TextWidth(wide));
  EXPECT_GT(List(e)->Width(), e->Width());
  vcl::PressKey(*form, vcl::VK_ESCAPE);
  // Emptied after the editor was loaded: four pixels high, nothing chosen, nothing written.
  grid->SetCells(3, 1, "kept");
  // The pick list is cleared while the editor is still open.
  column->PickList()->Clear();
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  EXPECT_EQ(List(e)->Height(), 4);
  EXPECT_EQ(List(e)->ItemIndex(), -1);
  // Enter with nothing selected writes nothing, so the cell keeps "kept".
  vcl::PressKey(*form, vcl::VK_RETURN);
  EXPECT_EQ(grid->Cells(3, 1), "kept");
}

TEST_F(CellEditor, TheListOpensBelowTheCellOrAboveItAtTheScreensBottom) {
  // A three-row list is short enough to fit above the cell on the default screen.
  grid->Columns()->Items(3)->SetDropDownRows(3);
  TDataGridInplaceEdit* e = Edit(3, 1);
  // The editor's top-left corner in screen coordinates.
  const vcl::TPoint p = e->ClientToScreen({0, 0});
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  const int h = List(e)->Height();
  vcl::PressKey(*form, vcl::VK_ESCAPE);
  ASSERT_GT(p.Y - h, 0);
  // The list opens below the editor when its bottom stays within the screen's height, and above it
  // otherwise. With the screen one pixel shorter than the editor's bottom plus h, it opens at p.Y
  // - h.
  struct Case {
    const char* name;
    int screenHeight;
    int top;
  } cases[] = {
      {"room below", 1000, p.Y + e->Height()},
      {"ends exactly on the edge", p.Y + e->Height() + h, p.Y + e->Height()},
      {"one pixel short", p.Y + e->Height() + h - 1, p.Y - h},
  };
  for (const auto& c : cases) {
    vcl::SetScreenSize(1024, c.screenHeight);
    vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
    ASSERT_TRUE(List(e)->Widget()->isVisible()) << c.name;
    EXPECT_EQ(List(e)->Left(), p.X) << c.name;
    EXPECT_EQ(List(e)->Top(), c.top) << c.name;
    EXPECT_EQ(List(e)->Widget()->pos(), QPoint(p.X, c.top)) << c.name;
    // While the list is open the focus stays in the editor.
    EXPECT_EQ(form->FocusedControl(), e) << c.name;
    vcl::PressKey(*form, vcl::VK_ESCAPE);
    EXPECT_FALSE(List(e)->Widget()->isVisible());
  }
  // Near the screen's top, a list that fits neither below nor above keeps to the top edge.
  grid->Columns()->Items(3)->SetDropDownRows(7);
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  const int tall = List(e)->Height();
  vcl::PressKey(*form, vcl::VK_ESCAPE);
  // The seven-row list cannot fit above the editor either.
  ASSERT_LT(p.Y - tall, 0);
  vcl::SetScreenSize(1024, p.Y + e->Height() + tall - 1);
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  // Fitting neither below nor above, the list is placed with its top at 0.
  EXPECT_EQ(List(e)->Top(), 0);
  EXPECT_EQ(List(e)->Left(), p.X);
}

// The list's left edge is the editor's, its top the editor's bottom, with the grid's scroll
// bars shown or not: they lie beside the client area and move nothing in it.
TEST_F(CellEditor, TheListOpensUnderTheEditorBesideEitherScrollBar) {
  struct Case {
    const char* name;
    int rows, wideCol;  // wideCol: a column made wide enough to need the horizontal bar
    bool vert, horz;
  } cases[] = {{"no bar", 6, 0, false, false},
               {"vertical bar", 30, 0, true, false},
               {"horizontal bar", 6, 5, false, true},
               {"both bars", 30, 5, true, true}};
  for (const auto& c : cases) {
    grid->SetEditorMode(false);
    // Thirty rows overflow the 200-pixel grid and bring up the vertical bar. A 400-pixel column
    // brings up the horizontal bar.
    grid->SetRowCount(c.rows);
    grid->SetColWidths(5, c.wideCol ? 400 : 50);
    // A shown scroll bar makes the client size smaller than the control's size.
    ASSERT_EQ(grid->ClientWidth() < grid->Width(), c.vert) << c.name;
    ASSERT_EQ(grid->ClientHeight() < grid->Height(), c.horz) << c.name;
    TDataGridInplaceEdit* e = Edit(3, 2);
    vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
    ASSERT_TRUE(e->ListVisible()) << c.name;
    // The editor's corner is taken from Qt directly, so the check does not depend on the helpers'
    // own coordinate mapping.
    const QPoint corner = e->Widget()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(List(e)->Left(), corner.x()) << c.name;
    EXPECT_EQ(List(e)->Top(), corner.y() + e->Height()) << c.name;
    EXPECT_EQ(List(e)->Widget()->pos(), QPoint(corner.x(), corner.y() + e->Height())) << c.name;
    vcl::PressKey(*form, vcl::VK_ESCAPE);
  }
}

TEST_F(CellEditor, OpeningSelectsTheEditorsTextWithoutRegardToCase) {
  struct Case {
    const char* text;
    int index;
  } cases[] = {{"BANANA", 1}, {"cherry", 4}, {"ber", 0}, {"", 0}};
  for (const auto& c : cases) {
    grid->SetEditorMode(false);
    grid->SetCells(3, 1, c.text);
    TDataGridInplaceEdit* e = Edit(3, 1);
    const vcl::TPoint b = ButtonPoint(e);
    vcl::ClickAt(*e, b.X, b.Y);
    ASSERT_TRUE(e->ListVisible()) << c.text;
    EXPECT_EQ(List(e)->ItemIndex(), c.index) << c.text;
    // A second press on the button closes the list.
    vcl::ClickAt(*e, b.X, b.Y);  // a second press on the button closes it
    EXPECT_FALSE(e->ListVisible());
    EXPECT_EQ(grid->Cells(3, 1), c.text) << "closed without a choice";
  }
}

TEST_F(CellEditor, TypingSearchesTheListUntilAPause) {
  vcl::SetTickCountSource(&Tick);
  TDataGridInplaceEdit* e = Edit(3, 1);
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  // Keys up to 2000 ticks after the previous key extend the search, and longer gaps start a new
  // one. 12000 adds "l" to "b", while 14001 starts over with "c". Backspace empties the search but
  // keeps the selection. "bex" matches nothing and keeps "berry".
  struct Step {
    std::uint32_t at;
    char key;
    const char* search;
    int index;
  } steps[] = {
      {10000, 'b', "b", 1},  {12000, 'l', "bl", 3},  {14001, 'c', "c", 4},
      {14500, 'h', "ch", 4}, {16000, '\b', "", 4},   {16100, 'b', "b", 1},
      {16200, 'e', "be", 2}, {16300, 'x', "bex", 2}, {18301, 'a', "a", 0},
  };
  for (const auto& s : steps) {
    tick = s.at;
    if (s.key == '\b')
      vcl::PressKey(*form, vcl::VK_BACK);
    else
      vcl::TypeText(*e, std::string(1, s.key));
    EXPECT_EQ(List(e)->SearchText(), s.search) << s.at;
    EXPECT_EQ(List(e)->ItemIndex(), s.index) << s.at;
    // While the list is open, the typed keys go to the list and not to the editor's text.
    EXPECT_EQ(e->Text(), "") << "the keys go to the list";
  }
  EXPECT_EQ(form->FocusedControl(), e);
}

TEST_F(CellEditor, KeysOpenCloseAndChooseInTheList) {
  TDataGridInplaceEdit* e = Edit(3, 1);
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  ASSERT_TRUE(e->ListVisible());
  // For the empty cell the list opens on item 0, so two Downs reach item 2.
  vcl::PressKey(*form, vcl::VK_DOWN);
  vcl::PressKey(*form, vcl::VK_DOWN);
  EXPECT_EQ(List(e)->ItemIndex(), 2);
  vcl::PressKey(*form, vcl::VK_RETURN, ssAlt);
  EXPECT_TRUE(e->ListVisible()) << "Alt+Enter leaves it open";
  vcl::PressKey(*form, vcl::VK_ESCAPE);
  EXPECT_FALSE(e->ListVisible());
  EXPECT_EQ(grid->Cells(3, 1), "");
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  vcl::PressKey(*form, vcl::VK_DOWN);
  vcl::PressKey(*form, vcl::VK_UP, ssAlt);
  EXPECT_FALSE(e->ListVisible());
  EXPECT_EQ(grid->Cells(3, 1), "Banana") << "Alt+Up closes with the choice";
  EXPECT_TRUE(e->Modified());
  EXPECT_EQ(e->Text(), "Banana");
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  // Reopened, the list selects the cell's current text, "Banana".
  EXPECT_EQ(List(e)->ItemIndex(), 1);
  vcl::PressKey(*form, vcl::VK_DOWN);
  changed.clear();
  // Plain Enter chooses the selected item and closes the list: the Down moved the selection from
  // "Banana" to "berry".
  vcl::PressKey(*form, vcl::VK_RETURN);
  EXPECT_FALSE(e->ListVisible());
  EXPECT_EQ(grid->Cells(3, 1), "berry");
  EXPECT_EQ(changed, (std::vector<vcl::TObject*>{e})) << "the choice is a change of the user";
}

TEST_F(CellEditor, AClickOnAnItemOrADragFromTheButtonChoosesIt) {
  TDataGridInplaceEdit* e = Edit(3, 1);
  const vcl::TPoint b = ButtonPoint(e);
  // A click on the button opens the list; a click on an item takes it.
  vcl::ClickAt(*e, b.X, b.Y);
  ASSERT_TRUE(e->ListVisible());
  // A completed click leaves no tracking behind.
  EXPECT_FALSE(e->Tracking());
  const vcl::TRect r = List(e)->ItemRect(3);
  vcl::ClickAt(*List(e), r.Left + 5, r.Top + 2);
  EXPECT_FALSE(e->ListVisible());
  EXPECT_EQ(grid->Cells(3, 1), "blueberry");
  EXPECT_EQ(form->FocusedControl(), e);
  // Pressed on the button, dragged into the list and released over an item.
  vcl::MousePress(*e, b.X, b.Y);
  EXPECT_TRUE(e->Tracking());
  EXPECT_TRUE(e->Pressed());
  vcl::MouseMove(*e, b.X - 30, b.Y);
  // Moving off the button clears Pressed, but tracking goes on, so moving back presses it again.
  EXPECT_FALSE(e->Pressed()) << "off the button";
  vcl::MouseMove(*e, b.X, b.Y);
  EXPECT_TRUE(e->Pressed());
  const vcl::TPoint first = ItemInEditor(e, 1), last = ItemInEditor(e, 4);
  vcl::MouseMove(*e, first.X, first.Y);
  // Moving into the list hands the mouse capture to the list and ends the editor's own tracking.
  EXPECT_FALSE(e->Tracking()) << "the list took the mouse over";
  EXPECT_EQ(vcl::GetCapture(), static_cast<vcl::HWND>(List(e)));
  vcl::MouseMove(*e, last.X, last.Y);
  EXPECT_EQ(List(e)->ItemIndex(), 4);
  vcl::MouseRelease(*e, last.X, last.Y);
  EXPECT_FALSE(e->ListVisible());
  EXPECT_EQ(grid->Cells(3, 1), "cherry");
  EXPECT_EQ(vcl::GetCapture(), nullptr);
  // The same drag released outside the list changes nothing.
  vcl::MousePress(*e, b.X, b.Y);
  vcl::MouseMove(*e, first.X, first.Y);
  // 400 pixels to the right lies outside the list.
  vcl::MouseMove(*e, first.X + 400, first.Y);
  vcl::MouseRelease(*e, first.X + 400, first.Y);
  EXPECT_FALSE(e->ListVisible());
  EXPECT_EQ(grid->Cells(3, 1), "cherry");
  EXPECT_EQ(form->FocusedControl(), e);
}

TEST_F(CellEditor, APressElsewhereOrTheFocusLeavingClosesWithoutChoosing) {
  TDataGridInplaceEdit* e = Edit(3, 1);
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  vcl::PressKey(*form, vcl::VK_DOWN);
  // A click on the other edit closes the list without taking the selected item.
  vcl::ClickAt(*other, 5, 5);
  EXPECT_FALSE(e->ListVisible());
  EXPECT_FALSE(List(e)->Widget()->isVisible());
  EXPECT_EQ(grid->Cells(3, 1), "");
  e = Edit(3, 1);
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  other->SetFocus();
  EXPECT_FALSE(e->ListVisible());
  EXPECT_EQ(grid->Cells(3, 1), "");
}

TEST_F(CellEditor, ALimitedListIsChosenFromThoughTypingIsRefused) {
  grid->Columns()->Items(3)->SetLimitToList(true);
  TDataGridInplaceEdit* e = Edit(3, 1);
  // The limited list refuses the typed "q".
  vcl::TypeText(*e, "q");
  EXPECT_EQ(grid->Cells(3, 1), "");
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  vcl::PressKey(*form, vcl::VK_DOWN);
  vcl::PressKey(*form, vcl::VK_UP, ssAlt);
  EXPECT_EQ(grid->Cells(3, 1), "Banana");
}

// The open list paints its items and selection into its client area when it is asked to,
// for it, and opens no painter on a widget other than the one being painted.
std::vector<std::string>* paintWarnings = nullptr;
// A Qt message handler that keeps only painter warnings, and only while paintWarnings points at a
// vector.
void CollectPaintWarnings(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (paintWarnings && (text.contains("paintEngine") || text.contains("QPainter::begin")))
    paintWarnings->push_back(text.toStdString());
}

// Sum of the absolute red, green and blue differences. It is used to tell text pixels from
// background pixels.
int Distance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST_F(CellEditor, TheOpenListPaintsItsItemsAndSelectionInItsClientArea) {
  TDataGridInplaceEdit* e = Edit(3, 1);
  vcl::PressKey(*form, vcl::VK_DOWN, ssAlt);
  // Two Downs select item 2, so the check has one plain row (0) and one highlighted row (2).
  vcl::PressKey(*form, vcl::VK_DOWN);
  vcl::PressKey(*form, vcl::VK_DOWN);
  ASSERT_TRUE(e->ListVisible());
  TPopupListbox* list = List(e);
  auto* view = dynamic_cast<QAbstractScrollArea*>(list->Widget());
  ASSERT_NE(view, nullptr);
  std::vector<std::string> warnings;
  paintWarnings = &warnings;
  // The collector is installed only around the grab, and the previous handler is restored straight
  // after.
  const QtMessageHandler previous = qInstallMessageHandler(CollectPaintWarnings);
  const QImage shot = view->viewport()->grab().toImage();
  qInstallMessageHandler(previous);
  paintWarnings = nullptr;
  EXPECT_EQ(warnings, std::vector<std::string>{});
  // The grab has the client area's width, so item rectangles map one to one onto its pixels.
  ASSERT_EQ(shot.width(), list->ClientWidth());
  struct Row {
    int index;
    QColor background;
    QColor text;
  } rows[] = {{0, vcl::ToQColor(vcl::clWindow), vcl::ToQColor(list->Font()->Color())},
              {2, vcl::ToQColor(vcl::clHighlight), vcl::ToQColor(vcl::clHighlightText)}};
  for (const auto& r : rows) {
    const vcl::TRect item = list->ItemRect(r.index);
    // The item's right end is background; its text, in the text colour, within its left half.
    EXPECT_EQ(shot.pixelColor(item.Right - 2, item.Top + item.Height() / 2), r.background) << r.index;
    int textPixels = 0;
    for (int y = item.Top; y < item.Bottom; ++y)
      for (int x = item.Left; x < item.Left + item.Width() / 2; ++x)
        if (Distance(shot.pixelColor(x, y), r.text) < Distance(shot.pixelColor(x, y), r.background)) ++textPixels;
    // More than five such pixels in the left half show that the item's text was drawn in that
    // colour.
    EXPECT_GT(textPixels, 5) << r.index;
  }
}

}  // namespace
