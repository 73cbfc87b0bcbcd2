/*
 * The in-place editor of a data grid. It keeps the cell's text, draws a drop-down or ellipsis
 * button at its right edge, handles the mouse and keys for that button and its pick list, and on
 * commit rewrites a changed cell by its column's format. UpdateContents chooses the button kind
 * from the current column, and SetEditorButton then sets read-only and narrows the text area. A
 * press on the button is tracked under mouse capture until EndButtonTracking releases it. The
 * window procedure sends keys to an open list. Losing focus closes the list and calls CommitEdit,
 * which restores savedText_ when the text cannot be converted.
 */
#include "controls/DataGridInplaceEdit.h"

#include "controls/DataGrid.h"
#include "platform/rtl/Convert.h"
#include "platform/vcl/TypeInfo.h"
#include "platform/vcl/WinApi.h"

using vcl::TRect;

VCL_DEFINE_CLASS(TDataGridInplaceEdit, vcl::TInplaceEdit)

void DiscardPendingChar(vcl::HWND window, vcl::UINT message) {
  vcl::MSG m;
  if (vcl::PeekMessageA(&m, window, message, message, vcl::PM_REMOVE) && m.message == vcl::WM_QUIT)
    vcl::PostQuitMessage(static_cast<int>(m.wParam));
}

TDataGridInplaceEdit::TDataGridInplaceEdit(vcl::TComponent* owner) : vcl::TInplaceEdit(owner) {
  // The button is as wide as a vertical scroll bar.
  buttonWidth_ = vcl::GetSystemMetrics(vcl::SM_CXVSCROLL);
  editorButton_ = ebNone;
}

TDataGrid* TDataGridInplaceEdit::DataGrid() const { return dynamic_cast<TDataGrid*>(Grid()); }

// None when the grid is not a TDataGrid (the dynamic_cast fails) or when ColumnObject has no
// column for the selected index.
TColumn* TDataGridInplaceEdit::CurrentColumn() const {
  TDataGrid* grid = DataGrid();
  return grid ? grid->ColumnObject(grid->SelectedIndex()) : nullptr;
}

TRect TDataGridInplaceEdit::ButtonRect() const { return vcl::Rect(Width() - buttonWidth_, 0, Width(), Height()); }

bool TDataGridInplaceEdit::InButton(int x, int y) const {
  // With no button this is always false, so every click goes to the text.
  return editorButton_ != ebNone && ButtonRect().Contains({x, y});
}

// ---- contents and button kind

void TDataGridInplaceEdit::UpdateContents() {
  TEditorButton kind = ebNone;
  if (TColumn* column = CurrentColumn()) {
    switch (column->ButtonStyle()) {
      case cbsEllipsis: kind = ebEllipsis; break;
      case cbsNone: kind = ebNone; break;
      // Auto shows the list button only when the column has at least one pick-list line and is not
      // read-only. An empty list, which the first PickList read creates, gives no button.
      case cbsAuto: kind = column->PickList()->Count() > 0 && !column->ReadOnly() ? ebPickList : ebNone; break;
    }
  }
  SetEditorButton(kind);
  vcl::TInplaceEdit::UpdateContents();
  // The length limit is set after the base has loaded the text. savedText_ is the value that
  // CommitEdit puts back when a conversion fails.
  if (TColumn* column = CurrentColumn()) SetMaxLength(column->MaxLength());
  savedText_ = EditText();
}

void TDataGridInplaceEdit::SetEditorButton(TEditorButton kind) {
  editorButton_ = kind;
  if (kind == ebPickList) {
    // The list box is made once and kept for later use; other button kinds only clear activeList_.
    if (!pickListBox_) {
      pickListBox_ = new TPopupListbox(this);
      pickListBox_->SetVisible(false);
      pickListBox_->SetParent(this);
      pickListBox_->OnMouseUp = vcl::TMouseEvent(
          [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) { PickListMouseUp(s, b, sh, x, y); });
      pickListBox_->SetIntegralHeight(true);
      pickListBox_->SetItemHeight(11);
    }
    activeList_ = pickListBox_;
  } else {
    activeList_ = nullptr;
  }
  // With LimitToList, a pick-list cell is read-only, so its text can change only through the list
  // or a typed first letter.
  if (TColumn* column = CurrentColumn())
    SetReadOnly(column->ReadOnly() || (kind == ebPickList && column->LimitToList()));
  else
    SetReadOnly(false);
  // The text leaves room for the button.
  BoundsChanged();
  Invalidate();
}

void TDataGridInplaceEdit::BoundsChanged() {
  // The text is inset 2 pixels on the left, top and right, and the button's width is taken off the
  // right. For example, a width of 100 and a button of 17 give a right edge of 81.
  TRect r = vcl::Rect(2, 2, Width() - 2, Height());
  if (editorButton_ != ebNone) r.Right -= buttonWidth_;
  Perform(vcl::EM_SETRECTNP, 0, reinterpret_cast<vcl::LPARAM>(&r));
  Perform(vcl::EM_SCROLLCARET, 0, 0);
}

// ---- painting

void TDataGridInplaceEdit::PaintWindow(vcl::HDC dc) {
  if (editorButton_ != ebNone) {
    TRect r = ButtonRect();
    if (editorButton_ == ebPickList) {
      vcl::UINT state = vcl::DFCS_SCROLLCOMBOBOX;
      if (pressed_) state |= vcl::DFCS_FLAT | vcl::DFCS_PUSHED;
      vcl::DrawFrameControl(dc, &r, vcl::DFC_SCROLL, state);
    } else {
      vcl::DrawFrameControl(dc, &r, vcl::DFC_BUTTON, vcl::DFCS_BUTTONPUSH);
      // The dots are square, one eighth of the height and at least 1 pixel. For example, a height
      // of 20 gives n = 2, and the three dots are spaced 2n apart around c, which is half the
      // button width less one.
      int n = static_cast<int>(static_cast<unsigned>(Height()) >> 3);
      if (n == 0) n = 1;
      const int c = ((r.Right - r.Left) >> 1) - 1;
      for (int x : {r.Left + c - 2 * n, r.Left + c, r.Left + c + 2 * n})
        vcl::PatBlt(dc, x, r.Top + c + 3, n, n, vcl::BLACKNESS);
    }
    // Cutting the button out of the clip region stops the base edit painting from drawing over it.
    vcl::ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  }
  vcl::TInplaceEdit::PaintWindow(dc);
}

// ---- mouse

void TDataGridInplaceEdit::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  const bool left = button == vcl::mbLeft;
  // A double click on a read-only editor counts as a button press even outside the button.
  const bool buttonPress = left && editorButton_ != ebNone &&
                           (InButton(x, y) || ((shift & vcl::ssDouble) && ReadOnly()));
  if (buttonPress) {
    if (editorButton_ == ebEllipsis) {
      // The handler may show a window or free the editor (with its grid): nothing more runs then.
      const std::weak_ptr<void> life = Life();
      if (TDataGrid* grid = DataGrid()) grid->FireEditButtonClick();
      if (life.expired()) return;
    } else if (listVisible_) {
      ClosePickList(false);
    } else {
      // Capture lets MouseMove keep the pressed look up to date after the pointer leaves the
      // editor. MouseUp ends the capture.
      vcl::SetCapture(this);
      tracking_ = true;
      TrackButtonPress(x, y);
      if (activeList_) OpenPickList();
    }
  }
  vcl::TInplaceEdit::MouseDown(button, shift, x, y);
}

void TDataGridInplaceEdit::MouseMove(vcl::TShiftState shift, int x, int y) {
  if (tracking_) {
    TrackButtonPress(x, y);
    if (listVisible_ && activeList_) {
      // The pointer is converted from editor coordinates to list coordinates through screen
      // coordinates.
      const vcl::TPoint p = activeList_->ScreenToClient(ClientToScreen({x, y}));
      if (activeList_->ClientRect().Contains(p)) {
        // The list takes the mouse over and selects the item under the pointer.
        EndButtonTracking();
        vcl::SendMessageA(activeList_, vcl::WM_LBUTTONDOWN, 0, vcl::MakeLParam(p.X, p.Y));
        return;
      }
    }
  }
  vcl::TInplaceEdit::MouseMove(shift, x, y);
}

void TDataGridInplaceEdit::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  // Every mouse-up ends the tracking, whether or not a press was being tracked.
  EndButtonTracking();
  vcl::TInplaceEdit::MouseUp(button, shift, x, y);
}

void TDataGridInplaceEdit::TrackButtonPress(int x, int y) {
  // Only the button area is redrawn, and only when the pressed state flips.
  const TRect r = vcl::Rect(ClientWidth() - buttonWidth_, 0, ClientWidth(), ClientHeight());
  const bool inside = r.Contains({x, y});
  if (inside != pressed_) {
    pressed_ = inside;
    vcl::InvalidateRect(this, &r, false);
  }
}

void TDataGridInplaceEdit::EndButtonTracking() {
  if (!tracking_) return;
  // (-1, -1) is outside the button, so the button is drawn released.
  TrackButtonPress(-1, -1);
  tracking_ = false;
  vcl::ReleaseCaptureOf(this);
}

// ---- messages

void TDataGridInplaceEdit::WndProc(vcl::TMessage& m) {
  switch (m.Msg) {
    case vcl::WM_KEYDOWN:
    case vcl::WM_CHAR:
    case vcl::WM_SYSKEYDOWN:
      if (editorButton_ == ebPickList) {
        // HandlePickListKeys may change the key or set it to zero. While the list is open, the
        // message goes to the list instead. Otherwise the resulting key is written back into the
        // low word, and a key of zero ends the message here.
        auto key = static_cast<vcl::WORD>(m.WParam & 0xFFFF);
        vcl::TShiftState shift = vcl::KeyboardShiftState() & (vcl::ssShift | vcl::ssCtrl);
        if (m.LParam & vcl::KF_ALTDOWN_BIT) shift |= vcl::ssAlt;
        HandlePickListKeys(key, shift);
        if (key != 0 && listVisible_ && activeList_) {
          m.Result = vcl::SendMessageA(activeList_, m.Msg, m.WParam, m.LParam);
          return;
        }
        m.WParam = (m.WParam & ~static_cast<vcl::WPARAM>(0xFFFF)) | key;
        if (key == 0) return;
      }
      break;
    case vcl::WM_SYSCHAR:
      // Alt with a key types nothing into the cell (a Windows edit leaves it to the menus).
      return;
    case vcl::CM_WANTSPECIALKEY:
      // Enter and Esc close an open list rather than reach the form's buttons.
      if (listVisible_ && (m.WParam == vcl::VK_RETURN || m.WParam == vcl::VK_ESCAPE)) {
        m.Result = 1;
        return;
      }
      break;
    case vcl::WM_LBUTTONDBLCLK:
      // A fast second click on the button is no double click.
      if (InButton(vcl::LoSigned(m.LParam), vcl::HiSigned(m.LParam))) return;
      break;
    case vcl::WM_SETCURSOR: {
      vcl::TPoint p;
      vcl::GetCursorPos(&p);
      p = ScreenToClient(p);
      if (InButton(p.X, p.Y)) {
        vcl::SetCursor(vcl::LoadCursorA(nullptr, vcl::IDC_ARROW));
        m.Result = 1;
        return;
      }
      break;
    }
    case vcl::WM_CANCELMODE: EndButtonTracking(); break;
    case vcl::CM_CANCELMODE: {
      // The control that caused the cancel arrives in LParam. Presses on the editor or on its own
      // list leave the list open.
      auto* cause = reinterpret_cast<vcl::TControl*>(m.LParam);
      if (cause != this && cause != activeList_) ClosePickList(false);
      break;
    }
    case vcl::WM_KILLFOCUS: {
      // The base handler may free the editor, so the list is closed and the edit committed only
      // while it is still alive.
      const std::weak_ptr<void> life = Life();
      vcl::TInplaceEdit::WndProc(m);
      if (life.expired()) return;
      ClosePickList(false);
      CommitEdit();
      return;
    }
    default: break;
  }
  vcl::TInplaceEdit::WndProc(m);
}

// ---- keys

void TDataGridInplaceEdit::KeyDown(vcl::WORD& key, vcl::TShiftState shift) {
  TDataGrid* grid = DataGrid();
  // Ctrl+Enter on an ellipsis column runs the grid's edit-button handler, like a click on the
  // button.
  if (editorButton_ == ebEllipsis && key == vcl::VK_RETURN && shift == vcl::ssCtrl) {
    const std::weak_ptr<void> life = Life();
    if (grid) grid->FireEditButtonClick();
    if (life.expired()) {
      key = 0;  // the key's handling ends with the editor
      return;
    }
    // Ctrl+Enter queued its character already.
    DiscardPendingChar(this, vcl::WM_CHAR);
    return;
  }
  // Tab and the keys from VK_PRIOR to VK_DOWN commit the text before the grid moves.
  if (key == vcl::VK_TAB || (key >= vcl::VK_PRIOR && key <= vcl::VK_DOWN)) CommitEdit();
  // Row command keys go to the grid and are then cleared, so the base editor does nothing with
  // them.
  if (grid && IsRowCommandKey(*grid, key, shift)) {
    grid->KeyDownFromEditor(key, shift);
    key = 0;
    shift = 0;
  }
  vcl::TInplaceEdit::KeyDown(key, shift);
}

int TDataGridInplaceEdit::ItemOfLetter(char key) {
  // Only ASCII letters are matched without regard to case. The result is the first item whose
  // first character matches, or -1 when none does.
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  rtl::TStrings* items = activeList_->Items();
  for (int i = 0; i < items->Count(); ++i) {
    const rtl::AnsiString item = items->Get(i);
    if (!item.empty() && upper(item[0]) == upper(key)) return i;
  }
  return -1;
}

void TDataGridInplaceEdit::KeyPress(char& key) {
  GridKeyPress(key);
  if (key == 0) return;
  // A read-only pick-list cell takes the first item beginning with the letter typed.
  if (editorButton_ == ebPickList && ReadOnly() && activeList_) {
    TDataGrid* grid = DataGrid();
    TColumn* column = CurrentColumn();
    // A closed list may hold another column's items, so it is loaded again from this column's pick
    // list.
    if (!listVisible_ && column) activeList_->Items()->Assign(*column->PickList());
    const int i = ItemOfLetter(key);
    if (i >= 0 && grid) {
      const rtl::AnsiString item = activeList_->Items()->Get(i);
      SetText(item);
      grid->SetEditText(grid->Col(), grid->Row(), item);
      SetModified(true);
      key = 0;
    }
  }
  // A key not used above goes on to the mask edit's own handling.
  if (key) vcl::TCustomMaskEdit::KeyPress(key);
}

// ---- commit

void TDataGridInplaceEdit::CommitEdit() {
  // Without a modification nothing happens, and OnUserChanged is not fired.
  if (!Modified()) return;
  TDataGrid* grid = DataGrid();
  TColumn* column = CurrentColumn();
  if (grid && column) {
    const int col = grid->Col(), row = grid->Row();
    try {
      // Empty cells are left as they are. Numbers are written back in FloatToStr's form. In date
      // columns, a first letter among N, T, H, J or D, in either case, gives today's date; any
      // other text is parsed as a date.
      const rtl::AnsiString s = grid->Cells(col, row);
      if (!s.empty()) {
        rtl::AnsiString t;
        switch (column->Format()) {
          case cfString: t = s; break;
          case cfNumber: t = rtl::FloatToStr(rtl::StrToFloat(s)); break;
          case cfDate: {
            char first = s[0];
            if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
            const bool today = first != 0 && rtl::AnsiString("NTHJD").find(first) != rtl::AnsiString::npos;
            t = rtl::DateToStr(today ? rtl::Date() : rtl::StrToDate(s));
            break;
          }
        }
        grid->SetCells(col, row, t);
      }
    } catch (...) {
      // Any conversion that throws makes a beep and puts savedText_ back into both the edit text
      // and the cell. Modified is cleared, yet OnUserChanged below still fires.
      vcl::MessageBeep(0);
      grid->SetEditText(col, row, savedText_);
      grid->SetCells(col, row, savedText_);
      SetModified(false);
    }
  }
  if (grid && grid->OnUserChanged) grid->OnUserChanged(this);
}
