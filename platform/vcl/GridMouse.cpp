// The grid and the mouse: clicks on cells, and column sizing and moving by dragging in the
// fixed rows.
#include <algorithm>

#include "platform/vcl/Grids.h"
#include "platform/vcl/WinApi.h"

namespace vcl {

namespace {
// How far from a column's right edge a press still takes the edge.
constexpr int kEdgeSlack = 2;
}  // namespace

// Returns the column whose right edge is under the point, or -1; edges count only within the band
// of the fixed rows and only when goColSizing is set. An edge is taken from kEdgeSlack pixels left
// of it to kEdgeSlack pixels past the grid line: with Right 64 and a line width of 1, x from 62 to
// 66 takes the column.
int TCustomGrid::SizingColAt(int x, int y) const {
  if (!HasOption(options_, goColSizing) || fixedRows_ == 0) return -1;
  const TRect fixedRow = CellRect(0, fixedRows_ - 1);
  if (y < 0 || y >= fixedRow.Bottom + gridLineWidth_) return -1;
  for (int col = 0; col < colCount_; ++col) {
    // Scrolled-off columns have an empty CellRect and no edge on screen.
    if (col >= fixedCols_ && col < leftCol_) continue;
    const TRect r = CellRect(col, 0);
    // Columns are laid out left to right, so once one starts past the client area, none after it
    // can be pressed.
    if (r.Left >= ClientWidth()) break;
    if (x >= r.Right - kEdgeSlack && x < r.Right + gridLineWidth_ + kEdgeSlack) return col;
  }
  return -1;
}

// While a sizing drag runs, the sizing cursor stays even when the mouse has left the edge.
bool TCustomGrid::SetSizingCursor() {
  TPoint p;
  if (gridState_ != gsColSizing) {
    if (!GetCursorPos(&p)) return false;
    p = ScreenToClient(p);
    if (SizingColAt(p.X, p.Y) < 0) return false;
  }
  ::vcl::SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
  return true;
}

void TCustomGrid::CancelMode() {
  // A cancelled sizing drag puts back the width the column had when it was pressed.
  if (gridState_ == gsColSizing && sizingIndex_ >= 0 && sizingIndex_ < colCount_) SetColWidths(sizingIndex_, sizingWidth_);
  if (gridState_ != gsNormal && GetCapture() == this) ReleaseCapture();
  gridState_ = gsNormal;
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  // Double clicks start no drag and select nothing.
  if (button != mbLeft || (shift & ssDouble) || IsDesigning()) return;
  const int edge = SizingColAt(x, y);
  if (edge >= 0) {
    gridState_ = gsColSizing;
    sizingIndex_ = edge;
    // The width at the press is kept so each move can add the whole drag distance to it and a
    // cancel can restore it.
    sizingWidth_ = colWidths_[static_cast<std::size_t>(edge)];
    sizingStartX_ = x;
    SetCapture(this);
    return;
  }
  int col = -1, row = -1;
  MouseToCell(x, y, col, row);
  if (col < 0 || row < 0) return;
  // A press in a fixed row over a scrolling column starts a move, not a selection.
  if (HasOption(options_, goColMoving) && row < fixedRows_ && col >= fixedCols_) {
    gridState_ = gsColMoving;
    moveIndex_ = movePos_ = col;
    SetCapture(this);
    return;
  }
  if (col < fixedCols_ || row < fixedRows_) return;
  if (col == col_ && row == row_) {
    if (HasOption(options_, goEditing)) ShowEditor();
    return;
  }
  MoveCurrent(col, row, true);
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
  switch (gridState_) {
    case gsColSizing:
      // New width is the width at the press plus the distance dragged, never below 1: 64 wide,
      // pressed at x 100, now at 80, gives 44.
      SetColWidths(sizingIndex_, std::max(1, sizingWidth_ + x - sizingStartX_));
      break;
    case gsColMoving: {
      // The column under the mouse, the first or last scrolling one beyond the cells.
      int col = -1, row = -1;
      MouseToCell(x, 0, col, row);
      if (col < 0) col = x < 0 ? leftCol_ : colCount_ - 1;
      // A move never drops a column among the fixed ones.
      movePos_ = std::max(col, fixedCols_);
      break;
    }
    default:
      break;
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && gridState_ != gsNormal) {
    const TGridState ended = gridState_;
    // The finished state is kept in ended because gridState_ is back to normal before the last
    // width or move is applied.
    gridState_ = gsNormal;
    if (GetCapture() == this) ReleaseCapture();
    if (ended == gsColSizing) SetColWidths(sizingIndex_, std::max(1, sizingWidth_ + x - sizingStartX_));
    // A column dropped where it started is not moved.
    if (ended == gsColMoving && movePos_ != moveIndex_) MoveColumn(moveIndex_, movePos_);
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

}  // namespace vcl
