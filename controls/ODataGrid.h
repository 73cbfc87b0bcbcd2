#pragma once
// TODataGrid: a data grid for keyboard entry that starts with [dgoAppendRow].
#include "controls/DataGrid.h"

class TODataGrid : public TDataGrid {
  VCL_CLASS(TODataGrid)
 public:
  explicit TODataGrid(vcl::TComponent* owner);
};
