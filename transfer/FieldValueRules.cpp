/*
 * Converts values kept in the DOS data into the form the target uses: a group code through a fixed
 * table, and a date into a month/year text.
 */
#include "transfer/FieldValueRules.h"

#include <cstdio>
#include <utility>

using rtl::AnsiString;

AnsiString MapGroupCode(const AnsiString& code) {
  static const std::pair<const char*, const char*> kGroups[] = {
      {"A11", "A01"}, {"A12", "A02"}, {"A13", "A03"}, {"A14", "A04"}, {"A15", "A05"},
      {"A21", "A10"}, {"A22", "A12"}, {"A23", "A13"}, {"A24", "A14"},
  };
  AnsiString result = code;
  for (const auto& [dos, windows] : kGroups)
    if (code == dos) result = windows;
  return result;
}

AnsiString VatPeriod(rtl::TDateTime date) {
  const rtl::DateParts parts = rtl::DecodeDate(date);
  // Years before 2010 are shifted: March 2009 gives 03/2552, and March 2015 gives 03/2015.
  const int year = parts.year < 2010 ? parts.year + 543 : parts.year;
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%d", parts.month, year);
  return text;
}
