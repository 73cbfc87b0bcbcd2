#include "controls/DataGrid.h"

#include "platform/vcl/TypeInfo.h"

using vcl::PropList;

// Columns ------------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TColumn, vcl::TCollectionItem)

TColumn::TColumn(vcl::TCollection* collection) : vcl::TCollectionItem(collection) {
  if (TDataGrid* grid = Grid()) grid->SyncColCount(Collection()->Count());
}

TColumn::~TColumn() {
  TDataGrid* grid = Grid();
  if (grid && grid->UpdateLock() == 0) grid->SyncColCount(grid->ColCount() - 1);
}

TDataGrid* TColumn::Grid() const {
  auto* columns = dynamic_cast<TDataGridColumns*>(Collection());
  return columns ? columns->Grid() : nullptr;
}

VCL_DEFINE_CLASS(TDataGridColumns, vcl::TCollection)

TDataGridColumns::TDataGridColumns(TDataGrid* grid)
    : vcl::TCollection([](vcl::TCollection* c) -> vcl::TCollectionItem* { return new TColumn(c); }), grid_(grid) {}

vcl::TPersistent* TDataGridColumns::GetOwner() const { return grid_; }

// The grid ---------------------------------------------------------------------------------

namespace {
const vcl::EnumNames kDataGridOptionNames{{"dgoAppendRow", "dgoInsertRow", "dgoDeleteRow"}};

constexpr vcl::TGridOptions kConstructionOptions =
    (1u << vcl::goFixedVertLine) | (1u << vcl::goFixedHorzLine) | (1u << vcl::goVertLine) |
    (1u << vcl::goHorzLine) | (1u << vcl::goColSizing) | (1u << vcl::goEditing);
}  // namespace

const vcl::ClassInfo& TDataGrid::StaticClassInfo() {
  using G = TDataGrid;
  static const vcl::ClassInfo info(
      "TDataGrid", &vcl::TStringGrid::StaticClassInfo(),
      PropList<G>()
          .Event("BeforeDelete", &G::BeforeDelete)
          .Event("BeforeInsert", &G::BeforeInsert)
          .Obj("BGImage", &G::BGImage)
          .Stored([](G& g) { return !g.BGImage()->Empty(); })
          .Coll("Columns", &G::Columns)
          .Stored([](G&) { return true; })
          .Set("DataGridOptions", kDataGridOptionNames, &G::DataGridOptions, &G::SetDataGridOptions, 0)
          .Int("RowCountMin", &G::RowCountMin, &G::SetRowCountMin)
          .Event("OnEditButtonClick", &G::OnEditButtonClick)
          .Event("OnGetEditMask", &G::OnGetEditMask)
          .Event("OnUserChanged", &G::OnUserChanged)
          .Int("SelectedIndex", &G::SelectedIndex, &G::SetSelectedIndex)
          .Str("Version", &G::Version, &G::SetVersion)
          .Build());
  return info;
}

TDataGrid::TDataGrid(vcl::TComponent* owner) : vcl::TStringGrid(owner) {
  SetDefaultRowHeight(20);
  bgImage_ = new vcl::TBitmap();
  updateLock_ = 2;
  SetOptions(kConstructionOptions);
  columns_ = NewColumns();
  HideEditor();
  updateLock_ = 0;
  SizeChanged(ColCount(), RowCount());
}

TDataGrid::~TDataGrid() {
  updateLock_ = 2;
  delete columns_;
  columns_ = nullptr;
  delete bgImage_;
  bgImage_ = nullptr;
}

TDataGridColumns* TDataGrid::NewColumns() { return new TDataGridColumns(this); }

void TDataGrid::SetColumns(TDataGridColumns* columns) { columns_->Assign(*columns); }

void TDataGrid::SetBGImage(vcl::TBitmap* picture) {
  if (picture)
    bgImage_->Assign(*picture);
  else
    bgImage_->SetSize(0, 0);
  Invalidate();
}

void TDataGrid::SetRowCountMin(int value) {
  rowCountMin_ = value < 0 ? 0 : value;
  if (rowCountMin_ > 0 && RowCount() < rowCountMin_) SetRowCount(rowCountMin_);
  RowCountMinChanged();
}

void TDataGrid::SizeChanged(int, int) {
  if (IsLoading() || updateLock_ != 0 || !columns_) return;
  ++updateLock_;
  while (columns_->Count() > ColCount()) columns_->Delete(ColCount());
  while (columns_->Count() < ColCount()) columns_->Add();
  --updateLock_;
}

void TDataGrid::SyncColCount(int count) {
  if (IsLoading() || updateLock_ > 0) return;
  ++updateLock_;
  SetColCount(count);
  --updateLock_;
}
