#pragma once
// Values of the field loop's named rules that come from one value alone.
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Text.h"

// The Windows edition's account group of a DOS group code (@GROUP); other codes stay.
rtl::AnsiString MapGroupCode(const rtl::AnsiString& code);
// Month and year of the tax period of DATE (@VATPERIOD), "mm/yyyy": Buddhist years before
// 2010, common years from 2010 on.
rtl::AnsiString VatPeriod(rtl::TDateTime date);
