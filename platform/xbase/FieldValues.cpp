/*
 * Turns the raw bytes of a dBase field into values, each function answering a ValueStatus of Ok,
 * Empty, OutOfRange or Invalid instead of raising, so that callers choose what to do with blank or
 * bad data. Character text loses its trailing padding, numbers go through the shared decimal
 * parser with a dBase syntax, dates are read as eight digits of year, month and day, and logical
 * fields as one letter.
 */
#include "platform/xbase/FieldValues.h"

#include <cstdint>
#include <cstring>

#include "platform/rtl/DecimalText.h"
#include "platform/rtl/Digits.h"

namespace xbase {

namespace {

using rtl::IsDigit;

// Padding is blanks or NUL bytes, which unwritten fields may hold.
bool IsPad(char c) { return c == ' ' || c == '\0'; }

// Right-aligned in blanks (or NUL bytes), '.' the decimal point, no exponent.
constexpr rtl::DecimalSyntax kNumericField{'.', false, rtl::DecimalSyntax::Padding::Blanks};

ValueStatus StatusOf(rtl::DecimalStatus s) {
  switch (s) {
    case rtl::DecimalStatus::Ok: return ValueStatus::Ok;
    case rtl::DecimalStatus::Empty: return ValueStatus::Empty;
    case rtl::DecimalStatus::OutOfRange: return ValueStatus::OutOfRange;
    // Invalid and any value not listed map to Invalid.
    case rtl::DecimalStatus::Invalid: break;
  }
  return ValueStatus::Invalid;
}

}  // namespace

std::string_view CharacterText(std::string_view raw) {
  std::size_t n = raw.size();
  // Trailing blanks eight at a time, then what is left byte by byte.
  constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
  for (std::uint64_t word; n >= 8; n -= 8) {
    std::memcpy(&word, raw.data() + n - 8, 8);
    // The first 8-byte group that is not all blanks stops the fast loop; for "AB" and 8 blanks the
    // last group is all blanks, n drops from 10 to 2, and the byte loop keeps "AB".
    if (word != kBlanks) break;
  }
  while (n > 0 && IsPad(raw[n - 1])) --n;
  return raw.substr(0, n);
}

ValueStatus NumericText(std::string_view raw, std::string_view& text) {
  std::size_t b = 0, e = raw.size();
  while (b < e && IsPad(raw[b])) ++b;
  while (e > b && IsPad(raw[e - 1])) --e;
  text = raw.substr(b, e - b);
  // All-padding input, including empty bytes, is Empty.
  return text.empty() ? ValueStatus::Empty : ValueStatus::Ok;
}

ValueStatus NumericCurrency(std::string_view raw, rtl::Currency& value) {
  return StatusOf(rtl::DecimalTextToCurrency(raw, kNumericField, value));
}

ValueStatus NumericDouble(std::string_view raw, double& value) {
  const ValueStatus s = StatusOf(rtl::DecimalTextToDouble(raw, kNumericField, value));
  // A number beyond the doubles is read as no number.
  return s == ValueStatus::OutOfRange ? ValueStatus::Invalid : s;
}

ValueStatus NumericInteger(std::string_view raw, int& value) {
  std::int64_t v = 0;
  const ValueStatus s = StatusOf(rtl::DecimalTextToInteger(raw, kNumericField, v));
  if (s != ValueStatus::Ok) return s;
  // The parser reads into 64 bits, so a value beyond a 32-bit int is OutOfRange instead of
  // wrapping.
  if (v < INT32_MIN || v > INT32_MAX) return ValueStatus::OutOfRange;
  value = static_cast<int>(v);
  return ValueStatus::Ok;
}

ValueStatus DateValue(std::string_view raw, rtl::TDateTime& value) {
  // Eight digits, the common field, in one pass.
  if (raw.size() == 8) {
    int digits[8];
    bool allDigits = true;
    for (std::size_t i = 0; i < 8; ++i) {
      digits[i] = raw[i] - '0';
      allDigits = allDigits && IsDigit(raw[i]);
    }
    if (allDigits) {
      const int y = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
      const int m = digits[4] * 10 + digits[5], dd = digits[6] * 10 + digits[7];
      // "00000000" is the empty date; other zero parts, such as month 00 with a non-zero year,
      // fail IsValidDate and are Invalid.
      if (y == 0 && m == 0 && dd == 0) return ValueStatus::Empty;
      if (!rtl::IsValidDate(y, m, dd)) return ValueStatus::Invalid;
      value = rtl::EncodeDate(y, m, dd);
      return ValueStatus::Ok;
    }
  }
  // Blanks, NUL bytes and zeros in any mix, or no bytes at all, count as the empty date.
  bool empty = true;
  for (char c : raw)
    if (!IsPad(c) && c != '0') empty = false;
  if (empty) return ValueStatus::Empty;
  if (raw.size() != 8) return ValueStatus::Invalid;
  for (char c : raw)
    if (!IsDigit(c)) return ValueStatus::Invalid;
  auto number = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (raw[i] - '0');
    return v;
  };
  const int y = number(0, 4), m = number(4, 2), dd = number(6, 2);
  if (!rtl::IsValidDate(y, m, dd)) return ValueStatus::Invalid;
  value = rtl::EncodeDate(y, m, dd);
  return ValueStatus::Ok;
}

ValueStatus LogicalValue(std::string_view raw, bool& value) {
  // Only a single byte can be a logical value; longer or empty bytes are Invalid.
  if (raw.size() != 1) return ValueStatus::Invalid;
  switch (raw[0]) {
    case 'T': case 't': case 'Y': case 'y':
      value = true;
      return ValueStatus::Ok;
    case 'F': case 'f': case 'N': case 'n':
      value = false;
      return ValueStatus::Ok;
    // A blank, '?' or NUL byte is the unset value.
    case ' ': case '?': case '\0':
      return ValueStatus::Empty;
    default:
      return ValueStatus::Invalid;
  }
}

}  // namespace xbase
