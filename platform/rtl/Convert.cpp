#include "platform/rtl/Convert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

namespace rtl {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// A decimal number: the digits with the decimal point after the first intDigits of them
// (intDigits may be negative or beyond the digits: zeros are implied).
struct Decimal {
  bool negative = false;
  std::string digits;
  int intDigits = 0;

  bool IsZero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

Decimal DecimalOfCurrency(Currency c) {
  Decimal d;
  const std::int64_t s = c.Scaled();
  d.negative = s < 0;
  // The magnitude of the smallest value does not fit a signed 64-bit integer.
  const std::uint64_t mag = d.negative ? 0 - static_cast<std::uint64_t>(s) : static_cast<std::uint64_t>(s);
  d.digits = std::to_string(mag);
  if (d.digits.size() < 5) d.digits.insert(0, 5 - d.digits.size(), '0');
  d.intDigits = static_cast<int>(d.digits.size()) - 4;
  return d;
}

// Fifteen significant digits, as the platform's conversion of a double gives them.
Decimal DecimalOfDouble(double v) {
  Decimal d;
  d.negative = std::signbit(v);
  if (v == 0.0) {
    d.digits = "0";
    d.intDigits = 1;
    return d;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
  const std::string text(buf);
  const auto e = text.find('e');
  d.digits = text.substr(0, 1) + text.substr(2, e - 2);
  d.intDigits = std::atoi(text.c_str() + e + 1) + 1;
  return d;
}

// Rounds to `decimals` digits after the point, halves to the even neighbour.
void RoundHalfEven(Decimal& d, int decimals) {
  const int keep = d.intDigits + decimals;
  const int len = static_cast<int>(d.digits.size());
  if (keep >= len) return;
  if (keep < 0) {
    d.digits = "0";
    d.intDigits = 1;
    return;
  }
  const char next = d.digits[static_cast<std::size_t>(keep)];
  bool up = next > '5';
  if (next == '5') {
    const bool moreAfter = d.digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) != std::string::npos;
    const int previous = keep > 0 ? d.digits[static_cast<std::size_t>(keep) - 1] - '0' : 0;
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
    d.digits = "0";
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

// sign digits [sep digits] [E sign digits], blanks around; nullopt when it is not a number.
std::optional<Decimal> ParseDecimal(std::string_view text, char sep) {
  std::size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  while (n > i && IsBlank(text[n - 1])) --n;
  Decimal d;
  if (i < n && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  bool any = false;
  while (i < n && IsDigit(text[i])) {
    d.digits += text[i++];
    any = true;
  }
  d.intDigits = static_cast<int>(d.digits.size());
  if (i < n && text[i] == sep) {
    ++i;
    while (i < n && IsDigit(text[i])) {
      d.digits += text[i++];
      any = true;
    }
  }
  if (!any) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negExp = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negExp = text[i++] == '-';
    if (i >= n || !IsDigit(text[i])) return std::nullopt;
    long exp = 0;
    while (i < n && IsDigit(text[i])) {
      if (exp < 100000) exp = exp * 10 + (text[i] - '0');
      ++i;
    }
    d.intDigits += static_cast<int>(negExp ? -exp : exp);
  }
  if (i != n) return std::nullopt;
  const auto first = d.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    d.digits = "0";
    d.intDigits = 1;
  } else {
    d.digits.erase(0, first);
    d.intDigits -= static_cast<int>(first);
  }
  return d;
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
    if (mag > (limit - digit) / 10) return false;
    mag = mag * 10 + digit;
  }
  value = negative ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
  return true;
}

[[noreturn]] void RaiseInvalidInteger(std::string_view s) {
  throw EConvertError(Format("'%s' is not a valid integer value", AnsiString(s).c_str()));
}
[[noreturn]] void RaiseInvalidFloat(std::string_view s) {
  throw EConvertError(Format("'%s' is not a valid floating point value", AnsiString(s).c_str()));
}

// The two-digit-year rule: the year falls into the hundred years that begin
// `window` years before the current year.
int ExpandTwoDigitYear(int year) {
  const int window = Settings().twoDigitYearCenturyWindow;
  const int currentYear = DecodeDate(Date()).year;
  const int base = currentYear - window;
  year += base / 100 * 100;
  if (window > 0 && year < base) year += 100;
  return year;
}

enum class DateOrder { DMY, MDY, YMD };

DateOrder OrderOfShortDate() {
  for (char c : Settings().shortDateFormat) {
    const char u = static_cast<char>(c & ~0x20);
    if (u == 'D') return DateOrder::DMY;
    if (u == 'M') return DateOrder::MDY;
    if (u == 'Y') return DateOrder::YMD;
  }
  return DateOrder::DMY;
}

}  // namespace

std::int64_t StrToInt64(std::string_view s) {
  std::int64_t v;
  if (!ParseInt64(s, v)) RaiseInvalidInteger(s);
  return v;
}

int StrToInt(std::string_view s) {
  std::int64_t v;
  if (!ParseInt64(s, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    RaiseInvalidInteger(s);
  return static_cast<int>(v);
}

int StrToIntDef(std::string_view s, int fallback) {
  std::int64_t v;
  if (!ParseInt64(s, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return fallback;
  return static_cast<int>(v);
}

bool TryStrToFloat(std::string_view s, double& value) {
  const auto d = ParseDecimal(s, Settings().decimalSeparator);
  if (!d) return false;
  const std::string c = (d->negative ? "-0." : "0.") + d->digits + "e" + std::to_string(d->intDigits);
  const double v = std::strtod(c.c_str(), nullptr);
  if (std::isinf(v)) return false;
  value = v;
  return true;
}

double StrToFloat(std::string_view s) {
  double v;
  if (!TryStrToFloat(s, v)) RaiseInvalidFloat(s);
  return v;
}

bool TryStrToCurr(std::string_view s, Currency& value) {
  auto d = ParseDecimal(s, Settings().decimalSeparator);
  if (!d) return false;
  RoundHalfEven(*d, 4);
  if (d->intDigits > 16) return false;
  std::string scaled = IntegerPart(*d) + FractionDigits(*d, 4);
  std::int64_t v;
  if (!ParseInt64((d->negative ? "-" : "") + (scaled.empty() ? std::string("0") : scaled), v)) return false;
  value = Currency::FromScaled(v);
  return true;
}

Currency StrToCurr(std::string_view s) {
  Currency c;
  if (!TryStrToCurr(s, c)) RaiseInvalidFloat(s);
  return c;
}

bool TryStrToDate(std::string_view s, TDateTime& value) {
  const char sep = Settings().dateSeparator;
  std::size_t i = 0;
  int numbers[3] = {0, 0, 0};
  int digitCounts[3] = {0, 0, 0};
  int count = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && s[i] == ' ') ++i;
  };
  skipBlanks();
  while (count < 3) {
    if (i >= s.size() || !IsDigit(s[i])) return false;
    int v = 0, digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
      if (digits < 5) v = v * 10 + (s[i] - '0');
      ++digits;
      ++i;
    }
    if (digits > 4) return false;
    numbers[count] = v;
    digitCounts[count] = digits;
    ++count;
    skipBlanks();
    if (i < s.size() && s[i] == sep && count < 3) {
      ++i;
      skipBlanks();
      continue;
    }
    break;
  }
  if (i != s.size() || count < 2) return false;
  int y, m, d, yearDigits;
  const int currentYear = DecodeDate(Date()).year;
  switch (OrderOfShortDate()) {
    case DateOrder::DMY:
      d = numbers[0], m = numbers[1], y = count == 3 ? numbers[2] : currentYear;
      yearDigits = count == 3 ? digitCounts[2] : 4;
      break;
    case DateOrder::MDY:
      m = numbers[0], d = numbers[1], y = count == 3 ? numbers[2] : currentYear;
      yearDigits = count == 3 ? digitCounts[2] : 4;
      break;
    default:
      if (count == 3) {
        y = numbers[0], m = numbers[1], d = numbers[2], yearDigits = digitCounts[0];
      } else {
        y = currentYear, m = numbers[0], d = numbers[1], yearDigits = 4;
      }
      break;
  }
  if (yearDigits <= 2 && y <= 99) y = ExpandTwoDigitYear(y);
  if (!IsValidDate(y, m, d)) return false;
  value = EncodeDate(y, m, d);
  return true;
}

TDateTime StrToDate(std::string_view s) {
  TDateTime v;
  if (!TryStrToDate(s, v)) throw EConvertError(Format("'%s' is not a valid date", AnsiString(s).c_str()));
  return v;
}

AnsiString DateToStr(TDateTime value) {
  const DateParts p = DecodeDate(value);
  const AnsiString& f = Settings().shortDateFormat;
  AnsiString out;
  auto two = [](int v) { return Format("%02d", v % 100); };
  for (std::size_t i = 0; i < f.size();) {
    const char c = f[i];
    const char u = static_cast<char>(c & ~0x20);
    if (u == 'D' || u == 'M' || u == 'Y') {
      std::size_t run = 1;
      while (i + run < f.size() && static_cast<char>(f[i + run] & ~0x20) == u) ++run;
      i += run;
      if (u == 'D') out += run == 1 ? IntToStr(p.day) : two(p.day);
      else if (u == 'M') out += run == 1 ? IntToStr(p.month) : two(p.month);
      else out += run <= 2 ? two(p.year) : Format("%04d", p.year);
    } else if (c == '/') {
      out += Settings().dateSeparator;
      ++i;
    } else if (c == '\'' || c == '"') {
      const auto end = f.find(c, i + 1);
      out += f.substr(i + 1, (end == AnsiString::npos ? f.size() : end) - i - 1);
      i = end == AnsiString::npos ? f.size() : end + 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

AnsiString FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  Decimal d = DecimalOfDouble(value);
  if (d.IsZero()) return "0";
  const auto last = d.digits.find_last_not_of('0');
  d.digits.resize(last + 1);
  AnsiString out = d.negative ? "-" : "";
  const char sep = Settings().decimalSeparator;
  if (d.intDigits > 15 || d.intDigits < -3) {
    out += d.digits[0];
    if (d.digits.size() > 1) out += sep + d.digits.substr(1);
    out += "E" + IntToStr(d.intDigits - 1);
    return out;
  }
  const std::string intPart = IntegerPart(d);
  out += intPart.empty() ? "0" : intPart;
  const int decimals = static_cast<int>(d.digits.size()) - d.intDigits;
  if (decimals > 0) out += sep + FractionDigits(d, decimals);
  return out;
}

AnsiString CurrToStr(Currency value) {
  Decimal d = DecimalOfCurrency(value);
  AnsiString out = d.negative ? "-" : "";
  const std::string intPart = IntegerPart(d);
  out += intPart.empty() ? "0" : intPart;
  std::string frac = FractionDigits(d, 4);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) out += Settings().decimalSeparator + frac;
  return out;
}

namespace {

struct NumberPattern {
  std::string prefix, suffix;
  bool hasPlaceholders = false;
  int minIntDigits = 0;
  int minDecimals = 0;
  int maxDecimals = 0;
  bool grouping = false;
};

std::vector<std::string> SplitSections(std::string_view pattern) {
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : pattern) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

NumberPattern ParseSection(std::string_view section) {
  NumberPattern p;
  bool inDecimals = false, seenZero = false;
  int decimalsSeen = 0;
  char quote = 0;
  for (char c : section) {
    if (quote) {
      if (c == quote) quote = 0;
      else (p.hasPlaceholders ? p.suffix : p.prefix) += c;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '0' || c == '#') {
      p.hasPlaceholders = true;
      p.suffix.clear();
      if (inDecimals) {
        ++decimalsSeen;
        if (c == '0') p.minDecimals = decimalsSeen;
      } else {
        if (c == '0') seenZero = true;
        if (seenZero) ++p.minIntDigits;
      }
    } else if (c == '.' && !inDecimals) {
      inDecimals = true;
      p.hasPlaceholders = true;
      p.suffix.clear();
    } else if (c == ',' && !inDecimals) {
      p.grouping = true;
    } else {
      (p.hasPlaceholders ? p.suffix : p.prefix) += c;
    }
  }
  p.maxDecimals = decimalsSeen;
  return p;
}

std::string Group(const std::string& digits, char separator) {
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += digits[static_cast<std::size_t>(i)];
  }
  return out;
}

AnsiString FormatDecimal(std::string_view pattern, const Decimal& value) {
  const auto sections = SplitSections(pattern);
  NumberPattern p = ParseSection(sections[0]);
  Decimal d = value;
  RoundHalfEven(d, p.maxDecimals);
  bool showSign = d.negative && !d.IsZero();
  if (d.IsZero() && sections.size() >= 3 && !sections[2].empty()) {
    p = ParseSection(sections[2]);
    showSign = false;
  } else if (value.negative && sections.size() >= 2 && !sections[1].empty()) {
    p = ParseSection(sections[1]);
    d = value;
    RoundHalfEven(d, p.maxDecimals);
    showSign = false;
  }
  const FormatSettings& fs = Settings();
  AnsiString out = showSign ? "-" : "";
  out += p.prefix;
  if (p.hasPlaceholders) {
    std::string intPart = IntegerPart(d);
    if (static_cast<int>(intPart.size()) < p.minIntDigits)
      intPart.insert(0, static_cast<std::size_t>(p.minIntDigits) - intPart.size(), '0');
    out += p.grouping ? Group(intPart, fs.thousandSeparator) : intPart;
    std::string frac = FractionDigits(d, p.maxDecimals);
    while (static_cast<int>(frac.size()) > p.minDecimals && frac.back() == '0') frac.pop_back();
    if (!frac.empty()) out += fs.decimalSeparator + frac;
  }
  out += p.suffix;
  return out;
}

}  // namespace

AnsiString FormatFloat(std::string_view pattern, double value) {
  return FormatDecimal(pattern, DecimalOfDouble(value));
}

AnsiString FormatCurr(std::string_view pattern, Currency value) {
  return FormatDecimal(pattern, DecimalOfCurrency(value));
}

}  // namespace rtl
