#pragma once
// One small parser per dBase field type: each reads the raw bytes of one field of a record.
// A field of blanks is empty; the callers read an empty field as "", 0, the zero date or false.
#include <string_view>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

namespace xbase {

enum class ValueStatus { Ok, Empty, Invalid, OutOfRange };

// C: the bytes without trailing blanks (and the NUL bytes some writers pad with); leading
// blanks and every other byte stay.
std::string_view CharacterText(std::string_view raw);

// N and F: right-aligned decimal text with an optional sign. Blanks (or NUL bytes) around
// the number are allowed; a field of nothing else is empty.
ValueStatus NumericText(std::string_view raw, std::string_view& text);
// Read exactly from the decimal text, rounded to four decimals, halves to even.
ValueStatus NumericCurrency(std::string_view raw, rtl::Currency& value);
ValueStatus NumericDouble(std::string_view raw, double& value);
// Rounded to the nearest integer, halves to even; OutOfRange outside 32 bits.
ValueStatus NumericInteger(std::string_view raw, int& value);

// D: "YYYYMMDD"; blanks or zeros are the empty date.
ValueStatus DateValue(std::string_view raw, rtl::TDateTime& value);

// L: T, t, Y, y true; F, f, N, n false; "?" or a blank empty.
ValueStatus LogicalValue(std::string_view raw, bool& value);

}  // namespace xbase
