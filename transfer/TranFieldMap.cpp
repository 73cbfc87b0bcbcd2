// The field map: the NEWDB rows of the DOS table being converted, five texts a row in GRID.
#include "transfer/Tran.h"

void TTRANFRM::ClearMapGrid() {}

void TTRANFRM::LoadFieldMap(const rtl::AnsiString&) {}
