/*
 * Runs a grid control of fixed and scrolling rows and columns, each with its own size, plus the
 * in-place mask editor that edits the current cell and a string grid that keeps the cells' text.
 * The first scrolling column and row (leftCol_, topRow_) are shared state: CellRect, MouseToCell,
 * VisibleColCount and Paint all lay cells out from them, and scrolled-off cells get an empty
 * rectangle. Editing flows one way per direction: the grid's GetEditText fills the editor, and
 * each change typed into the editor goes back through SetEditText, which the string grid stores.
 * Moving the current cell hides the editor, committing its text, then shows it again on the new
 * cell.
 */
#include "platform/vcl/Grids.h"

#include <QWidget>
#include <algorithm>
#include <utility>

#include "platform/vcl/Forms.h"
#include "platform/vcl/TypeInfo.h"
#include "platform/vcl/WinApi.h"

namespace vcl {

namespace {
const EnumNames kGridOptionNames{{"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
                                  "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving",
                                  "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"}};
const EnumNames kScrollStyleNames{{"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}};
// The four kinds of grid lines and range selection; the Options property uses the same value as
// its default.
constexpr TGridOptions kDefaultOptions =
    (1u << goFixedVertLine) | (1u << goFixedHorzLine) | (1u << goVertLine) | (1u << goHorzLine) | (1u << goRangeSelect);
// Throws, so callers stop at the failed bounds check.
[[noreturn]] void OutOfRange() { throw EInvalidGridOperation("Grid index out of range"); }

// An edit's selection as EM_GETSEL gives it: its first character and the one after its last.
std::pair<int, int> EditSelection(TControl& edit) {
  // EM_GETSEL packs the start in the low word and the end in the high word: 0x00050002 gives (2,
  // 5).
  const auto sel = edit.Perform(EM_GETSEL, 0, 0);
  return {static_cast<int>(sel & 0xFFFF), static_cast<int>((sel >> 16) & 0xFFFF)};
}
}  // namespace

// ---- the cell editor

const ClassInfo& TInplaceEdit::StaticClassInfo() {
  static const ClassInfo info("TInplaceEdit", &TCustomMaskEdit::StaticClassInfo());
  return info;
}

// grid_ is null when the owner is not a grid; every method that uses it checks first.
TInplaceEdit::TInplaceEdit(TComponent* owner) : TCustomMaskEdit(owner), grid_(dynamic_cast<TCustomGrid*>(owner)) {
  // The editor starts hidden and first shows when Move places it on a cell.
  InitVisible(false);
  SetTabStop(false);
}

void TInplaceEdit::Move(const TRect& rect) {
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  // shown_ stays true while the cell is scrolled off, so the editor still counts as open though
  // its widget is hidden.
  shown_ = true;
  // A cell scrolled out of view takes its editor out of sight; it comes back with the cell.
  SetVisible(!rect.IsEmpty());
  // Raised so the editor sits above the grid it lies on.
  if (WidgetAllocated()) Widget()->raise();
  Invalidate();
}

void TInplaceEdit::Hide() {
  shown_ = false;
  SetVisible(false);
}

void TInplaceEdit::BoundsChanged() {
  // The text area is inset 2 pixels from the left, top and right edges.
  const TRect r = Rect(2, 2, Width() - 2, Height());
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  Perform(EM_SCROLLCARET, 0, 0);
}

void TInplaceEdit::UpdateContents() {
  if (!grid_) return;
  // syncing_ brackets the text changes the grid makes itself, as opposed to typing.
  syncing_ = true;
  // The text is cleared first so the new mask is set on empty text, not on the previous cell's.
  SetText("");
  SetEditMask(grid_->GetEditMask(grid_->Col(), grid_->Row()));
  SetText(grid_->GetEditText(grid_->Col(), grid_->Row()));
  SetMaxLength(grid_->GetEditLimit());
  syncing_ = false;
  // Cleared after loading so only later typing marks the editor as modified.
  SetModified(false);
}

unsigned TInplaceEdit::DialogCode() const {
  unsigned code = TCustomMaskEdit::DialogCode();
  // With goTabs the editor takes Tab so it can pass it on to move between cells.
  if (grid_ && HasOption(grid_->Options(), goTabs)) code |= DLGC_WANTTAB;
  return code;
}

// A start past any text puts the caret at the end with nothing selected.
void TInplaceEdit::Deselect() { Perform(EM_SETSEL, 0x7FFFFFFF, -1); }
void TInplaceEdit::SelectAllText() { Perform(EM_SETSEL, 0, -1); }

void TInplaceEdit::Change() {
  TCustomMaskEdit::Change();
  // Only typing while the editor is open reaches the grid, once per change, so the cell follows
  // each keystroke.
  if (grid_ && UserChange() && shown_) grid_->SetEditText(grid_->Col(), grid_->Row(), EditText());
}

void TInplaceEdit::KeyDown(WORD& key, TShiftState shift) {
  if (!grid_) {
    TCustomMaskEdit::KeyDown(key, shift);
    return;
  }
  // The selection at the start (or all), at the end (or all).
  const auto [start, end] = EditSelection(*this);
  const int length = static_cast<int>(Text().size());
  // With 5 characters, (0,0) and (0,5) are on the left side; (5,5) and (0,5) are on the right
  // side.
  const bool leftSide = start == 0 && (end == 0 || end == length);
  const bool rightSide = (start == 0 || end == start) && end == length;
  // Left and right leave the cell only where the editor always shows (goAlwaysShowEditor).
  const bool moves = HasOption(grid_->Options(), goAlwaysShowEditor);
  const bool ctrl = shift & ssCtrl;
  bool toGrid = false;
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE: toGrid = true; break;
    case VK_INSERT:
      // Plain Insert goes to the grid; Shift+Insert pastes, and is dropped when the cell cannot
      // change.
      if (shift == 0)
        toGrid = true;
      else if (shift == ssShift && !grid_->CanEditModify())
        key = 0;  // no paste into a cell that cannot change
      break;
    case VK_LEFT:
    case VK_HOME: toGrid = moves && (ctrl || leftSide); break;
    case VK_RIGHT:
    case VK_END: toGrid = moves && (ctrl || rightSide); break;
    case VK_F2:
      // The grid's key handler sees F2 first and may change or clear the key.
      grid_->OnKeyDown(grid_, key, shift);
      if (key == VK_F2) Deselect();  // the caret to the end of the text, the editor stays
      return;
    // Alt+Tab is left alone; any other Tab moves between cells.
    case VK_TAB: toGrid = !(shift & ssAlt); break;
    case VK_DELETE:
      // Ctrl+Delete goes to the grid; plain Delete is dropped when the cell cannot change.
      if (ctrl)
        toGrid = true;
      else if (!grid_->CanEditModify())
        key = 0;
      break;
    default: break;
  }
  if (toGrid) {
    // The key is handled as if pressed on the grid, and cleared so the editor does nothing with
    // it.
    grid_->KeyDownFromEditor(key, shift);
    key = 0;
    return;
  }
  if (key == 0) return;
  // The grid's key event sees the keys typed into its editor.
  grid_->OnKeyDown(grid_, key, shift);
  // A handler that clears the key keeps it from the editor.
  if (key) TCustomMaskEdit::KeyDown(key, shift);
}

void TInplaceEdit::KeyPress(char& key) {
  // The grid sees the character before the editor does, and may clear it.
  GridKeyPress(key);
  if (key) TCustomMaskEdit::KeyPress(key);
}

void TInplaceEdit::GridKeyPress(char& key) {
  if (grid_) grid_->KeyPressFromEditor(key);
  const auto u = static_cast<unsigned char>(key);
  // A printable character the grid rejects for this cell is dropped with a beep.
  if (grid_ && u >= 32 && !grid_->CanEditAcceptKey(key)) {
    key = 0;
    MessageBeep(0);
  }
  switch (static_cast<unsigned char>(key)) {
    case 0: break;
    case 9:
    // Tab and Escape already acted in KeyDown and are kept out of the text.
    case 27: key = 0; break;
    case 13: {
      // Enter that the grid left to the editor selects the whole text, or drops the selection.
      const auto [start, end] = EditSelection(*this);
      if (start == 0 && end == static_cast<int>(Text().size()))
        Deselect();
      else
        SelectAllText();
      key = 0;
      break;
    }
    default:
      // Backspace, Ctrl+V, Ctrl+X and printable characters all change the text, so they are
      // dropped when the cell cannot change.
      if ((u == 8 || u == 22 || u == 24 || u >= 32) && grid_ && !grid_->CanEditModify()) key = 0;
  }
}

void TInplaceEdit::DoExit() { TCustomMaskEdit::DoExit(); }

// ---- the grid

const ClassInfo& TCustomGrid::StaticClassInfo() {
  using G = TCustomGrid;
  // The stored properties with their default values, and the grid's events.
  static const ClassInfo info(
      "TCustomGrid", &TCustomControl::StaticClassInfo(),
      PropList<G>()
          .Int("ColCount", &G::ColCount, &G::SetColCount, 5)
          .Int("DefaultColWidth", &G::DefaultColWidth, &G::SetDefaultColWidth, 64)
          .Bool("DefaultDrawing", &G::DefaultDrawing, &G::SetDefaultDrawing, true)
          .Int("DefaultRowHeight", &G::DefaultRowHeight, &G::SetDefaultRowHeight, 24)
          .Int("FixedColor", &G::FixedColor, &G::SetFixedColor, clBtnFace)
          .Int("FixedCols", &G::FixedCols, &G::SetFixedCols, 1)
          .Int("FixedRows", &G::FixedRows, &G::SetFixedRows, 1)
          .Set("Options", kGridOptionNames, &G::Options, &G::SetOptions, kDefaultOptions)
          .Int("RowCount", &G::RowCount, &G::SetRowCount, 5)
          .Enum("ScrollBars", kScrollStyleNames, &G::ScrollBars, &G::SetScrollBars, ssBoth)
          .Bool("TabStop", &G::TabStop, &G::SetTabStop, true)
          .Event("OnDrawCell", &G::OnDrawCell)
          .Event("OnGetEditMask", &G::OnGetEditMask)
          .Event("OnGetEditText", &G::OnGetEditText)
          .Event("OnSelectCell", &G::OnSelectCell)
          .Event("OnSetEditText", &G::OnSetEditText)
          .Event("OnTopLeftChanged", &G::OnTopLeftChanged)
          .Build());
  return info;
}

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner), options_(kDefaultOptions) {
  SetTabStop(true);
  SetColor(clWindow);
  // One size per column and row, each starting at the default size.
  colWidths_.assign(static_cast<std::size_t>(colCount_), defaultColWidth_);
  rowHeights_.assign(static_cast<std::size_t>(rowCount_), defaultRowHeight_);
  // A new grid starts at 320 by 120 pixels.
  SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

unsigned TCustomGrid::DialogCode() const {
  // Arrows always reach the grid; with goRowSelect nothing more does, since no cell is edited.
  unsigned code = DLGC_WANTARROWS;
  if (HasOption(options_, goRowSelect)) return code;
  if (HasOption(options_, goTabs)) code |= DLGC_WANTTAB;
  if (HasOption(options_, goEditing)) code |= DLGC_WANTCHARS;
  return code;
}

void TCustomGrid::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CM_WANTSPECIALKEY:
      // Enter opens and closes the editor rather than pressing the form's default button.
      m.Result = HasOption(options_, goEditing) && m.WParam == VK_RETURN ? 1 : 0;
      return;
    case WM_CHAR: {
      // A character typed on the grid opens the editor and goes into it.
      const auto ch = static_cast<unsigned char>(m.WParam);
      // Backspace or a printable character; when the editor cannot open, the character is handled
      // as usual.
      if (HasOption(options_, goEditing) && (ch == 8 || ch >= 32) && ShowEditorChar(static_cast<char>(ch)))
        return;
      TCustomControl::WndProc(m);
      return;
    }
    case WM_CANCELMODE:
      CancelMode();
      TCustomControl::WndProc(m);
      return;
    case CM_CANCELMODE:
      // A shown editor is told to cancel too, except when it sent the message.
      if (editor_ && editor_->Shown() && reinterpret_cast<TControl*>(m.LParam) != editor_) editor_->Perform(m.Msg, m.WParam, m.LParam);
      CancelMode();
      return;
    case WM_SETCURSOR:
      if (SetSizingCursor()) {
        m.Result = 1;
        return;
      }
      TCustomControl::WndProc(m);
      return;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The low word of WParam holds the scroll code and the high word the position, as the scroll
      // bars pack them.
      ModifyScrollBar(m.Msg == WM_VSCROLL, static_cast<WORD>(m.WParam & 0xFFFF), static_cast<int>(m.WParam >> 16));
      m.Result = 0;
      return;
    default:
      TCustomControl::WndProc(m);
  }
}

void TCustomGrid::ResizeCounts(int cols, int rows) {
  // A grid always keeps at least one column and one row.
  cols = std::max(1, cols);
  rows = std::max(1, rows);
  const int oldCols = colCount_, oldRows = rowCount_;
  if (cols == oldCols && rows == oldRows) return;
  colCount_ = cols;
  rowCount_ = rows;
  // Fixed counts stay below the totals: 2 fixed columns and a new count of 2 leave 1 fixed.
  if (fixedCols_ >= cols) fixedCols_ = cols - 1;
  if (fixedRows_ >= rows) fixedRows_ = rows - 1;
  // Added columns and rows get the default size; existing sizes are kept.
  colWidths_.resize(static_cast<std::size_t>(cols), defaultColWidth_);
  rowHeights_.resize(static_cast<std::size_t>(rows), defaultRowHeight_);
  const int oldCol = col_, oldRow = row_;
  if (col_ >= cols) col_ = cols - 1;
  if (row_ >= rows) row_ = rows - 1;
  // The current cell and the first scrolling ones are pulled back into the scrolling area of the
  // new counts.
  col_ = std::max(col_, fixedCols_);
  row_ = std::max(row_, fixedRows_);
  leftCol_ = std::clamp(leftCol_, fixedCols_, cols - 1);
  topRow_ = std::clamp(topRow_, fixedRows_, rows - 1);
  Invalidate();
  // Stored contents beyond the new counts are dropped only when a count shrinks.
  if (cols < oldCols || rows < oldRows) TrimContents(cols, rows);
  UpdateScrollBars();
  // An editor whose cell went away shows the cell that is current now.
  if (editorMode_ && (col_ != oldCol || row_ != oldRow)) {
    MoveEditorToCurrentCell();
    InvalidateEditor();
  }
  SizeChanged(oldCols, oldRows);
}

void TCustomGrid::SetColCount(int v) { ResizeCounts(v, rowCount_); }
void TCustomGrid::SetRowCount(int v) { ResizeCounts(colCount_, v); }

void TCustomGrid::SetFixedCols(int v) {
  if (v < 0) OutOfRange();
  // At least one column must scroll.
  if (v >= colCount_) throw EInvalidGridOperation("Fixed column count must be less than column count");
  fixedCols_ = v;
  col_ = std::max(col_, v);
  leftCol_ = std::max(leftCol_, v);
  Invalidate();
  UpdateScrollBars();
}

void TCustomGrid::SetFixedRows(int v) {
  if (v < 0) OutOfRange();
  if (v >= rowCount_) throw EInvalidGridOperation("Fixed row count must be less than row count");
  fixedRows_ = v;
  row_ = std::max(row_, v);
  topRow_ = std::max(topRow_, v);
  Invalidate();
  UpdateScrollBars();
}

void TCustomGrid::SetDefaultColWidth(int v) {
  defaultColWidth_ = v;
  // Every column takes the new width, not only new columns.
  colWidths_.assign(static_cast<std::size_t>(colCount_), v);
  Invalidate();
  UpdateScrollBars();
}

void TCustomGrid::SetDefaultRowHeight(int v) {
  defaultRowHeight_ = v;
  rowHeights_.assign(static_cast<std::size_t>(rowCount_), v);
  Invalidate();
  UpdateScrollBars();
}

int TCustomGrid::ColWidths(int col) const {
  if (col < 0 || col >= colCount_) OutOfRange();
  return colWidths_[static_cast<std::size_t>(col)];
}

void TCustomGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= colCount_) OutOfRange();
  // The layout changes, so bars, painting and the editor's place are brought up to date.
  colWidths_[static_cast<std::size_t>(col)] = width;
  Invalidate();
  UpdateScrollBars();
  MoveEditorToCurrentCell();
}

int TCustomGrid::RowHeights(int row) const {
  if (row < 0 || row >= rowCount_) OutOfRange();
  return rowHeights_[static_cast<std::size_t>(row)];
}

void TCustomGrid::SetOptions(TGridOptions o) {
  // goRowSelect and goAlwaysShowEditor never hold together; row select wins.
  if (HasOption(o, goRowSelect)) o &= ~(1u << goAlwaysShowEditor);
  options_ = o;
  // An editor that always shows comes up at once.
  if (!HasOption(o, goEditing))
    HideEditor();
  else if (!editorMode_ && HasOption(o, goAlwaysShowEditor))
    ShowEditor();
  Invalidate();
  SyncScrollPos();
}

void TCustomGrid::SetFixedColor(TColor c) {
  fixedColor_ = c;
  Invalidate();
}

bool TCustomGrid::SelectCell(int col, int row) {
  bool can = true;
  // The handler may veto the move by clearing can; with no veto the cell is selectable.
  OnSelectCell(this, col, row, can);
  return can;
}

void TCustomGrid::MoveCurrent(int col, int row, bool check) {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) OutOfRange();
  // With check false the veto is skipped.
  if (check && !SelectCell(col, row)) return;
  const bool wasEditing = editorMode_;
  // Hiding the editor commits its text to the old cell before the move.
  HideEditor();
  InvalidateCell(col_, row_);
  col_ = col;
  row_ = row;
  ScrollIntoView(col, row);
  InvalidateCell(col_, row_);
  // The editor reopens on the new cell when it was open or must always show, and editing is
  // allowed.
  if ((wasEditing || HasOption(options_, goAlwaysShowEditor)) && CanEditShow()) ShowEditor();
}

void TCustomGrid::SetCol(int c) { MoveCurrent(c, row_, true); }
void TCustomGrid::SetRow(int r) { MoveCurrent(col_, r, true); }
void TCustomGrid::FocusCell(int col, int row) { MoveCurrent(col, row, true); }

int TCustomGrid::VisibleColCount() const {
  int x = 0;
  for (int c = 0; c < fixedCols_; ++c) x += colWidths_[static_cast<std::size_t>(c)] + gridLineWidth_;
  int n = 0;
  for (int c = leftCol_; c < colCount_ && x + colWidths_[static_cast<std::size_t>(c)] <= ClientWidth(); ++c, ++n)
    x += colWidths_[static_cast<std::size_t>(c)] + gridLineWidth_;
  return std::max(1, n);
}

int TCustomGrid::VisibleRowCount() const {
  int y = 0;
  for (int r = 0; r < fixedRows_; ++r) y += rowHeights_[static_cast<std::size_t>(r)] + gridLineWidth_;
  int n = 0;
  for (int r = topRow_; r < rowCount_ && y + rowHeights_[static_cast<std::size_t>(r)] <= ClientHeight(); ++r, ++n)
    y += rowHeights_[static_cast<std::size_t>(r)] + gridLineWidth_;
  return std::max(1, n);
}

// A target before the first scrolling index becomes the first; a target past the last visible one
// moves the first on one at a time, counting the visible cells again each step since sizes differ.
// Fixed indexes leave their axis alone.
void TCustomGrid::ScrollIntoView(int col, int row) {
  int left = leftCol_, top = topRow_;
  if (col >= fixedCols_) {
    if (col < left) left = col;
    while (col >= left + VisibleColCount() && left < col) {
      ++leftCol_;
      left = leftCol_;
    }
  }
  if (row >= fixedRows_) {
    if (row < top) top = row;
    while (row >= top + VisibleRowCount() && top < row) {
      ++topRow_;
      top = topRow_;
    }
  }
  if (left != leftCol_ || top != topRow_ || true) {
    const bool changed = left != leftCol_ || top != topRow_;
    leftCol_ = left;
    topRow_ = top;
    if (changed) TopLeftChanged();
  }
}

void TCustomGrid::SetLeftCol(int c) {
  // Kept within the scrolling range.
  c = std::clamp(c, fixedCols_, colCount_ - 1);
  if (c == leftCol_) return;
  leftCol_ = c;
  TopLeftChanged();
}

void TCustomGrid::SetTopRow(int r) {
  r = std::clamp(r, fixedRows_, rowCount_ - 1);
  if (r == topRow_) return;
  topRow_ = r;
  TopLeftChanged();
}

// The editor follows its cell, the grid repaints, the bars take the new position and then the
// event runs.
void TCustomGrid::TopLeftChanged() {
  MoveEditorToCurrentCell();
  Invalidate();
  SyncScrollPos();
  OnTopLeftChanged(this);
}

TRect TCustomGrid::CellRect(int col, int row) const {
  // Out-of-range and scrolled-off cells give an empty rectangle, which callers treat as not on
  // screen.
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return {};
  auto edge = [&](int index, int fixed, int first, const std::vector<int>& sizes, int& start) {
    start = 0;
    if (index < fixed) {
      for (int i = 0; i < index; ++i) start += sizes[static_cast<std::size_t>(i)] + gridLineWidth_;
      return true;
    }
    if (index < first) return false;
    for (int i = 0; i < fixed; ++i) start += sizes[static_cast<std::size_t>(i)] + gridLineWidth_;
    for (int i = first; i < index; ++i) start += sizes[static_cast<std::size_t>(i)] + gridLineWidth_;
    return true;
  };
  int x = 0, y = 0;
  if (!edge(col, fixedCols_, leftCol_, colWidths_, x) || !edge(row, fixedRows_, topRow_, rowHeights_, y)) return {};
  return Bounds(x, y, colWidths_[static_cast<std::size_t>(col)], rowHeights_[static_cast<std::size_t>(row)]);
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
  auto find = [&](int pos, int fixed, int first, int count, const std::vector<int>& sizes) {
    int start = 0;
    for (int i = 0; i < count; ++i) {
      if (i >= fixed && i < first) continue;
      const int end = start + sizes[static_cast<std::size_t>(i)] + gridLineWidth_;
      if (pos >= start && pos < end) return i;
      start = end;
    }
    return -1;
  };
  // Negative positions lie outside every cell.
  col = x < 0 ? -1 : find(x, fixedCols_, leftCol_, colCount_, colWidths_);
  row = y < 0 ? -1 : find(y, fixedRows_, topRow_, rowCount_, rowHeights_);
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
  TGridCoord c;
  MouseToCell(x, y, c.X, c.Y);
  return c;
}

void TCustomGrid::InvalidateCell(int col, int row) {
  const TRect r = CellRect(col, row);
  if (!r.IsEmpty()) InvalidateRect(this, &r, false);
}

void TCustomGrid::InvalidateCol(int col) {
  // Without a widget there is nothing to repaint.
  if (!WidgetAllocated()) return;
  for (int r = 0; r < rowCount_; ++r) InvalidateCell(col, r);
}

void TCustomGrid::InvalidateRow(int row) {
  if (!WidgetAllocated()) return;
  for (int c = 0; c < colCount_; ++c) InvalidateCell(c, row);
}

void TCustomGrid::MoveEditorToCurrentCell() {
  // Only an open, shown editor is moved.
  if (editorMode_ && editor_ && editor_->Shown()) editor_->Move(CellRect(col_, row_));
}

void TCustomGrid::InvalidateEditor() {
  if (editor_ && editor_->Shown()) {
    // The editor reloads the cell's text from the grid and selects all of it.
    editor_->UpdateContents();
    editor_->SelectAllText();
  }
}

namespace {
// Where an index ends up when the item at From moves to To and the ones between close up.
int MovedIndex(int index, int from, int to) {
  // From 1 to 3: index 1 goes to 3, 2 to 1 and 3 to 2; others stay.
  if (index == from) return to;
  if (from < to && index > from && index <= to) return index - 1;
  if (from > to && index >= to && index < from) return index + 1;
  return index;
}
}  // namespace

void TCustomGrid::MoveColumn(int from, int to) {
  if (from < 0 || to < 0 || from >= colCount_ || to >= colCount_) OutOfRange();
  if (from == to) return;
  const int w = colWidths_[static_cast<std::size_t>(from)];
  // The width travels with its column.
  colWidths_.erase(colWidths_.begin() + from);
  colWidths_.insert(colWidths_.begin() + to, w);
  col_ = MovedIndex(col_, from, to);
  // The hook runs after the sizes moved so subclasses can move their own data the same way.
  ColumnMoved(from, to);
  MoveEditorToCurrentCell();
  Invalidate();
}

void TCustomGrid::MoveRow(int from, int to) {
  if (from < 0 || to < 0 || from >= rowCount_ || to >= rowCount_) OutOfRange();
  if (from == to) return;
  const int h = rowHeights_[static_cast<std::size_t>(from)];
  rowHeights_.erase(rowHeights_.begin() + from);
  rowHeights_.insert(rowHeights_.begin() + to, h);
  row_ = MovedIndex(row_, from, to);
  RowMoved(from, to);
  MoveEditorToCurrentCell();
  Invalidate();
}

// The base hooks do nothing; TStringGrid moves its cells in them.
void TCustomGrid::ColumnMoved(int fromIndex, int toIndex) {
  (void)fromIndex;
  (void)toIndex;
}

void TCustomGrid::RowMoved(int fromIndex, int toIndex) {
  (void)fromIndex;
  (void)toIndex;
}

AnsiString TCustomGrid::GetEditMask(int col, int row) {
  AnsiString mask;
  OnGetEditMask(this, col, row, mask);
  return mask;
}

AnsiString TCustomGrid::GetEditText(int col, int row) {
  AnsiString text;
  OnGetEditText(this, col, row, text);
  return text;
}

void TCustomGrid::SetEditText(int col, int row, const AnsiString& value) { OnSetEditText(this, col, row, value); }

// True while there is no editor; otherwise it follows the editor's MaxLength.
bool TCustomGrid::CanEditModify() { return !editor_ || editor_->MaxLength() != -1; }

bool TCustomGrid::CanEditShow() {
  return HasOption(options_, goEditing) && !HasOption(options_, goRowSelect) && !IsDesigning();
}

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

void TCustomGrid::SetEditorMode(bool v) {
  if (v)
    ShowEditor();
  else
    HideEditor();
}

void TCustomGrid::ShowEditor() {
  if (!CanEditShow()) return;
  if (!editor_) {
    editor_ = CreateEditor();
    editor_->SetParent(this);
  }
  editorMode_ = true;
  editor_->UpdateContents();
  editor_->Move(CellRect(col_, row_));
  editor_->SelectAllText();
  TCustomForm* form = ParentForm();
  // The editor takes focus only when the grid or the editor already has it and the form is
  // visible, so opening it never pulls focus from elsewhere.
  if (form && form->Visible() && (Focused() || editor_->Focused()) && editor_->CanFocus()) editor_->SetFocus();
}

void TCustomGrid::HideEditor() {
  // An editor that is not shown has nothing to commit; only the mode is cleared.
  if (!editor_ || !editor_->Shown()) {
    editorMode_ = false;
    return;
  }
  editorMode_ = false;
  // Focus goes back to the grid when the hidden editor had it.
  const bool hadFocus = editor_->Focused();
  // The editor's text is written to the cell before it hides.
  UpdateEditor();
  editor_->Hide();
  if (hadFocus && CanFocus()) SetFocus();
}

void TCustomGrid::UpdateEditor() {
  if (editor_ && editor_->Shown()) SetEditText(col_, row_, editor_->EditText());
}

void TCustomGrid::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == 0) return;
  int col = col_, row = row_;
  // A page is the number of visible rows, at least 1.
  const int page = std::max(1, VisibleRowCount());
  switch (key) {
    case VK_UP: row = std::max(fixedRows_, row - 1); break;
    case VK_DOWN: row = std::min(rowCount_ - 1, row + 1); break;
    case VK_LEFT: col = std::max(fixedCols_, col - 1); break;
    case VK_RIGHT: col = std::min(colCount_ - 1, col + 1); break;
    case VK_PRIOR: row = std::max(fixedRows_, row - page); break;
    case VK_NEXT: row = std::min(rowCount_ - 1, row + page); break;
    // Home goes to the first scrolling column, Ctrl+Home to the first scrolling row too; End and
    // Ctrl+End mirror this.
    case VK_HOME:
      if (shift & ssCtrl) row = fixedRows_;
      col = fixedCols_;
      break;
    case VK_END:
      if (shift & ssCtrl) row = rowCount_ - 1;
      col = colCount_ - 1;
      break;
    case VK_TAB:
      if (shift & ssAlt) return;
      // Shift+Tab wraps to the last column of the row before, and from the first scrolling row to
      // the last row; Tab wraps forward the same way.
      if (shift & ssShift) {
        if (--col < fixedCols_) {
          col = colCount_ - 1;
          if (--row < fixedRows_) row = rowCount_ - 1;
        }
      } else if (++col >= colCount_) {
        col = fixedCols_;
        if (++row >= rowCount_) row = fixedRows_;
      }
      break;
    case VK_F2:
      ShowEditor();
      return;
    case VK_ESCAPE:
      if (editorMode_) {
        // The editor reloads the grid's text before HideEditor commits it.
        editor_->UpdateContents();
        HideEditor();
      }
      return;
    default:
      return;
  }
  // MoveCurrent still lets OnSelectCell veto the move.
  if (col != col_ || row != row_) MoveCurrent(col, row, true);
}

void TCustomGrid::KeyPress(char& key) {
  TCustomControl::KeyPress(key);
  // Enter opens or closes the editor unless it always shows.
  if (key == 13 && !HasOption(options_, goAlwaysShowEditor)) {
    if (editorMode_)
      HideEditor();
    else
      ShowEditor();
    key = 0;
  }
}

bool TCustomGrid::ShowEditorChar(char ch) {
  // The editor opens first when it is not showing.
  if (!editorMode_ || !editor_ || !editor_->Shown()) ShowEditor();
  if (!editor_ || !editor_->Shown()) return false;
  // The editor takes the character as typed into it: its key press, and so the grid's, once.
  PostMessageA(editor_, WM_CHAR, static_cast<unsigned char>(ch), 0);
  return true;
}

void TCustomGrid::DoEnter() { TCustomControl::DoEnter(); }

void TCustomGrid::DoExit() {
  TCustomControl::DoExit();
  // Leaving the grid closes the editor unless it always shows.
  if (!HasOption(options_, goAlwaysShowEditor)) HideEditor();
}

void TCustomGrid::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // An editor being destroyed is forgotten so the grid never uses it again.
  if (operation == opRemove && component == editor_) {
    editor_ = nullptr;
    editorMode_ = false;
  }
}

void TCustomGrid::BoundsChanged() {
  TCustomControl::BoundsChanged();
  // A new size can change the bars and the cells' places.
  UpdateScrollBars();
  MoveEditorToCurrentCell();
}

void TCustomGrid::Paint() {
  TCanvas& c = Canvas();
  HDC dc = c.Handle();
  FillRect(dc, ClientRect(), ColorToRGB(Color()));
  // The current cell draws focused while the grid or its editor has focus.
  const bool focused = Focused() || (editor_ && editor_->Focused());
  const COLORREF line = GetSysColor(COLOR_BTNSHADOW);
  for (int row = 0; row < rowCount_; ++row) {
    // Scrolled-off rows and columns are skipped; fixed ones always draw.
    if (row >= fixedRows_ && row < topRow_) continue;
    for (int col = 0; col < colCount_; ++col) {
      if (col >= fixedCols_ && col < leftCol_) continue;
      const TRect r = CellRect(col, row);
      if (r.IsEmpty()) continue;
      if (r.Top >= ClientHeight() && row >= topRow_) return PaintScrollCorner(dc);  // the rows below lie off too
      if (r.Left >= ClientWidth()) {
        // A scrolling column past the right edge ends the row; a fixed one lets the row go on.
        if (col >= leftCol_) break;
        continue;
      }
      const bool fixed = col < fixedCols_ || row < fixedRows_;
      const bool current = col == col_ && row == row_;
      // The shown editor covers the current cell, so the cell is not drawn.
      if (current && editorMode_ && editor_ && editor_->Shown()) continue;
      TGridDrawState state = 0;
      if (fixed) state |= gdFixed;
      // Selected are the current cell and, with goRowSelect, every scrolling cell of the current
      // row.
      const bool selected = !fixed && (current || (HasOption(options_, goRowSelect) && row == row_));
      if (selected) state |= gdSelected;
      if (current && focused) state |= gdFocused;
      // The grid's font is set again for each cell since highlighting and user drawing change it.
      c.Font().Assign(*Font());
      if (defaultDrawing_) {
        // A focused current cell draws in normal colours with a focus rectangle unless
        // goDrawFocusSelected or goRowSelect asks for the highlight.
        const bool highlight = selected && (!(state & gdFocused) || HasOption(options_, goDrawFocusSelected) ||
                                            HasOption(options_, goRowSelect));
        if (highlight) {
          c.Brush().SetColor(clHighlight);
          c.Font().SetColor(clHighlightText);
        } else {
          c.Brush().SetColor(fixed ? fixedColor_ : Color());
        }
        c.FillRect(r);
      }
      DrawCell(col, row, r, state);
      // The handle is fetched again after DrawCell, which draws through the canvas.
      dc = c.Handle();
      if (defaultDrawing_ && fixed && HasOption(options_, goFixedVertLine)) {
        TRect e = r;
        Frame3D(dc, e, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), 1);
      }
      if (defaultDrawing_ && (state & gdFocused) && !HasOption(options_, goRowSelect)) DrawFocusRect(dc, r);
      // Grid lines right of and below the cell.
      const bool vert = HasOption(options_, fixed ? goFixedVertLine : goVertLine);
      const bool horz = HasOption(options_, fixed ? goFixedHorzLine : goHorzLine);
      // Lines of fixed cells use COLORREF 0, the others the button shadow colour.
      if (vert) FillRect(dc, Rect(r.Right, r.Top, r.Right + gridLineWidth_, r.Bottom + gridLineWidth_), fixed ? 0 : line);
      if (horz) FillRect(dc, Rect(r.Left, r.Bottom, r.Right + gridLineWidth_, r.Bottom + gridLineWidth_), fixed ? 0 : line);
    }
  }
  PaintScrollCorner(dc);
}

void TCustomGrid::PaintScrollCorner(HDC dc) {
  // The corner between the two bars is filled only when both show.
  if (vertShown_ && horzShown_) FillRect(dc, Rect(ClientWidth(), ClientHeight(), Width(), Height()), GetSysColor(COLOR_BTNFACE));
}

void TCustomGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  OnDrawCell(this, col, row, rect, state);
}

// ---- TStringGrid

const ClassInfo& TStringGrid::StaticClassInfo() {
  static const ClassInfo info("TStringGrid", &TCustomGrid::StaticClassInfo());
  return info;
}

AnsiString TStringGrid::Cells(int col, int row) const {
  // Rows and columns are stored only as far as non-empty text was set; anything past them reads as
  // empty.
  if (row < 0 || col < 0) return {};
  if (static_cast<std::size_t>(row) >= cells_.size()) return {};
  const auto& r = cells_[static_cast<std::size_t>(row)];
  return static_cast<std::size_t>(col) < r.size() ? r[static_cast<std::size_t>(col)] : AnsiString();
}

void TStringGrid::SetCells(int col, int row, const AnsiString& value) {
  if (row < 0 || col < 0) OutOfRange();
  if (static_cast<std::size_t>(row) >= cells_.size()) {
    // Setting empty text beyond the stored cells stores nothing.
    if (value.empty()) return;
    cells_.resize(static_cast<std::size_t>(row) + 1);
  }
  auto& r = cells_[static_cast<std::size_t>(row)];
  if (static_cast<std::size_t>(col) >= r.size()) {
    if (value.empty()) return;
    r.resize(static_cast<std::size_t>(col) + 1);
  }
  r[static_cast<std::size_t>(col)] = value;
  InvalidateCell(col, row);
  // editUpdate_ keeps the editor from reloading while its own text is being stored.
  if (!editUpdate_ && col == Col() && row == Row()) InvalidateEditor();
}

AnsiString TStringGrid::GetEditText(int col, int row) {
  // The event may replace the stored text before the editor shows it.
  AnsiString text = Cells(col, row);
  OnGetEditText(this, col, row, text);
  return text;
}

void TStringGrid::SetEditText(int col, int row, const AnsiString& value) {
  editUpdate_ = true;
  try {
    // Text is stored only when it differs, and editUpdate_ is cleared even when storing throws.
    if (value != Cells(col, row)) SetCells(col, row, value);
  } catch (...) {
    editUpdate_ = false;
    throw;
  }
  editUpdate_ = false;
  // The base then runs OnSetEditText with the same value.
  TCustomGrid::SetEditText(col, row, value);
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  // The text is drawn 2 pixels in from the cell's top left and clipped to the cell.
  if (DefaultDrawing()) Canvas().TextRect(rect, rect.Left + 2, rect.Top + 2, Cells(col, row));
  TCustomGrid::DrawCell(col, row, rect, state);
}

void TStringGrid::ColumnMoved(int fromIndex, int toIndex) {
  for (auto& r : cells_) {
    // Each row is padded to the column count first so both indexes exist.
    r.resize(static_cast<std::size_t>(ColCount()));
    const AnsiString moved = r[static_cast<std::size_t>(fromIndex)];
    r.erase(r.begin() + fromIndex);
    r.insert(r.begin() + toIndex, moved);
  }
  TCustomGrid::ColumnMoved(fromIndex, toIndex);
}

void TStringGrid::RowMoved(int fromIndex, int toIndex) {
  // Rows are padded to the row count first so both indexes exist.
  if (cells_.size() < static_cast<std::size_t>(RowCount())) cells_.resize(static_cast<std::size_t>(RowCount()));
  auto moved = cells_[static_cast<std::size_t>(fromIndex)];
  cells_.erase(cells_.begin() + fromIndex);
  cells_.insert(cells_.begin() + toIndex, moved);
  TCustomGrid::RowMoved(fromIndex, toIndex);
}

void TStringGrid::TrimContents(int colCount, int rowCount) {
  // Rows and columns beyond the new counts are dropped.
  if (cells_.size() > static_cast<std::size_t>(rowCount)) cells_.resize(static_cast<std::size_t>(rowCount));
  for (auto& r : cells_)
    if (r.size() > static_cast<std::size_t>(colCount)) r.resize(static_cast<std::size_t>(colCount));
  TCustomGrid::TrimContents(colCount, rowCount);
}

}  // namespace vcl
