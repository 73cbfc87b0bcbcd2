// Table rules of the transaction tables.
#include "transfer/Tran.h"

using rtl::AnsiString;

void TTRANFRM::ApplyDocumentRules(const AnsiString&) {}

AnsiString TTRANFRM::RightText(const AnsiString&, int) { return {}; }
