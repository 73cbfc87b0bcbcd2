/*
 * Registers TOMaskEdit, TOlabel, TDataGrid and TODataGrid by class; this must run before any form
 * description naming them is read.
 */
#include "controls/SystemControls.h"

#include "controls/ODataGrid.h"
#include "controls/OMaskEdit.h"
#include "controls/Olabel.h"
#include "platform/vcl/TypeInfo.h"

void RegisterSystemControls() {
  vcl::RegisterClass<TOMaskEdit>();
  vcl::RegisterClass<TOlabel>();
  vcl::RegisterClass<TDataGrid>();
  vcl::RegisterClass<TODataGrid>();
}
