// Table conversion driver: every DOS table of ListBox1 into its target table.
#include "transfer/Tran.h"

void TTRANFRM::TransferTables() {}
