// Derived amounts and discounts.
#include "transfer/Tran.h"

rtl::Currency TTRANFRM::CalcDerivedAmount(const rtl::AnsiString&) { return {}; }

rtl::Currency TTRANFRM::ApplyDiscount(const rtl::AnsiString&, rtl::Currency amount) { return amount; }
