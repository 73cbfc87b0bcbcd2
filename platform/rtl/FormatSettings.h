#pragma once
// The locale settings that number and date conversions follow. One object for the
// whole process; its defaults are those documented in the README.
#include <array>

#include "platform/rtl/Text.h"

namespace rtl {

struct FormatSettings {
  char decimalSeparator = '.';
  char thousandSeparator = ',';
  char dateSeparator = '/';
  // Letters d, m and y give the order of day, month and year; '/' stands for dateSeparator.
  AnsiString shortDateFormat = "dd/mm/yyyy";
  AnsiString longDateFormat = "d mmmm yyyy";
  char timeSeparator = ':';
  // Letters h, n and s; ':' stands for timeSeparator.
  AnsiString shortTimeFormat = "hh:nn";
  AnsiString longTimeFormat = "hh:nn:ss";
  AnsiString timeAMString = "AM";
  AnsiString timePMString = "PM";
  std::array<AnsiString, 12> shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<AnsiString, 12> longMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
  // Sunday first.
  std::array<AnsiString, 7> shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<AnsiString, 7> longDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // A two-digit year falls into the hundred years that end this many years after today.
  int twoDigitYearCenturyWindow = 50;
};

FormatSettings& Settings();

}  // namespace rtl
