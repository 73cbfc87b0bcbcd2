// Field copy and value rules: the field loop over the field map.
#include "transfer/Tran.h"

using rtl::AnsiString;

void TTRANFRM::ApplyFieldMap() {}

AnsiString TTRANFRM::LookupInventoryText(const AnsiString&) { return {}; }

AnsiString TTRANFRM::MapGroupCode(const AnsiString&) { return {}; }
