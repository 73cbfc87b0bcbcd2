#pragma once
// TODataGrid: a data grid for keyboard entry in which Enter acts as Tab: it moves to the next
// cell and, at the end of the last row, appends a row. It starts with [dgoAppendRow].
#include "controls/DataGrid.h"

class TODataGrid : public TDataGrid {
  VCL_CLASS(TODataGrid)
 public:
  explicit TODataGrid(vcl::TComponent* owner);

 protected:
  // Enter is taken as Tab, with the modifiers held (Shift+Enter moves back).
  void KeyDown(vcl::WORD& key, vcl::TShiftState shift) override;
  // Enter in the shown editor stores the cell and moves on: at the last column to column 1
  // of the next row, appending a row after the last one whatever the options.
  void KeyPress(char& key) override;
};
