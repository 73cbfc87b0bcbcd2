#pragma once
// Date-times written by a pattern of the locale's date and time letters.
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Text.h"

namespace rtl {

// Letters, in either case:
//   d dd        day without / with a leading zero;  ddd dddd  short / long day name
//   ddddd       the short date format;  dddddd  the long date format
//   m mm        month without / with a leading zero;  mmm mmmm  short / long month name;
//               m and mm after h or hh, with no other letter between, are the minutes
//   yy yyyy     two-digit / four-digit year (y as yy, yyy as yyyy)
//   h hh        hour;  n nn  minute;  s ss  second;  z zzz  millisecond (zzz: three digits)
//   t tt        the short / long time format;  c  short date, then the long time when not 00:00:00
//   am/pm a/p   12-hour clock with am or pm (a or p) in the pattern's case; ampm: the locale's
//               AM and PM texts; any of them makes h and hh 12-hour
//   /  :        the locale's date and time separators
//   '...' "..." literal text; every other character is written as it stands.
AnsiString FormatDateTime(std::string_view pattern, TDateTime value);

}  // namespace rtl
