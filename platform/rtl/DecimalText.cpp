#include "platform/rtl/DecimalText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/rtl/Decimal.h"
#include "platform/rtl/Digits.h"

namespace rtl {

using detail::Decimal;

namespace {

bool IsPadding(char c, DecimalSyntax::Padding padding) {
  switch (padding) {
    case DecimalSyntax::Padding::None: return false;
    case DecimalSyntax::Padding::Blanks: return c == ' ' || c == '\0';
    case DecimalSyntax::Padding::Controls: return static_cast<unsigned char>(c) <= 32;
  }
  return false;
}

// The parts of a number as written; views into the text, so that reading costs no copy.
struct Written {
  bool negative = false;
  std::string_view number;  // without sign and padding: digits, separator, exponent
  std::string_view whole, fraction;
  long exponent = 0;
  bool hasExponent = false;
};

DecimalStatus Scan(std::string_view text, const DecimalSyntax& syntax, Written& w) {
  std::size_t i = 0, n = text.size();
  while (i < n && IsPadding(text[i], syntax.padding)) ++i;
  while (n > i && IsPadding(text[n - 1], syntax.padding)) --n;
  if (i == n) return DecimalStatus::Empty;
  if (text[i] == '+' || text[i] == '-') w.negative = text[i++] == '-';
  const std::size_t start = i;
  while (i < n && IsDigit(text[i])) ++i;
  w.whole = text.substr(start, i - start);
  if (i < n && text[i] == syntax.separator) {
    const std::size_t from = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    w.fraction = text.substr(from, i - from);
  }
  if (w.whole.empty() && w.fraction.empty()) return DecimalStatus::Invalid;
  if (syntax.exponent && i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= n || !IsDigit(text[i])) return DecimalStatus::Invalid;
    while (i < n && IsDigit(text[i])) {
      if (w.exponent < 100000) w.exponent = w.exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (negative) w.exponent = -w.exponent;
    w.hasExponent = true;
  }
  if (i != n) return DecimalStatus::Invalid;
  w.number = text.substr(start, n - start);
  return DecimalStatus::Ok;
}

// The digits as the decimal type holds them, for what the quick paths below leave.
Decimal DecimalOf(const Written& w) {
  Decimal d;
  d.negative = w.negative;
  d.digits.assign(w.whole).append(w.fraction);
  d.intDigits = static_cast<int>(w.whole.size()) + static_cast<int>(w.exponent);
  const auto first = d.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    d.digits.assign(1, '0');
    d.intDigits = 1;
  } else {
    d.digits.erase(0, first);
    d.intDigits -= static_cast<int>(first);
  }
  return d;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  const auto first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// Whether the digits after the kept ones round the kept value up, halves to even.
bool RoundsUp(std::string_view rest, std::uint64_t kept) {
  if (rest.empty() || rest[0] < '5') return false;
  if (rest[0] > '5') return true;
  if (rest.substr(1).find_first_not_of('0') != std::string_view::npos) return true;
  return (kept & 1) != 0;
}

// MAGNITUDE with the sign, when a signed 64-bit integer holds it.
DecimalStatus Signed(bool negative, std::uint64_t magnitude, std::int64_t& value) {
  constexpr std::uint64_t kMax = 9223372036854775807ULL;
  if (magnitude > (negative ? kMax + 1 : kMax)) return DecimalStatus::OutOfRange;
  value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return DecimalStatus::Ok;
}

// The number scaled by 10^DECIMALS and rounded, halves to even; the digits are read as
// written (the exponent 0).
DecimalStatus Scaled(const Written& w, int decimals, std::int64_t& value) {
  const std::string_view whole = WithoutLeadingZeros(w.whole);
  // 19 digits in all stay below 2^64 (about 1.8e19).
  if (whole.size() + static_cast<std::size_t>(decimals) > 19) return DecimalStatus::OutOfRange;
  std::uint64_t magnitude = 0;
  for (char c : whole) magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
  for (int k = 0; k < decimals; ++k) {
    const std::size_t at = static_cast<std::size_t>(k);
    magnitude = magnitude * 10 + (at < w.fraction.size() ? static_cast<unsigned>(w.fraction[at] - '0') : 0);
  }
  const std::size_t kept = static_cast<std::size_t>(decimals);
  if (w.fraction.size() > kept && RoundsUp(w.fraction.substr(kept), magnitude)) {
    if (magnitude == UINT64_MAX) return DecimalStatus::OutOfRange;
    ++magnitude;
  }
  return Signed(w.negative, magnitude, value);
}

// The common number read in one pass: padding, a sign, digits with a separator, padding, and
// no more than 18 digits in all once scaled by 10^DECIMALS, so that no range can be passed.
// False for anything else (empty, invalid, an exponent, more digits), which Scan then reads.
template <DecimalSyntax::Padding padding>
bool QuickScaled(std::string_view text, const DecimalSyntax& syntax, int decimals, std::int64_t& value) {
  const char* p = text.data();
  const char* end = p + text.size();
  if constexpr (padding == DecimalSyntax::Padding::Blanks) {
    // A right-aligned field: its leading blanks eight at a time.
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    for (std::uint64_t word; end - p >= 8; p += 8) {
      std::memcpy(&word, p, 8);
      if (word != kBlanks) break;
    }
  }
  while (p < end && IsPadding(*p, padding)) ++p;
  while (end > p && IsPadding(end[-1], padding)) --end;
  if (p == end) return false;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  const char* digits = p;
  while (p < end && *p == '0') ++p;
  // A digit's value, above 9 for any other byte.
  const auto digit = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; };
  std::uint64_t magnitude = 0;
  const char* significant = p;
  for (unsigned d; p < end && (d = digit(*p)) <= 9; ++p) magnitude = magnitude * 10 + d;
  if ((p - significant) + decimals > 18) return false;
  bool any = p > digits;
  int kept = 0;
  bool up = false;
  if (p < end && *p == syntax.separator) {
    ++p;
    any = any || (p < end && IsDigit(*p));
    const char* fraction = p;
    const char* last = end - p > decimals ? p + decimals : end;
    for (unsigned d; p < last && (d = digit(*p)) <= 9; ++p) magnitude = magnitude * 10 + d;
    kept = static_cast<int>(p - fraction);
    // The digits past the kept ones round, halves to even.
    const char* rest = p;
    while (p < end && IsDigit(*p)) ++p;
    up = RoundsUp(std::string_view(rest, static_cast<std::size_t>(p - rest)), magnitude);
  }
  if (p != end || !any) return false;
  if (decimals - kept < static_cast<int>(std::size(kPowersOfTen)))
    magnitude *= kPowersOfTen[decimals - kept];
  else
    for (; kept < decimals; ++kept) magnitude *= 10;
  if (up) ++magnitude;
  value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

bool QuickScaled(std::string_view text, const DecimalSyntax& syntax, int decimals, std::int64_t& value) {
  switch (syntax.padding) {
    case DecimalSyntax::Padding::None: return QuickScaled<DecimalSyntax::Padding::None>(text, syntax, decimals, value);
    case DecimalSyntax::Padding::Blanks: return QuickScaled<DecimalSyntax::Padding::Blanks>(text, syntax, decimals, value);
    case DecimalSyntax::Padding::Controls:
      return QuickScaled<DecimalSyntax::Padding::Controls>(text, syntax, decimals, value);
  }
  return false;
}

}  // namespace

DecimalStatus DecimalTextToCurrency(std::string_view text, const DecimalSyntax& syntax, Currency& value) {
  std::int64_t quick = 0;
  if (QuickScaled(text, syntax, 4, quick)) {
    value = Currency::FromScaled(quick);
    return DecimalStatus::Ok;
  }
  Written w;
  const DecimalStatus s = Scan(text, syntax, w);
  if (s != DecimalStatus::Ok) return s;
  if (w.exponent == 0) {
    std::int64_t scaled = 0;
    const DecimalStatus r = Scaled(w, 4, scaled);
    if (r == DecimalStatus::Ok) value = Currency::FromScaled(scaled);
    return r;
  }
  return detail::DecimalToCurrency(DecimalOf(w), value) ? DecimalStatus::Ok : DecimalStatus::OutOfRange;
}

DecimalStatus DecimalTextToDouble(std::string_view text, const DecimalSyntax& syntax, double& value) {
  Written w;
  const DecimalStatus s = Scan(text, syntax, w);
  if (s != DecimalStatus::Ok) return s;
  double v = 0;
  if (syntax.separator == '.') {
    // The number as written is one that from_chars reads, nearest double and all.
    const char* end = w.number.data() + w.number.size();
    const auto r = std::from_chars(w.number.data(), end, v,
                                   w.hasExponent ? std::chars_format::general : std::chars_format::fixed);
    if (r.ec == std::errc() && r.ptr == end) {
      value = w.negative ? -v : v;
      return DecimalStatus::Ok;
    }
  }
  // Another separator, or a number beyond the doubles either way: as 0.ddd times a power of ten,
  // which strtod rounds correctly and takes down to the smallest doubles and zero.
  const Decimal d = DecimalOf(w);
  const std::string c = (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.intDigits);
  v = std::strtod(c.c_str(), nullptr);
  if (std::isinf(v)) return DecimalStatus::OutOfRange;
  value = v;
  return DecimalStatus::Ok;
}

DecimalStatus DecimalTextToInteger(std::string_view text, const DecimalSyntax& syntax, std::int64_t& value) {
  if (QuickScaled(text, syntax, 0, value)) return DecimalStatus::Ok;
  Written w;
  const DecimalStatus s = Scan(text, syntax, w);
  if (s != DecimalStatus::Ok) return s;
  if (w.exponent == 0) return Scaled(w, 0, value);
  Decimal d = DecimalOf(w);
  detail::RoundHalfEven(d, 0);
  if (d.intDigits > 19) return DecimalStatus::OutOfRange;
  const std::string whole = detail::IntegerPart(d);
  std::int64_t v;
  if (!detail::ParseInt64((d.negative ? "-" : "") + (whole.empty() ? std::string("0") : whole), v))
    return DecimalStatus::OutOfRange;
  value = v;
  return DecimalStatus::Ok;
}

}  // namespace rtl
