#pragma once
// Text helpers of the transfer's settings and table rules.
#include "platform/rtl/StringList.h"

// Appends every item of TEXT between occurrences of SEPARATOR to LIST, empty ones and the
// remainder included; an empty separator appends TEXT whole.
void SplitText(const rtl::AnsiString& text, const rtl::AnsiString& separator, rtl::TStrings& list);
// The last COUNT characters of TEXT (all of it when it is shorter; none for a count below 1).
rtl::AnsiString RightText(const rtl::AnsiString& text, int count);
