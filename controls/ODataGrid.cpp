#include "controls/ODataGrid.h"

#include "platform/vcl/TypeInfo.h"

VCL_DEFINE_CLASS(TODataGrid, TDataGrid)

TODataGrid::TODataGrid(vcl::TComponent* owner) : TDataGrid(owner) {
  SetDataGridOptions(DataGridOption(dgoAppendRow));
}
