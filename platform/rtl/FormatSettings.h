#pragma once
// The locale settings that number and date conversions follow. One object for the
// whole process; its defaults are those documented in the README.
#include "platform/rtl/Text.h"

namespace rtl {

struct FormatSettings {
  char decimalSeparator = '.';
  char thousandSeparator = ',';
  char dateSeparator = '/';
  // Letters d, m and y give the order of day, month and year; '/' stands for dateSeparator.
  AnsiString shortDateFormat = "dd/mm/yyyy";
  // A two-digit year falls into the hundred years that end this many years after today.
  int twoDigitYearCenturyWindow = 50;
};

FormatSettings& Settings();

}  // namespace rtl
