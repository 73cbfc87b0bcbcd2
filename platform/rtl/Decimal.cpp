/*
 * Turns currencies and doubles into a digit-string Decimal, rounds it half to even at a chosen
 * decimal place, and reads the rounded digits back as a scaled currency. DecimalToCurrency runs
 * RoundHalfEven first. IntegerPart and FractionDigits then join the digits of the value times 10
 * 000, and ParseInt64 both parses them and rejects anything past the 64-bit range.
 */
#include "platform/rtl/Decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/Digits.h"

namespace rtl::detail {

Decimal DecimalOfCurrency(Currency c) {
  Decimal d;
  const std::int64_t s = c.Scaled();
  d.negative = s < 0;
  // The magnitude of the smallest value does not fit a signed 64-bit integer.
  const std::uint64_t mag = d.negative ? 0 - static_cast<std::uint64_t>(s) : static_cast<std::uint64_t>(s);
  d.digits = std::to_string(mag);
  // At least five digits keep one digit before the four decimals, so scaled 25 becomes "00025"
  // with intDigits 1, which is 0.0025.
  if (d.digits.size() < 5) d.digits.insert(0, 5 - d.digits.size(), '0');
  d.intDigits = static_cast<int>(d.digits.size()) - 4;
  return d;
}

Decimal DecimalOfDouble(double v) {
  Decimal d;
  // signbit keeps -0.0 negative.
  d.negative = std::signbit(v);
  if (v == 0.0) {
    d.digits.assign(1, '0');
    d.intDigits = 1;
    return d;
  }
  char buf[64];
  // %.14e gives 15 significant digits. For example, 123.45 becomes "1.23450000000000e+02", giving
  // digits "123450000000000" and intDigits 3.
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
  const std::string text(buf);
  const auto e = text.find('e');
  d.digits = text.substr(0, 1) + text.substr(2, e - 2);
  d.intDigits = std::atoi(text.c_str() + e + 1) + 1;
  return d;
}

void RoundHalfEven(Decimal& d, int decimals) {
  const int keep = d.intDigits + decimals;
  const int len = static_cast<int>(d.digits.size());
  if (keep >= len) return;
  // The digit just past the kept ones is an implied zero, so the value is under half a unit and
  // rounds to zero.
  if (keep < 0) {
    d.digits.assign(1, '0');
    d.intDigits = 1;
    return;
  }
  const char next = d.digits[static_cast<std::size_t>(keep)];
  bool up = next > '5';
  if (next == '5') {
    const bool moreAfter = d.digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) != std::string::npos;
    const int previous = keep > 0 ? d.digits[static_cast<std::size_t>(keep) - 1] - '0' : 0;
    // On a tie, the last kept digit's parity decides: to one decimal, 1.25 gives 1.2 and 1.35
    // gives 1.4. When nothing is kept, that digit counts as 0, so 0.5 becomes 0.
    up = moreAfter || (previous % 2 == 1);
  }
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      d.digits.insert(0, 1, '1');
      ++d.intDigits;
    }
  }
  if (d.digits.empty()) {
    d.digits.assign(1, '0');
    // This happens only when keep is 0 and rounding went down; the single zero stands at the last
    // kept place.
    d.intDigits = 1 - decimals;
  }
}

std::string IntegerPart(const Decimal& d) {
  std::string s;
  for (int i = 0; i < d.intDigits; ++i)
    s += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0';
  const auto first = s.find_first_not_of('0');
  return first == std::string::npos ? std::string() : s.substr(first);
}

std::string FractionDigits(const Decimal& d, int count) {
  std::string s;
  for (int k = 0; k < count; ++k) {
    const int i = d.intDigits + k;
    s += (i >= 0 && i < static_cast<int>(d.digits.size())) ? d.digits[static_cast<std::size_t>(i)] : '0';
  }
  return s;
}

bool ParseInt64(std::string_view s, std::int64_t& value) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size()) return false;
  std::uint64_t mag = 0;
  const std::uint64_t limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    const unsigned digit = static_cast<unsigned>(s[i] - '0');
    // This keeps mag * 10 + digit within the limit, so 9223372036854775808 reads only with a minus
    // sign.
    if (mag > (limit - digit) / 10) return false;
    mag = mag * 10 + digit;
  }
  value = negative ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
  return true;
}

bool DecimalToCurrency(Decimal d, Currency& value) {
  RoundHalfEven(d, 4);
  // Bounds the length before IntegerPart builds the string, since an exponent can make intDigits
  // very large. Sixteen integer digits are still past the range, and ParseInt64 rejects them.
  if (d.intDigits > 16) return false;
  const std::string scaled = IntegerPart(d) + FractionDigits(d, 4);
  std::int64_t v;
  if (!ParseInt64((d.negative ? "-" : "") + (scaled.empty() ? std::string("0") : scaled), v)) return false;
  value = Currency::FromScaled(v);
  return true;
}

}  // namespace rtl::detail
