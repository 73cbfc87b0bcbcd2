#pragma once
// Decimal digit strings: exact conversions and half-even rounding shared by the
// number conversions and the currency type.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Currency.h"

namespace rtl::detail {

// The digits with the decimal point after the first intDigits of them
// (intDigits may be negative or beyond the digits: zeros are implied).
struct Decimal {
  bool negative = false;
  std::string digits;
  int intDigits = 0;

  bool IsZero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

Decimal DecimalOfCurrency(Currency c);
// Fifteen significant digits, as the platform's conversion of a double gives them.
Decimal DecimalOfDouble(double v);
// Rounds to `decimals` digits after the point, halves to the even neighbour.
void RoundHalfEven(Decimal& d, int decimals);
// The digits before the point without leading zeros ("" for zero).
std::string IntegerPart(const Decimal& d);
std::string FractionDigits(const Decimal& d, int count);
// Rounded to four decimals, halves to even; false outside the currency range.
bool DecimalToCurrency(Decimal d, Currency& value);
bool ParseInt64(std::string_view s, std::int64_t& value);

}  // namespace rtl::detail
