#include "controls/ODataGrid.h"

#include "platform/vcl/TypeInfo.h"

VCL_DEFINE_CLASS(TODataGrid, TDataGrid)

TODataGrid::TODataGrid(vcl::TComponent* owner) : TDataGrid(owner) {
  SetDataGridOptions(DataGridOption(dgoAppendRow));
}

void TODataGrid::KeyDown(vcl::WORD& key, vcl::TShiftState shift) {
  if (key == vcl::VK_RETURN) key = vcl::VK_TAB;
  TDataGrid::KeyDown(key, shift);
}

void TODataGrid::KeyPress(char& key) {
  if (EditorMode() && key == '\r') {
    SetEditorMode(false);
    // Each move goes through the selection query, which may refuse it; the next step runs all
    // the same. With a single column the move to column 1 is out of range and stops here.
    if (Col() == ColCount() - 1) {
      SetCol(1);
      if (Row() == RowCount() - 1) AppendRow();
      SetRow(Row() + 1);
    } else {
      SetCol(Col() + 1);
    }
  }
  if (key == '\r') key = '\t';
  TDataGrid::KeyPress(key);
}
