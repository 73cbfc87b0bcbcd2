// Table rules of the master files and the stock.
#include "transfer/Tran.h"

void TTRANFRM::ApplyMasterRules(const rtl::AnsiString&) {}
