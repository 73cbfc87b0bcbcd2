#pragma once
// The grid base and the string grid: cells drawn through an overridable cell-drawing
// operation, a current cell moved by keys and clicks through the selection query, fixed rows
// and columns, and an in-place cell editor created through an overridable factory.
#include <vector>

#include "platform/vcl/Mask.h"

namespace vcl {

class EInvalidGridOperation : public EInvalidOperation {
 public:
  using EInvalidOperation::EInvalidOperation;
};

enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking
};
using TGridOptions = unsigned;  // bit i: TGridOption i
constexpr bool HasOption(TGridOptions set, TGridOption o) { return set & (1u << o); }

enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

struct TGridCoord {
  int X = 0;
  int Y = 0;
  bool operator==(const TGridCoord&) const = default;
};

class TCustomGrid;
using TDrawCellEvent = TEvent<TObject*, int, int, TRect, TGridDrawState>;
using TSelectCellEvent = TEvent<TObject*, int, int, bool&>;
using TGetEditEvent = TEvent<TObject*, int, int, AnsiString&>;
using TSetEditEvent = TEvent<TObject*, int, int, const AnsiString&>;

// The editor the grid places over the current cell.
class TInplaceEdit : public TCustomMaskEdit {
  VCL_CLASS(TInplaceEdit)
 public:
  explicit TInplaceEdit(TComponent* owner);
  TCustomGrid* Grid() const { return grid_; }
  // Places the editor over a rectangle of the grid and shows it.
  void Move(const TRect& rect);
  void Hide();
  bool Shown() const { return shown_; }
  // Fills the editor from the grid's current cell (mask, text, length).
  virtual void UpdateContents();
  void Deselect();
  void SelectAllText();
  // The edit's keys, and Tab when the grid moves between cells with it (goTabs).
  unsigned DialogCode() const override;
  bool NativeContextMenu() const override { return false; }

 protected:
  // Called whenever the grid moves or resizes the editor.
  void BoundsChanged() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  // The grid's key press first, then the refusals of the editor; then the edit's own handling.
  void KeyPress(char& key) override;
  // The first part of KeyPress: the grid sees the character, which may then become 0 (refused,
  // or Tab, Esc and Enter used here).
  void GridKeyPress(char& key);
  void DoExit() override;
  void Change() override;

 private:
  TCustomGrid* grid_;
  bool shown_ = false;
};

class TCustomGrid : public TCustomControl {
  VCL_CLASS(TCustomGrid)
 public:
  explicit TCustomGrid(TComponent* owner);
  ~TCustomGrid() override;

  int ColCount() const { return colCount_; }
  void SetColCount(int v);
  int RowCount() const { return rowCount_; }
  void SetRowCount(int v);
  int FixedCols() const { return fixedCols_; }
  // "Fixed column count must be less than column count" when not below ColCount.
  void SetFixedCols(int v);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int v);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int v);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int v);
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions o);
  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor c);
  bool DefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool v) { defaultDrawing_ = v; }

  int Col() const { return col_; }
  int Row() const { return row_; }
  // Moves the current cell (through the selection query); "Grid index out of range" outside.
  void SetCol(int c);
  void SetRow(int r);
  void FocusCell(int col, int row);
  int LeftCol() const { return leftCol_; }
  int TopRow() const { return topRow_; }
  void SetLeftCol(int c);
  void SetTopRow(int r);
  int VisibleColCount() const;
  int VisibleRowCount() const;
  // Scroll bars where the cells do not fit into the control (both by default); the client
  // area lies beside them.
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle s);
  bool VertScrollBarShown() const { return vertShown_; }
  bool HorzScrollBarShown() const { return horzShown_; }
  int ClientWidth() const override;
  int ClientHeight() const override;

  TRect CellRect(int col, int row) const;
  // The cell at a client point, fixed cells included; -1 for a coordinate outside the cells.
  void MouseToCell(int x, int y, int& col, int& row) const;
  TGridCoord MouseCoord(int x, int y) const;
  void InvalidateCell(int col, int row);
  void InvalidateCol(int col);
  void InvalidateRow(int row);
  void InvalidateEditor();
  void MoveColumn(int from, int to);
  void MoveRow(int from, int to);

  bool EditorMode() const { return editorMode_; }
  void SetEditorMode(bool v);
  TInplaceEdit* InplaceEditor() const { return editor_; }

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TGetEditEvent OnGetEditMask;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
  TNotifyEvent OnTopLeftChanged;
  // Arrows always; Tab with goTabs; characters with goEditing (nothing more with goRowSelect).
  unsigned DialogCode() const override;
  void WndProc(TMessage& m) override;
  bool NativeContextMenu() const override { return false; }

  // What the editor asks of the grid (overridable by derived grids).
  virtual AnsiString GetEditMask(int col, int row);
  virtual AnsiString GetEditText(int col, int row);
  virtual void SetEditText(int col, int row, const AnsiString& value);
  virtual int GetEditLimit() { return 0; }
  virtual bool CanEditAcceptKey(char key) {
    (void)key;
    return true;
  }
  // Yes unless the editor was last loaded with the length limit -1.
  virtual bool CanEditModify();
  virtual bool CanEditShow();
  void KeyDownFromEditor(WORD& key, TShiftState shift) { KeyDown(key, shift); }
  void KeyPressFromEditor(char& key) { KeyPress(key); }

 protected:
  TColor DefaultColor() const override { return clWindow; }
  void Paint() override;
  virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
  // The selection query: may refuse a move of the current cell (fires OnSelectCell).
  virtual bool SelectCell(int col, int row);
  // After ColCount or RowCount changed.
  virtual void SizeChanged(int oldColCount, int oldRowCount) {
    (void)oldColCount;
    (void)oldRowCount;
  }
  // After a column (row) moved from one index to another, by the program or by a drag of its
  // title; the current cell has moved along already.
  virtual void ColumnMoved(int fromIndex, int toIndex);
  virtual void RowMoved(int fromIndex, int toIndex);
  // Drops what the grid holds beyond new column and row counts, so that raising a count
  // again shows empty cells; run before SizeChanged.
  virtual void TrimContents(int colCount, int rowCount) {
    (void)colCount;
    (void)rowCount;
  }
  virtual void TopLeftChanged();
  virtual TInplaceEdit* CreateEditor();
  // WM_VSCROLL and WM_HSCROLL: moves TopRow or LeftCol as the scroll bar asks (SB_ codes).
  void ModifyScrollBar(bool vertical, WORD code, int pos);
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  std::unique_ptr<NativeWidget> CreateNative() override;
  void SyncWidget() override;
  void VisibleChanged() override;
  void Loaded() override;
  void ShowEditor();
  void HideEditor();
  // Opens the editor for a character typed on the grid and hands it over; false when the
  // editor cannot show.
  bool ShowEditorChar(char ch);
  void UpdateEditor();
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  // A press on a non-fixed cell makes it current (a second one on the current cell opens the
  // editor); a press on a fixed cell selects nothing. In the fixed rows, a press on a column's
  // right edge sizes the column (goColSizing) and one on a title moves it (goColMoving).
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoEnter() override;
  void DoExit() override;
  void BoundsChanged() override;
  // An editor freed from outside is forgotten.
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void MoveCurrent(int col, int row, bool check);
  // A shown editor follows the current cell to where it lies now.
  void MoveEditorToCurrentCell();
  // The square between two shown scroll bars.
  void PaintScrollCorner(HDC dc);
  void ScrollIntoView(int col, int row);
  void ResizeCounts(int cols, int rows);
  // Shows, hides and sets the scroll bars for the cells and the control's size.
  void UpdateScrollBars();
  // The bars' ranges and positions after a scroll.
  void SyncScrollPos();
  // The greatest TopRow (LeftCol) that still fills the client area.
  int MaxTopRow() const;
  int MaxLeftCol() const;
  // Column sizing and moving by the mouse.
  enum TGridState { gsNormal, gsColSizing, gsColMoving };
  // The column whose right edge lies under a point of the fixed rows; -1 when none.
  int SizingColAt(int x, int y) const;
  bool SetSizingCursor();
  // Ends a sizing (putting the width back) or a move under way.
  void CancelMode();
  TGridState gridState_ = gsNormal;
  int sizingIndex_ = -1;
  int sizingWidth_ = 0;  // the width when the drag began
  int sizingStartX_ = 0;
  int moveIndex_ = -1;
  int movePos_ = -1;
  TScrollStyle scrollBars_ = ssBoth;
  bool vertShown_ = false;
  bool horzShown_ = false;
  int wheelDelta_ = 0;
  int colCount_ = 5;
  int rowCount_ = 5;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  int defaultColWidth_ = 64;
  int defaultRowHeight_ = 24;
  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  TGridOptions options_;
  TColor fixedColor_ = clBtnFace;
  bool defaultDrawing_ = true;
  int gridLineWidth_ = 1;
  int col_ = 1;
  int row_ = 1;
  int leftCol_ = 1;
  int topRow_ = 1;
  bool editorMode_ = false;
  TInplaceEdit* editor_ = nullptr;
};

class TStringGrid : public TCustomGrid {
  VCL_CLASS(TStringGrid)
 public:
  explicit TStringGrid(TComponent* owner) : TCustomGrid(owner) {}
  AnsiString Cells(int col, int row) const;
  // Writing the current cell while its editor shows reloads the editor.
  void SetCells(int col, int row, const AnsiString& value);
  AnsiString GetEditText(int col, int row) override;
  void SetEditText(int col, int row, const AnsiString& value) override;

 protected:
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
  void ColumnMoved(int fromIndex, int toIndex) override;
  void RowMoved(int fromIndex, int toIndex) override;
  void TrimContents(int colCount, int rowCount) override;

 private:
  std::vector<std::vector<AnsiString>> cells_;  // [row][col], grown on writing
  bool editUpdate_ = false;
};

}  // namespace vcl
