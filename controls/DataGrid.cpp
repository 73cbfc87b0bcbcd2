/*
 * A string grid that keeps a collection of column objects in step with ColCount in both
 * directions. SizeChanged adds or deletes column objects when the grid's column count changes, and
 * column objects call SyncColCount when they are created or destroyed. updateLock_ stops each side
 * from echoing the other: whichever side is changing raises it first, and construction and
 * destruction hold it at 2. The collection is made on first use by Columns() and sized from the
 * grid. Keys become row commands according to DataGridOptions, and a right click pops up the
 * clicked column's menu.
 */
#include "controls/DataGrid.h"

#include "controls/DataGridInplaceEdit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypeInfo.h"

using vcl::PropList;

// The grid ---------------------------------------------------------------------------------

namespace {
// The names are in the order of the TDataGridOption bits.
const vcl::EnumNames kDataGridOptionNames{{"dgoAppendRow", "dgoInsertRow", "dgoDeleteRow"}};

// Raises the update lock for a scope and puts the old value back, also on an error.
class LockRaised {
 public:
  // The old value is restored in the destructor, so a throwing Add or SetColCount still leaves the
  // lock where it was.
  LockRaised(int& lock, int raise) : lock_(lock), held_(lock) { lock_ += raise; }
  ~LockRaised() { lock_ = held_; }
  LockRaised(const LockRaised&) = delete;
  LockRaised& operator=(const LockRaised&) = delete;

 private:
  int& lock_;
  int held_;
};

constexpr vcl::TGridOptions kConstructionOptions =
    (1u << vcl::goFixedVertLine) | (1u << vcl::goFixedHorzLine) | (1u << vcl::goVertLine) |
    (1u << vcl::goHorzLine) | (1u << vcl::goColSizing) | (1u << vcl::goEditing);
}  // namespace

// Stored rules: BGImage is written only when it holds a picture, and Columns is always written.
// SelectedIndex maps to Col. Version always reads "2.0" and ignores writes.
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
  // A lock of 2 makes SizeChanged and SyncColCount return early while SetOptions and HideEditor
  // run.
  updateLock_ = 2;
  SetOptions(kConstructionOptions);
  HideEditor();
  updateLock_ = 0;
  // CreateColumns uses this count while a description is loading.
  constructionColCount_ = ColCount();
}

TDataGrid::~TDataGrid() {
  // The lock keeps column destructors from shrinking ColCount. columnsFreed_ stops Columns() from
  // making a new collection during teardown.
  updateLock_ = 2;
  columnsFreed_ = true;
  delete columns_;
  columns_ = nullptr;
  delete bgImage_;
  bgImage_ = nullptr;
}

// A derived grid overrides NewColumns to use its own column class.
TDataGridColumns* TDataGrid::NewColumns() { return new TDataGridColumns(this, &TDataGridColumns::ColumnOf<TColumn>); }

TDataGridColumns* TDataGrid::Columns() const {
  // The const_cast allows the collection to be made lazily inside a const getter.
  if (!columns_ && !columnsFreed_) const_cast<TDataGrid*>(this)->CreateColumns();
  return columns_;
}

void TDataGrid::CreateColumns() {
  {
    // The lock is raised to exactly 2, whatever it was. columns_ is set before any column is
    // added, so the TColumn constructor's call to Columns() finds the collection instead of making
    // another one.
    LockRaised lock(updateLock_, 2 - updateLock_);
    columns_ = NewColumns();
  }
  // One object per grid column. While a description is read, ColCount has not been followed
  // since construction, so the grid still has the objects of its construction.
  const int count = IsLoading() ? constructionColCount_ : ColCount();
  // With the lock held, each column constructor's SyncColCount returns early, so filling the
  // collection does not change ColCount.
  LockRaised lock(updateLock_, 1);
  while (columns_->Count() < count) columns_->Add();
}

// The given collection is copied item by item; the grid keeps its own collection.
void TDataGrid::SetColumns(TDataGridColumns* columns) { Columns()->Assign(*columns); }

void TDataGrid::SetBGImage(vcl::TBitmap* picture) {
  if (picture)
    bgImage_->Assign(*picture);
  else
    bgImage_->SetSize(0, 0);
  Invalidate();
}

void TDataGrid::SetRowCountMin(int value) {
  // The minimum only grows the grid: SetRowCountMin(-3) stores 0, SetRowCountMin(10) on 5 rows
  // sets 10 rows, and SetRowCountMin(3) on 5 rows keeps 5.
  rowCountMin_ = value < 0 ? 0 : value;
  if (rowCountMin_ > 0 && RowCount() < rowCountMin_) SetRowCount(rowCountMin_);
  RowCountMinChanged();
}

void TDataGrid::SizeChanged(int, int) {
  if (IsLoading() || updateLock_ != 0) return;
  TDataGridColumns* columns = Columns();
  // While the lock is held, the column destructors skip SyncColCount, and the column constructors'
  // SyncColCount returns early, so the objects follow ColCount without changing it back.
  LockRaised lock(updateLock_, 1);
  while (columns->Count() > ColCount()) columns->Delete(ColCount());
  while (columns->Count() < ColCount()) columns->Add();
}

void TDataGrid::SyncColCount(int count) {
  if (IsLoading() || updateLock_ > 0) return;
  // The lock makes the SizeChanged caused by SetColCount return early, since the objects already
  // have the new count.
  LockRaised lock(updateLock_, 1);
  SetColCount(count);
}

TColumn* TDataGrid::ColumnObject(int col) const {
  TDataGridColumns* columns = Columns();
  // Answers null for a negative column, for a column beyond the objects, or when there is no
  // collection.
  return columns && col >= 0 && col < columns->Count() ? columns->Items(col) : nullptr;
}

rtl::AnsiString TDataGrid::GetEditMask(int col, int row) {
  rtl::AnsiString mask;
  if (TColumn* column = ColumnObject(col)) mask = column->EditMask();
  OnGetEditMask(this, col, row, mask);
  return mask;
}

void TDataGrid::ColumnMoved(int from, int to) {
  // A grid column without a column object (a description whose counts disagree) moves alone.
  if (TColumn* column = ColumnObject(from)) column->SetIndex(to);
  vcl::TStringGrid::ColumnMoved(from, to);
}

bool TDataGrid::AlwaysShowsEditor() const {
  // The editor is opened and closed with focus only when both editing and always-show-editor are
  // on.
  return vcl::HasOption(Options(), vcl::goEditing) && vcl::HasOption(Options(), vcl::goAlwaysShowEditor);
}

void TDataGrid::DoEnter() {
  if (AlwaysShowsEditor()) SetEditorMode(true);
  vcl::TStringGrid::DoEnter();
}

void TDataGrid::DoExit() {
  if (AlwaysShowsEditor()) SetEditorMode(false);
  vcl::TStringGrid::DoExit();
}

vcl::TInplaceEdit* TDataGrid::CreateEditor() { return new TDataGridInplaceEdit(this); }

void TDataGrid::FireEditButtonClick() {
  if (OnEditButtonClick) OnEditButtonClick(this);
}

// ---- row commands

bool IsRowCommandKey(const TDataGrid& grid, vcl::WORD key, vcl::TShiftState shift) {
  const TDataGridOptions options = grid.DataGridOptions();
  const bool lastRow = grid.Row() == grid.RowCount() - 1;
  switch (key) {
    case vcl::VK_TAB:
      // Tab appends only from the last column of the last row, and only without Shift.
      return (options & DataGridOption(dgoAppendRow)) && !(shift & vcl::ssShift) && lastRow &&
             grid.Col() == grid.ColCount() - 1;
    case vcl::VK_DOWN: return (options & DataGridOption(dgoAppendRow)) && lastRow;
    case vcl::VK_INSERT: return (options & DataGridOption(dgoInsertRow)) && (shift & vcl::ssCtrl);
    case vcl::VK_DELETE: return (options & DataGridOption(dgoDeleteRow)) && (shift & vcl::ssCtrl);
    default: return false;
  }
}

void TDataGrid::KeyDown(vcl::WORD& key, vcl::TShiftState shift) {
  // The command runs first, and the key is then still passed to the string grid's own handling.
  if (IsRowCommandKey(*this, key, shift)) {
    switch (key) {
      case vcl::VK_TAB:
      case vcl::VK_DOWN: AppendRow(); break;
      case vcl::VK_INSERT: InsertRow(Row()); break;
      case vcl::VK_DELETE: DeleteRow(Row()); break;
      default: break;
    }
  }
  vcl::TStringGrid::KeyDown(key, shift);
}

void TDataGrid::EmptyRow(int row, int fromCol) {
  for (int col = fromCol; col < ColCount(); ++col) SetCells(col, row, "");
}

void TDataGrid::AppendRow() {
  if (BeforeInsert) BeforeInsert(this);
  SetRowCount(RowCount() + 1);
  InvalidateRow(RowCount() - 1);
  // The selection moves to the new last row and stays in the current column.
  SelectCell(Col(), RowCount() - 1);
}

void TDataGrid::InsertRow(int row) {
  if (BeforeInsert) BeforeInsert(this);
  SetRowCount(RowCount() + 1);
  // Rows are copied bottom-up so each row is read before it is overwritten. For example, inserting
  // at row 1 of 5 rows gives 6 rows; rows 4 to 1 move to 5 to 2, and row 1 is emptied.
  for (int r = RowCount() - 1; r > row; --r)
    for (int col = 0; col < ColCount(); ++col) SetCells(col, r, Cells(col, r - 1));
  // The given row is emptied, not the current one: a caller may insert elsewhere.
  EmptyRow(row, 0);
}

void TDataGrid::DeleteRow(int row) {
  if (BeforeDelete) BeforeDelete(this);
  // With 1 fixed row and 2 rows, or with RowCountMin 5 and 5 rows, nothing is removed; only the
  // non-fixed cells of the given row are cleared.
  if (RowCount() > FixedRows() + 1 && (rowCountMin_ == 0 || RowCount() > rowCountMin_)) {
    for (int r = row; r < RowCount() - 1; ++r)
      for (int col = 0; col < ColCount(); ++col) SetCells(col, r, Cells(col, r + 1));
    EmptyRow(RowCount() - 1, 0);
    SetRowCount(RowCount() - 1);
  } else {
    EmptyRow(row, FixedCols());
  }
  InvalidateEditor();
}

// ---- the column menu

void TDataGrid::DefaultHandler(vcl::TMessage& m) {
  vcl::TStringGrid::DefaultHandler(m);
  if (m.Msg != vcl::WM_RBUTTONUP) return;
  const int x = vcl::LoSigned(m.LParam), y = vcl::HiSigned(m.LParam);
  int col = -1, row = -1;
  MouseToCell(x, y, col, row);
  if (col < 0 || row < 0) return;
  // Fewer column objects than columns: a column without an object has no menu.
  TColumn* column = ColumnObject(col);
  vcl::TPopupMenu* menu = column ? column->PopupMenu() : nullptr;
  if (!menu || !menu->AutoPopup()) return;
  // The form cancels any modal mouse state before the menu opens.
  if (vcl::TCustomForm* form = ParentForm()) form->Perform(vcl::CM_CANCELMODE, 0, 0);
  menu->SetPopupComponent(this);
  const vcl::TPoint at = ClientToScreen({x, y});
  menu->Popup(at.X, at.Y);
  // A result of 1 marks the right click as handled by the menu.
  m.Result = 1;
}

void TDataGrid::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  vcl::TStringGrid::Notification(component, operation);
  // columns_ is read directly rather than through Columns(), so a removal notice never makes a
  // collection.
  if (operation != vcl::opRemove || !columns_) return;
  for (int i = 0; i < columns_->Count(); ++i)
    if (columns_->Items(i)->PopupMenu() == component) columns_->Items(i)->SetPopupMenu(nullptr);
}
