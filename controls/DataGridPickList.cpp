// The pick list of a cell editor: the list box on the desktop, and how the editor opens,
// closes and steers it.
#include <algorithm>

#include "controls/DataGrid.h"
#include "controls/DataGridInplaceEdit.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TypeInfo.h"
#include "platform/vcl/WinApi.h"

VCL_DEFINE_CLASS(TPopupListbox, vcl::TCustomListBox)

TPopupListbox::TPopupListbox(vcl::TComponent* owner) : vcl::TCustomListBox(owner) { SetPopupList(true); }

// Backspace (8) and Esc (27) start the search over. Other control characters reach the base
// unchanged. A printable key extends the search text and is swallowed after selecting the match.
void TPopupListbox::KeyPress(char& key) {
  const auto u = static_cast<unsigned char>(key);
  if (u == 8 || u == 27) {
    searchText_.clear();
  } else if (u >= 32) {
    // Example: a key at tick 3500 after one at 1000 gives 2500, which exceeds kSearchPause, so the
    // text starts over with this key alone; at 3000 it would grow. The unsigned subtraction keeps
    // this right across the tick counter's wrap.
    const auto t = static_cast<std::int32_t>(vcl::GetTickCount());
    // A signed difference: a pause of exactly the limit keeps the text.
    if (static_cast<std::int32_t>(static_cast<std::uint32_t>(t) - static_cast<std::uint32_t>(searchTickCount_)) >
        kSearchPause)
      searchText_.clear();
    searchTickCount_ = t;
    // Past kSearchLength characters, further keys are not added but still run the search again.
    if (searchText_.size() < kSearchLength) searchText_ += key;
    // Selects the first item that begins with the search text, case-insensitively.
    vcl::SendMessageA(this, vcl::LB_SELECTSTRING, 0xFFFF, reinterpret_cast<vcl::LPARAM>(searchText_.c_str()));
    key = 0;  // not the list box's own first-letter search
  }
  vcl::TCustomListBox::KeyPress(key);
}

void TPopupListbox::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  // The base handler may destroy the list; the weak reference shows whether it still exists before
  // the owner is reached through it.
  const std::weak_ptr<void> life = Life();
  vcl::TCustomListBox::MouseUp(button, shift, x, y);
  if (life.expired()) return;
  if (auto* editor = dynamic_cast<TDataGridInplaceEdit*>(Owner()))
    editor->ClosePickList(x >= 0 && x < Width() && y >= 0 && y < Height());
}

void TDataGridInplaceEdit::OpenPickList() {
  if (listVisible_ || !activeList_) return;
  TColumn* column = CurrentColumn();
  // The checked look-up: a grid with fewer column objects than columns opens nothing.
  if (!column) return;
  TPopupListbox* list = activeList_;
  list->SetWidth(Width());
  list->SetColor(Color());
  list->SetFont(Font());
  list->Items()->Assign(*column->PickList());
  const unsigned count = static_cast<unsigned>(list->Count());
  // Example: 12 items, DropDownRows 8 and item height 16 give 8*16+4 = 132 pixels; 3 items give
  // 52.
  const unsigned rows = count < column->DropDownRows() ? count : column->DropDownRows();
  list->SetHeight(static_cast<int>(rows) * list->ItemHeight() + 4);
  const vcl::LRESULT found =
      vcl::SendMessageA(list, vcl::LB_FINDSTRINGEXACT, static_cast<vcl::WPARAM>(-1), reinterpret_cast<vcl::LPARAM>(Text().c_str()));
  // With no exact match for the editor's text, the first item is selected.
  list->SetItemIndex(found >= 0 ? static_cast<int>(found) : 0);
  int width = list->ClientWidth();
  // The list widens to its widest item but never narrows below the editor's width.
  for (int i = 0; i < list->Count(); ++i) width = std::max(width, list->Canvas().TextWidth(list->Items()->Get(i)));
  list->SetClientWidth(width);
  // Without a parent, the editor's own coordinates are taken as screen coordinates.
  const vcl::TPoint p = Parent() ? Parent()->ClientToScreen({Left(), Top()}) : vcl::TPoint{Left(), Top()};
  int y = p.Y + Height();
  if (vcl::Screen->Height() < y + list->Height()) {
    y = p.Y - list->Height();
    // Above the cell, the list keeps to the screen.
    if (y < 0) y = 0;
  }
  // SWP_NOACTIVATE shows the list without activating it, and SetFocus keeps the keyboard in the
  // editor.
  vcl::SetWindowPos(list, vcl::HWND_TOP, p.X, y, 0, 0, vcl::SWP_NOSIZE | vcl::SWP_NOACTIVATE | vcl::SWP_SHOWWINDOW);
  listVisible_ = true;
  Invalidate();
  vcl::SetFocus(this);
}

void TDataGridInplaceEdit::ClosePickList(bool accept) {
  if (!listVisible_ || !activeList_) return;
  // Any window holding the mouse capture is told to end its mode first, so a drag in the list ends
  // before it hides.
  if (vcl::HWND capture = vcl::GetCapture()) vcl::SendMessageA(capture, vcl::WM_CANCELMODE, 0, 0);
  TPopupListbox* list = activeList_;
  // The selection is read before the list hides. An index outside the items yields no value, and
  // then nothing is written.
  const int index = list->ItemIndex();
  const bool hasValue = index >= 0 && index < list->Count();
  const rtl::AnsiString value = hasValue ? list->Items()->Get(index) : rtl::AnsiString();
  vcl::SetWindowPos(list, nullptr, 0, 0, 0, 0,
                    vcl::SWP_NOSIZE | vcl::SWP_NOMOVE | vcl::SWP_NOZORDER | vcl::SWP_NOACTIVATE | vcl::SWP_HIDEWINDOW);
  listVisible_ = false;
  Invalidate();
  TDataGrid* grid = DataGrid();
  // Only an accepted choice with a value, on an editor that has a grid, is written, and only when
  // the grid allows the modification or the editor is not read-only.
  if (accept && hasValue && grid && (grid->CanEditModify() || !ReadOnly())) {
    grid->SetCells(grid->Col(), grid->Row(), value);
    SetModified(true);
  }
}

// Enter accepts and Esc cancels only while the list shows and Alt is not held. Alt with Up or Down
// toggles the list and accepts when it closes. Any other key is left for the caller.
void TDataGridInplaceEdit::HandlePickListKeys(vcl::WORD& key, vcl::TShiftState shift) {
  const bool alt = shift & vcl::ssAlt;
  switch (key) {
    case vcl::VK_RETURN:
    case vcl::VK_ESCAPE:
      if (listVisible_ && !alt) {
        ClosePickList(key == vcl::VK_RETURN);
        key = 0;
      }
      break;
    case vcl::VK_UP:
    case vcl::VK_DOWN:
      if (alt) {
        if (listVisible_)
          ClosePickList(true);
        else
          OpenPickList();
        key = 0;
      }
      break;
    default: break;
  }
}

void TDataGridInplaceEdit::PickListMouseUp(vcl::TObject*, vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
  // Only the left button closes the list; a release within its client rectangle accepts.
  if (button == vcl::mbLeft && activeList_) ClosePickList(activeList_->ClientRect().Contains({x, y}));
}
