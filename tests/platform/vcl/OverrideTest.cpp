// Controls built on the library by overriding its operations, as the system's own controls are.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ModalSeam.h"
#include "platform/vcl/UserInput.h"
#include "platform/vcl/WinApi.h"

using namespace vcl;

namespace {

// Enter and Up move the focus like Tab and Shift+Tab.
class TEnterEdit : public TMaskEdit {
 public:
  using TMaskEdit::TMaskEdit;

 protected:
  // Enter sends WM_NEXTDLGCTL with wParam 0 (next control) to the owning form, and Up sends it
  // with wParam 1 (previous). Zeroing the key keeps it from the mask edit's own handling and from
  // the OnKeyDown and OnKeyPress events.
  void KeyPress(char& key) override {
    if (key == 13) {
      SendMessageA(dynamic_cast<TWinControl*>(Owner()), WM_NEXTDLGCTL, 0, 0);
      key = 0;
    }
    if (key) TMaskEdit::KeyPress(key);
  }
  void KeyDown(WORD& key, TShiftState shift) override {
    if (key == VK_UP) {
      SendMessageA(dynamic_cast<TWinControl*>(Owner()), WM_NEXTDLGCTL, 1, 0);
      key = 0;
    }
    if (key) TMaskEdit::KeyDown(key, shift);
  }
};

// Keys are pressed on the form and arrive at the focused edit. The first Enter, pressed in first,
// moves the focus to second; the next Enter, pressed in second, wraps to first. Second's OnKeyDown
// sees that Enter, then Down, 'A' from typing and the last Enter, but no Up. Character 13 is
// zeroed, so only 'a' reaches OnKeyPress and the one change.
TEST(Overrides, KeyHandlersSeeKeysBeforeTheEventsAndTheEdit) {
  TForm form(nullptr);
  auto* first = new TEnterEdit(&form);
  first->SetParent(&form);
  auto* second = new TEnterEdit(&form);
  second->SetParent(&form);
  second->SetTop(30);
  std::vector<WORD> downs;
  std::vector<char> presses;
  int changes = 0;
  second->OnKeyDown = TKeyEvent([&](TObject*, WORD& k, TShiftState) { downs.push_back(k); });
  second->OnKeyPress = TKeyPressEvent([&](TObject*, char& k) { presses.push_back(k); });
  second->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  form.Show();
  PressKey(form, VK_RETURN);
  EXPECT_EQ(form.FocusedControl(), second);
  PressKey(form, VK_RETURN);
  EXPECT_EQ(form.FocusedControl(), first);  // wraps past the last tab stop
  second->SetFocus();
  PressKey(form, VK_UP, ssShift);
  EXPECT_EQ(form.FocusedControl(), first);
  second->SetFocus();
  PressKey(form, VK_DOWN);
  TypeText(*second, "a");
  PressKey(form, VK_RETURN);
  EXPECT_EQ(downs, (std::vector<WORD>{VK_RETURN, VK_DOWN, 'A', VK_RETURN}));  // Up never reaches the event
  EXPECT_EQ(presses, std::vector<char>{'a'});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(second->Text(), "a");
}

// An editor that draws a button at its right edge and lets the edit paint the rest.
class TButtonEdit : public TInplaceEdit {
 public:
  using TInplaceEdit::TInplaceEdit;
  int paints = 0;

 protected:
  // Draws a 16-pixel push button at the right edge and a 3x3 black square in it, then removes that
  // rectangle from the clip so the base paint that follows cannot draw over it.
  void PaintWindow(HDC dc) override {
    ++paints;
    TRect r = Rect(Width() - 16, 0, Width(), Height());
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
    PatBlt(dc, r.Left + 6, r.Top + 8, 3, 3, BLACKNESS);
    ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    TInplaceEdit::PaintWindow(dc);
  }
};

class TButtonGrid : public TStringGrid {
 public:
  using TStringGrid::TStringGrid;
  int menus = 0;

 protected:
  TInplaceEdit* CreateEditor() override { return new TButtonEdit(this); }
  // The base handling runs first; a right button release over column 1 is then counted and given
  // result 1.
  void DefaultHandler(TMessage& m) override {
    TStringGrid::DefaultHandler(m);
    if (m.Msg == WM_RBUTTONUP) {
      int col = -1, row = -1;
      // LParam carries the client x in its low word and y in its high word, both signed.
      MouseToCell(LoSigned(m.LParam), HiSigned(m.LParam), col, row);
      if (col == 1) {
        ++menus;
        m.Result = 1;  // handled: the grid's own menu stays shut
      }
    }
  }
};

// grab renders the editor's widget to an image. The pixel at (bx+7, 9) lies inside the square
// painted at x = bx+6..bx+8 and y = 8..10.
TEST(Overrides, AnEditorPaintsItsButtonBesideTheNativeText) {
  TForm form(nullptr);
  form.SetClientWidth(300);
  form.SetClientHeight(150);
  auto* grid = new TButtonGrid(&form);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, 300, 150);
  grid->SetOptions(grid->Options() | (1u << goEditing));
  grid->SetColWidths(1, 100);
  grid->SetCells(1, 1, "text");
  form.Show();
  PressKey(*grid, VK_F2);
  auto* editor = dynamic_cast<TButtonEdit*>(grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  const QImage shot = editor->Widget()->grab().toImage();
  EXPECT_GT(editor->paints, 0);
  const int bx = editor->Width() - 16;
  EXPECT_EQ(shot.pixel(bx + 7, 9) & 0xFFFFFF, 0x000000u);                   // the black square
  EXPECT_EQ(shot.pixel(bx + 12, editor->Height() / 2 + 5) & 0xFFFFFF, 0xD4D0C8u);  // button face (as Qt gives it: red first)
  EXPECT_EQ(shot.pixel(bx, 0) & 0xFFFFFF, 0xD4D0C8u);  // its light outer edge
  int dark = 0;  // the text, painted by the edit itself left of the button
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < bx; ++x)
      if (qRed(shot.pixel(x, y)) < 90 && qGreen(shot.pixel(x, y)) < 90) ++dark;
  EXPECT_GT(dark, 5);
}

// A right click in column 1 is handled by the grid's DefaultHandler, so no window is shown; in
// column 2 it is not, and the grid's popup menu opens once with the grid as its PopupComponent.
TEST(Overrides, AHandledRightClickKeepsTheControlsOwnMenuShut) {
  ScriptedModal modal;
  TForm form(nullptr);
  form.SetClientWidth(300);
  form.SetClientHeight(150);
  auto* grid = new TButtonGrid(&form);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, 300, 150);
  auto* menu = new TPopupMenu(&form);
  grid->SetPopupMenu(menu);
  form.Show();
  const TRect inCol1 = grid->CellRect(1, 1), inCol2 = grid->CellRect(2, 1);
  ClickAt(*grid, inCol1.Left + 2, inCol1.Top + 2, mbRight);
  EXPECT_EQ(grid->menus, 1);
  EXPECT_EQ(modal.ShownWindows().size(), 0u);
  ClickAt(*grid, inCol2.Left + 2, inCol2.Top + 2, mbRight);
  ASSERT_EQ(modal.ShownWindows().size(), 1u);  // the grid's own menu
  EXPECT_EQ(menu->PopupComponent(), grid);
}

}  // namespace
