// Record filter: DOS records that are not converted.
#include "transfer/Tran.h"

bool TTRANFRM::SkipSourceRecord(const rtl::AnsiString&) { return false; }
