// Settings conversion: CONFIG.DAT and the *.TBL lists into CONFIG and ISTABLE.
#include "transfer/Tran.h"

using rtl::AnsiString;

void TTRANFRM::TransferSettings() {}

AnsiString TTRANFRM::GetDosParentDir() { return {}; }

void TTRANFRM::SplitText(const AnsiString&, const AnsiString&, rtl::TStrings&) {}
