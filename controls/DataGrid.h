#pragma once
// TDataGrid: a string grid whose columns are described by a collection of column objects,
// kept in step with ColCount, with a minimum row count and row commands switched on by
// DataGridOptions.
#include "platform/vcl/Grids.h"

class TDataGrid;
class TDataGridColumns;

enum TDataGridOption { dgoAppendRow, dgoInsertRow, dgoDeleteRow };
using TDataGridOptions = unsigned;  // bit i: TDataGridOption i
constexpr TDataGridOptions DataGridOption(TDataGridOption o) { return 1u << o; }

// One grid column's settings; creating or destroying one changes the grid's ColCount.
class TColumn : public vcl::TCollectionItem {
  VCL_CLASS(TColumn)
 public:
  explicit TColumn(vcl::TCollection* collection);
  ~TColumn() override;
  TDataGrid* Grid() const;
};

class TDataGridColumns : public vcl::TCollection {
  VCL_CLASS(TDataGridColumns)
 public:
  explicit TDataGridColumns(TDataGrid* grid);
  TDataGrid* Grid() const { return grid_; }
  TColumn* Items(int index) const { return static_cast<TColumn*>(vcl::TCollection::Items(index)); }
  vcl::TPersistent* GetOwner() const override;

 private:
  TDataGrid* grid_;
};

class TDataGrid : public vcl::TStringGrid {
  VCL_CLASS(TDataGrid)
 public:
  explicit TDataGrid(vcl::TComponent* owner);
  ~TDataGrid() override;

  TDataGridColumns* Columns() const { return columns_; }
  void SetColumns(TDataGridColumns* columns);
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

  vcl::TNotifyEvent OnEditButtonClick;
  vcl::TGetEditEvent OnGetEditMask;
  vcl::TNotifyEvent BeforeInsert;
  vcl::TNotifyEvent BeforeDelete;
  vcl::TNotifyEvent OnUserChanged;

 protected:
  void SizeChanged(int oldColCount, int oldRowCount) override;
  virtual void RowCountMinChanged() {}
  virtual TDataGridColumns* NewColumns();

 private:
  TDataGridColumns* columns_ = nullptr;
  int rowCountMin_ = 0;
  TDataGridOptions dataGridOptions_ = 0;
  int updateLock_ = 0;
  vcl::TBitmap* bgImage_ = nullptr;
};
