#pragma once
// The data components of the transfer window's description and its two stored table lists,
// read without the window, for a run that a test or benchmark drives without one. Reading the
// components fills the run's component fields, as loading the window does; they belong to
// this object and live as long as it. The program must carry the window's description.
#include "platform/rtl/StringList.h"
#include "platform/vcl/Classes.h"
#include "transfer/TransferRun.h"

class TTransferData : public vcl::TComponent {
  VCL_CLASS(TTransferData)
 public:
  // Errors of the description and of its components (MAP.mdb, the xBase engine) escape.
  explicit TTransferData(TTransferRun& run);

  rtl::TStringList MasterTables;       // the items of ListBox3
  rtl::TStringList TransactionTables;  // the items of ListBox2
};
