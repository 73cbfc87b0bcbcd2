#pragma once
// TDataGrid: a string grid whose columns are described by a collection of column objects,
// kept in step with ColCount, with a minimum row count and row commands switched on by
// DataGridOptions.
#include "controls/DataGridColumns.h"
#include "platform/vcl/Grids.h"

class TDataGrid;

enum TDataGridOption { dgoAppendRow, dgoInsertRow, dgoDeleteRow };
using TDataGridOptions = unsigned;  // bit i: TDataGridOption i
constexpr TDataGridOptions DataGridOption(TDataGridOption o) { return 1u << o; }

// Whether a key is a row command of the grid: Tab in the last cell and Down in the last row
// append (dgoAppendRow), Ctrl+Insert inserts (dgoInsertRow), Ctrl+Delete deletes (dgoDeleteRow).
bool IsRowCommandKey(const TDataGrid& grid, vcl::WORD key, vcl::TShiftState shift);

// One line of text in a rectangle: from L + DX (left), ending 3 pixels left of the right edge
// (right), or centred by integer halves; its top at T + DY; clipped to the rectangle, which is
// filled with the brush first unless Transparent.
void WriteCellText(vcl::TCanvas& canvas, const vcl::TRect& rect, int dx, int dy, const rtl::AnsiString& text,
                   vcl::TAlignment alignment, bool transparent);

class TDataGrid : public vcl::TStringGrid {
  VCL_CLASS(TDataGrid)
 public:
  explicit TDataGrid(vcl::TComponent* owner);
  ~TDataGrid() override;

  // Made on first need, with one column object per grid column, so that a derived grid's
  // NewColumns answers it.
  TDataGridColumns* Columns() const;
  void SetColumns(TDataGridColumns* columns);
  // The column object of a grid column; none beyond the objects.
  TColumn* ColumnObject(int col) const;
  TDataGridOptions DataGridOptions() const { return dataGridOptions_; }
  void SetDataGridOptions(TDataGridOptions options) { dataGridOptions_ = options; }
  int RowCountMin() const { return rowCountMin_; }
  // A negative value is stored as 0; a grid with fewer rows grows to the minimum.
  void SetRowCountMin(int value);
  int SelectedIndex() const { return Col(); }
  void SetSelectedIndex(int index) { SetCol(index); }
  rtl::AnsiString Version() const { return "2.0"; }
  void SetVersion(const rtl::AnsiString&) {}
  vcl::TBitmap* BGImage() const { return bgImage_; }
  void SetBGImage(vcl::TBitmap* picture);

  // Re-entrancy counter of the column synchronisation (2 while constructing and destroying).
  int UpdateLock() const { return updateLock_; }
  // The column objects ask for this ColCount when one of them is created or destroyed.
  void SyncColCount(int count);

  // The row commands. An exception from BeforeInsert or BeforeDelete stops them unchanged.
  // A row at the end; the current cell stays where it is.
  void AppendRow();
  // A row at Row: the rows from there move one down and Row is emptied.
  void InsertRow(int row);
  // Removes Row, or only empties its non-fixed cells when one non-fixed row is left or the
  // grid holds no more than RowCountMin rows.
  void DeleteRow(int row);
  // Fires OnEditButtonClick with the grid as sender (the cell editor's ellipsis button).
  virtual void FireEditButtonClick();

  // The column object's EditMask, then OnGetEditMask; a column without an object starts empty.
  rtl::AnsiString GetEditMask(int col, int row) override;
  // A right click in a cell pops up its column's menu.
  void DefaultHandler(vcl::TMessage& m) override;

  vcl::TNotifyEvent OnEditButtonClick;
  vcl::TGetEditEvent OnGetEditMask;
  vcl::TNotifyEvent BeforeInsert;
  vcl::TNotifyEvent BeforeDelete;
  vcl::TNotifyEvent OnUserChanged;

 protected:
  void SizeChanged(int oldColCount, int oldRowCount) override;
  // The column object moves with its grid column.
  void ColumnMoved(int from, int to) override;
  void KeyDown(vcl::WORD& key, vcl::TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;
  // A column's menu that goes is dropped from every column holding it.
  void Notification(vcl::TComponent* component, vcl::TOperation operation) override;
  virtual void RowCountMinChanged() {}
  virtual TDataGridColumns* NewColumns();
  // The cell editor with the column's button, list and format (TDataGridInplaceEdit).
  vcl::TInplaceEdit* CreateEditor() override;
  // Cells in their column's font, colour, alignment and display mask; titles in the fixed rows;
  // the background picture behind the cells.
  void DrawCell(int col, int row, const vcl::TRect& rect, vcl::TGridDrawState state) override;
  void Paint() override;
  void TopLeftChanged() override;

 public:
  // Tiles the background picture over a client rectangle, inverted for a selected state.
  void DrawBackground(const vcl::TRect& rect, vcl::TGridDrawState state);

 private:
  bool AlwaysShowsEditor() const;
  void EmptyRow(int row, int fromCol);
  void CreateColumns();
  TDataGridColumns* columns_ = nullptr;
  bool columnsFreed_ = false;
  int constructionColCount_ = 0;
  int rowCountMin_ = 0;
  TDataGridOptions dataGridOptions_ = 0;
  int updateLock_ = 0;
  vcl::TBitmap* bgImage_ = nullptr;
};
