#pragma once
// Decimal numbers written as text, read exactly: the one reader behind the conversions of
// texts (StrToCurr, StrToFloat), the numeric fields of the DOS tables and the numbers of
// statements. What may stand around and inside the number is the reader's syntax; what the
// digits are worth, and how they round, is the same for all.
#include <cstdint>
#include <string_view>

#include "platform/rtl/Currency.h"

namespace rtl {

struct DecimalSyntax {
  // What may stand before and after the number.
  enum class Padding {
    None,      // nothing: the text is the number
    Blanks,    // blanks and NUL bytes, as a fixed-width field is filled
    Controls,  // any byte of code 32 or less
  };
  char separator = '.';
  bool exponent = false;  // "1.5E3", "2e-4"
  Padding padding = Padding::None;
};

// Padding, an optional sign (+ or -), digits with at most one separator among or after them
// (at least one digit), an exponent when the syntax has one, padding.
// Empty: nothing but padding; Invalid: anything else that is not such a number.
enum class DecimalStatus { Ok, Empty, Invalid, OutOfRange };

// Rounded to four decimals, halves to even; OutOfRange outside the currency's range,
// -922337203685477.5808 to 922337203685477.5807.
DecimalStatus DecimalTextToCurrency(std::string_view text, const DecimalSyntax& syntax, Currency& value);
// The nearest double; OutOfRange beyond the largest one.
DecimalStatus DecimalTextToDouble(std::string_view text, const DecimalSyntax& syntax, double& value);
// Rounded to a whole number, halves to even; OutOfRange outside 64 bits.
DecimalStatus DecimalTextToInteger(std::string_view text, const DecimalSyntax& syntax, std::int64_t& value);

}  // namespace rtl
