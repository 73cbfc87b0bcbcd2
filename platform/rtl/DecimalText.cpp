#include "platform/rtl/DecimalText.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/rtl/Decimal.h"

namespace rtl {

using detail::Decimal;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsPadding(char c, DecimalSyntax::Padding padding) {
  switch (padding) {
    case DecimalSyntax::Padding::None: return false;
    case DecimalSyntax::Padding::Blanks: return c == ' ' || c == '\0';
    case DecimalSyntax::Padding::Controls: return static_cast<unsigned char>(c) <= 32;
  }
  return false;
}

DecimalStatus Parse(std::string_view text, const DecimalSyntax& syntax, Decimal& d) {
  std::size_t i = 0, n = text.size();
  while (i < n && IsPadding(text[i], syntax.padding)) ++i;
  while (n > i && IsPadding(text[n - 1], syntax.padding)) --n;
  if (i == n) return DecimalStatus::Empty;
  d = Decimal();
  if (text[i] == '+' || text[i] == '-') d.negative = text[i++] == '-';
  bool any = false;
  while (i < n && IsDigit(text[i])) {
    d.digits += text[i++];
    any = true;
  }
  d.intDigits = static_cast<int>(d.digits.size());
  if (i < n && text[i] == syntax.separator) {
    ++i;
    while (i < n && IsDigit(text[i])) {
      d.digits += text[i++];
      any = true;
    }
  }
  if (!any) return DecimalStatus::Invalid;
  if (syntax.exponent && i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negExp = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negExp = text[i++] == '-';
    if (i >= n || !IsDigit(text[i])) return DecimalStatus::Invalid;
    long exp = 0;
    while (i < n && IsDigit(text[i])) {
      if (exp < 100000) exp = exp * 10 + (text[i] - '0');
      ++i;
    }
    d.intDigits += static_cast<int>(negExp ? -exp : exp);
  }
  if (i != n) return DecimalStatus::Invalid;
  const auto first = d.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    d.digits.assign(1, '0');
    d.intDigits = 1;
  } else {
    d.digits.erase(0, first);
    d.intDigits -= static_cast<int>(first);
  }
  return DecimalStatus::Ok;
}

}  // namespace

DecimalStatus DecimalTextToCurrency(std::string_view text, const DecimalSyntax& syntax, Currency& value) {
  Decimal d;
  const DecimalStatus s = Parse(text, syntax, d);
  if (s != DecimalStatus::Ok) return s;
  return detail::DecimalToCurrency(d, value) ? DecimalStatus::Ok : DecimalStatus::OutOfRange;
}

DecimalStatus DecimalTextToDouble(std::string_view text, const DecimalSyntax& syntax, double& value) {
  Decimal d;
  const DecimalStatus s = Parse(text, syntax, d);
  if (s != DecimalStatus::Ok) return s;
  // The digits as 0.ddd times a power of ten, which strtod rounds correctly.
  const std::string c = (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.intDigits);
  const double v = std::strtod(c.c_str(), nullptr);
  if (std::isinf(v)) return DecimalStatus::OutOfRange;
  value = v;
  return DecimalStatus::Ok;
}

DecimalStatus DecimalTextToInteger(std::string_view text, const DecimalSyntax& syntax, std::int64_t& value) {
  Decimal d;
  const DecimalStatus s = Parse(text, syntax, d);
  if (s != DecimalStatus::Ok) return s;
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
