#include "platform/xbase/FieldValues.h"

#include <charconv>
#include <cstdint>

namespace xbase {

namespace {

bool IsPad(char c) { return c == ' ' || c == '\0'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Decimal {
  bool negative = false;
  std::string_view whole, fraction;  // digits only
  std::string_view unsignedText;     // whole '.' fraction as written
};

ValueStatus ParseDecimal(std::string_view raw, Decimal& d) {
  std::string_view text;
  const ValueStatus s = NumericText(raw, text);
  if (s != ValueStatus::Ok) return s;
  std::size_t i = 0;
  if (text[0] == '-' || text[0] == '+') {
    d.negative = text[0] == '-';
    i = 1;
  }
  d.unsignedText = text.substr(i);
  const std::size_t wholeStart = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  d.whole = text.substr(wholeStart, i - wholeStart);
  if (i < text.size() && text[i] == '.') {
    const std::size_t fracStart = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    d.fraction = text.substr(fracStart, i - fracStart);
  }
  if (i != text.size() || (d.whole.empty() && d.fraction.empty())) return ValueStatus::Invalid;
  return ValueStatus::Ok;
}

// Whole digits as an unsigned value; false when above limit.
bool WholeValue(std::string_view digits, std::uint64_t limit, std::uint64_t& value) {
  value = 0;
  for (char c : digits) {
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > limit) return false;
  }
  return true;
}

// Whether the digits after the kept ones round the kept value up (halves to even).
bool RoundsUp(std::string_view rest, std::uint64_t kept) {
  if (rest.empty() || rest[0] < '5') return false;
  if (rest[0] > '5') return true;
  for (char c : rest.substr(1))
    if (c != '0') return true;
  return (kept & 1) != 0;
}

}  // namespace

std::string_view CharacterText(std::string_view raw) {
  std::size_t n = raw.size();
  while (n > 0 && IsPad(raw[n - 1])) --n;
  return raw.substr(0, n);
}

ValueStatus NumericText(std::string_view raw, std::string_view& text) {
  std::size_t b = 0, e = raw.size();
  while (b < e && IsPad(raw[b])) ++b;
  while (e > b && IsPad(raw[e - 1])) --e;
  text = raw.substr(b, e - b);
  return text.empty() ? ValueStatus::Empty : ValueStatus::Ok;
}

ValueStatus NumericCurrency(std::string_view raw, rtl::Currency& value) {
  Decimal d;
  const ValueStatus s = ParseDecimal(raw, d);
  if (s != ValueStatus::Ok) return s;
  constexpr std::uint64_t kMaxScaled = static_cast<std::uint64_t>(INT64_MAX);
  std::uint64_t whole = 0;
  if (!WholeValue(d.whole, kMaxScaled / 10000, whole)) return ValueStatus::OutOfRange;
  std::uint64_t scaled = whole * 10000;
  std::uint64_t frac = 0;
  for (std::size_t i = 0; i < 4; ++i) frac = frac * 10 + (i < d.fraction.size() ? d.fraction[i] - '0' : 0);
  scaled += frac;
  if (d.fraction.size() > 4 && RoundsUp(d.fraction.substr(4), scaled)) ++scaled;
  if (scaled > kMaxScaled) return ValueStatus::OutOfRange;
  const auto v = static_cast<std::int64_t>(scaled);
  value = rtl::Currency::FromScaled(d.negative ? -v : v);
  return ValueStatus::Ok;
}

ValueStatus NumericDouble(std::string_view raw, double& value) {
  Decimal d;
  const ValueStatus s = ParseDecimal(raw, d);
  if (s != ValueStatus::Ok) return s;
  double v = 0;
  const char* end = d.unsignedText.data() + d.unsignedText.size();
  const auto r = std::from_chars(d.unsignedText.data(), end, v, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != end) return ValueStatus::Invalid;
  value = d.negative ? -v : v;
  return ValueStatus::Ok;
}

ValueStatus NumericInteger(std::string_view raw, int& value) {
  Decimal d;
  const ValueStatus s = ParseDecimal(raw, d);
  if (s != ValueStatus::Ok) return s;
  constexpr std::uint64_t kLimit = std::uint64_t{INT32_MAX} + 1;
  std::uint64_t whole = 0;
  if (!WholeValue(d.whole, kLimit, whole)) return ValueStatus::OutOfRange;
  if (RoundsUp(d.fraction, whole)) ++whole;
  if (whole > (d.negative ? kLimit : kLimit - 1)) return ValueStatus::OutOfRange;
  value = d.negative ? static_cast<int>(-static_cast<std::int64_t>(whole)) : static_cast<int>(whole);
  return ValueStatus::Ok;
}

ValueStatus DateValue(std::string_view raw, rtl::TDateTime& value) {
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
  if (raw.size() != 1) return ValueStatus::Invalid;
  switch (raw[0]) {
    case 'T': case 't': case 'Y': case 'y':
      value = true;
      return ValueStatus::Ok;
    case 'F': case 'f': case 'N': case 'n':
      value = false;
      return ValueStatus::Ok;
    case ' ': case '?': case '\0':
      return ValueStatus::Empty;
    default:
      return ValueStatus::Invalid;
  }
}

}  // namespace xbase
