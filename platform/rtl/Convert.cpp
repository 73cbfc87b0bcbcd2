/*
 * Turns texts into integers, floats, currencies, dates and times, and values back into texts, with
 * separators, date order and the two-digit-year window read from Settings() on each call. The Try
 * functions answer false on bad input; the Str functions raise EConvertError with the text quoted.
 * A date is scanned by ScanDate in the order given by the short date format's first D, M or Y
 * letter, and a time after it, or alone, by ScanTime. FormatFloat and FormatCurr share a pattern
 * parser whose last result is cached per thread, pick the positive, negative or zero section after
 * rounding, and hand the digits to PutNumber to lay out.
 */
#include "platform/rtl/Convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/rtl/Decimal.h"
#include "platform/rtl/DecimalText.h"
#include "platform/rtl/Digits.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

namespace rtl {

using namespace detail;

namespace {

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
  // Worked example with window 50 in 2024: base is 1974, so 80 becomes 1980, while 5 becomes 1905,
  // which is below base and so moves on to 2005. With a window of zero or less the year only takes
  // base's century.
  year += base / 100 * 100;
  if (window > 0 && year < base) year += 100;
  return year;
}

// Numbers as texts are written: the settings' separator, an exponent, blanks around.
DecimalSyntax TextNumber() {
  // Built on every call, so a changed decimal separator takes effect on the next conversion.
  DecimalSyntax syntax;
  syntax.separator = Settings().decimalSeparator;
  syntax.exponent = true;
  syntax.padding = DecimalSyntax::Padding::Controls;
  return syntax;
}

enum class DateOrder { DMY, MDY, YMD };

DateOrder OrderOfShortDate() {
  for (char c : Settings().shortDateFormat) {
    // Clearing bit 0x20 folds lowercase ASCII letters to uppercase, so 'd' and 'D' both count.
    const char u = static_cast<char>(c & ~0x20);
    if (u == 'D') return DateOrder::DMY;
    if (u == 'M') return DateOrder::MDY;
    if (u == 'Y') return DateOrder::YMD;
  }
  // A format with none of the three letters reads as day first.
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
  // Parsed as 64-bit first, so a number outside int's range is refused rather than wrapped.
  if (!ParseInt64(s, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    RaiseInvalidInteger(s);
  return static_cast<int>(v);
}

int StrToIntDef(std::string_view s, int fallback) {
  std::int64_t v;
  // Any failure, range included, gives FALLBACK instead of raising.
  if (!ParseInt64(s, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return fallback;
  return static_cast<int>(v);
}

bool TryStrToFloat(std::string_view s, double& value) {
  // Only DecimalStatus::Ok counts as success; every other status is a failure.
  return DecimalTextToDouble(s, TextNumber(), value) == DecimalStatus::Ok;
}

double StrToFloat(std::string_view s) {
  double v;
  if (!TryStrToFloat(s, v)) RaiseInvalidFloat(s);
  return v;
}

bool TryStrToCurr(std::string_view s, Currency& value) {
  return DecimalTextToCurrency(s, TextNumber(), value) == DecimalStatus::Ok;
}

Currency StrToCurr(std::string_view s) {
  Currency c;
  // A currency that cannot be read raises the same message as a float.
  if (!TryStrToCurr(s, c)) RaiseInvalidFloat(s);
  return c;
}

namespace {

// Only the space character is skipped; a tab or other control stops the scan.
void SkipBlanks(std::string_view s, std::size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

// The run of digits at I (its value from at most five digits); answers how many there were.
int ReadDigits(std::string_view s, std::size_t& i, int& value) {
  value = 0;
  int digits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    // Digits past the fifth are still consumed and counted but no longer added, which keeps VALUE
    // within int; both callers refuse such runs by their count.
    if (digits < 5) value = value * 10 + (s[i] - '0');
    ++digits;
    ++i;
  }
  return digits;
}

// A date in the short date order from I on; I ends after it and the blanks that follow.
bool ScanDate(std::string_view s, std::size_t& i, TDateTime& value) {
  const char sep = Settings().dateSeparator;
  int numbers[3] = {0, 0, 0};
  int digitCounts[3] = {0, 0, 0};
  int count = 0;
  SkipBlanks(s, i);
  // At most three numbers are read; a separator after the third is left in place, so the text then
  // fails as a date and as a date with time.
  while (count < 3) {
    int v;
    const int digits = ReadDigits(s, i, v);
    // A run of more than four digits cannot be a day, month or year here.
    if (digits == 0 || digits > 4) return false;
    numbers[count] = v;
    digitCounts[count] = digits;
    ++count;
    SkipBlanks(s, i);
    // Blanks may stand on both sides of the separator, as in "31 / 12".
    if (i < s.size() && s[i] == sep && count < 3) {
      ++i;
      SkipBlanks(s, i);
      continue;
    }
    break;
  }
  // A single number is no date; with two, the year comes from the clock.
  if (count < 2) return false;
  int y, m, d, yearDigits;
  // The clock is read only for a date without its year.
  const auto currentYear = [] { return DecodeDate(Date()).year; };
  switch (OrderOfShortDate()) {
    case DateOrder::DMY:
      d = numbers[0], m = numbers[1], y = count == 3 ? numbers[2] : currentYear();
      // A year taken from the clock counts as four digits so it is never expanded.
      yearDigits = count == 3 ? digitCounts[2] : 4;
      break;
    case DateOrder::MDY:
      m = numbers[0], d = numbers[1], y = count == 3 ? numbers[2] : currentYear();
      yearDigits = count == 3 ? digitCounts[2] : 4;
      break;
    default:
      if (count == 3) {
        y = numbers[0], m = numbers[1], d = numbers[2], yearDigits = digitCounts[0];
      } else {
        // Year first with only two numbers: they are month and day of the current year.
        y = currentYear(), m = numbers[0], d = numbers[1], yearDigits = 4;
      }
      break;
  }
  // Only a year written with one or two digits goes through the window: "02" is expanded, while
  // "0002" stays year 2.
  if (yearDigits <= 2 && y <= 99) y = ExpandTwoDigitYear(y);
  if (!IsValidDate(y, m, d)) return false;
  value = EncodeDate(y, m, d);
  return true;
}

// The time of day from I to the end: hours and minutes, optional seconds and milliseconds, an
// optional AM or PM; or hours alone with AM or PM.
bool ScanTime(std::string_view s, std::size_t i, TDateTime& value) {
  const FormatSettings& fs = Settings();
  int parts[4] = {0, 0, 0, 0};
  int count = 0;
  SkipBlanks(s, i);
  // Up to three numbers of one or two digits each, joined by the time separator with no blanks
  // between them.
  while (count < 3) {
    int v;
    const int digits = ReadDigits(s, i, v);
    if (digits == 0 || digits > 2) return false;
    parts[count++] = v;
    if (i < s.size() && s[i] == fs.timeSeparator && count < 3) {
      ++i;
      continue;
    }
    break;
  }
  // Milliseconds are read only after seconds, behind the decimal separator, and take one to three
  // digits.
  if (count == 3 && i < s.size() && s[i] == fs.decimalSeparator) {
    ++i;
    const int digits = ReadDigits(s, i, parts[3]);
    if (digits == 0 || digits > 3) return false;
  }
  SkipBlanks(s, i);
  int half = -1;  // 0 AM, 1 PM
  const std::string_view rest = s.substr(i);
  for (int h = 0; h < 2 && half < 0; ++h) {
    // Each half is tried with the settings' marker first and then with the plain "AM" or "PM"; an
    // empty settings string is skipped. The marker is compared with everything that remains of the
    // text.
    for (std::string_view marker : {std::string_view(h ? fs.timePMString : fs.timeAMString), std::string_view(h ? "PM" : "AM")}) {
      if (!marker.empty() && SameText(rest, marker)) {
        half = h;
        break;
      }
    }
  }
  // Without a marker nothing may follow, and hours alone are refused: "18" fails, "6 PM" passes.
  if (half < 0 && (!rest.empty() || count < 2)) return false;
  int hour = parts[0];
  if (half >= 0) {
    if (hour < 1 || hour > 12) return false;
    // 12 AM becomes 0 and 12 PM stays 12, since 12 % 12 is 0; 6 PM gives 6 + 12 = 18.
    hour = hour % 12 + (half == 1 ? 12 : 0);
  }
  if (hour > 23 || parts[1] > 59 || parts[2] > 59) return false;
  value = EncodeTime(hour, parts[1], parts[2], parts[3]);
  return true;
}

}  // namespace

bool TryStrToDate(std::string_view s, TDateTime& value) {
  std::size_t i = 0;
  TDateTime d;
  // ScanDate has already eaten the blanks after the date, so any other character left over fails.
  if (!ScanDate(s, i, d) || i != s.size()) return false;
  value = d;
  return true;
}

bool TryStrToDateTime(std::string_view s, TDateTime& value) {
  std::size_t i = 0;
  TDateTime d, t = 0;
  // When ':' is not the date separator, "18:30" fails here (one number and no separator) and is
  // read again from its start as a time alone.
  if (ScanDate(s, i, d)) {
    // A date that ends the text keeps t at 0, midnight.
    if (i != s.size() && !ScanTime(s, i, t)) return false;
    // Before day 0 the fraction counts back from the day, as it does after it.
    value = d < 0 ? d - t : d + t;
    return true;
  }
  if (!ScanTime(s, 0, t)) return false;
  value = t;
  return true;
}

TDateTime StrToDateTime(std::string_view s) {
  TDateTime v;
  if (!TryStrToDateTime(s, v))
    throw EConvertError(Format("'%s' is not a valid date and time", AnsiString(s).c_str()));
  return v;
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
  for (std::size_t i = 0; i < f.size();) {
    const char c = f[i];
    const char u = static_cast<char>(c & ~0x20);
    if (u == 'D' || u == 'M' || u == 'Y') {
      // Runs are counted across case, so "dd/MM/yyyy" gives runs of 2, 2 and 4.
      std::size_t run = 1;
      while (i + run < f.size() && static_cast<char>(f[i + run] & ~0x20) == u) ++run;
      i += run;
      // One letter: the number as it is; two: its last two digits; a longer year: four digits.
      if (u == 'D') AppendZeroPadded(out, run == 1 ? p.day : p.day % 100, run == 1 ? 1 : 2);
      else if (u == 'M') AppendZeroPadded(out, run == 1 ? p.month : p.month % 100, run == 1 ? 1 : 2);
      else AppendZeroPadded(out, run <= 2 ? p.year % 100 : p.year, run <= 2 ? 2 : 4);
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
  // Trailing zeros are cut from the digits so that they neither print nor count as decimals.
  const auto last = d.digits.find_last_not_of('0');
  d.digits.resize(last + 1);
  AnsiString out = d.negative ? "-" : "";
  const char sep = Settings().decimalSeparator;
  // Scientific form when the point lies more than 15 places after the first digit or more than 3
  // before it: 1E-5 has intDigits -4 and prints exponent -5, while 0.0001 (intDigits -3) is still
  // written out.
  if (d.intDigits > 15 || d.intDigits < -3) {
    out += d.digits[0];
    if (d.digits.size() > 1) out += sep + d.digits.substr(1);
    out += 'E';
    out += IntToStr(d.intDigits - 1);
    return out;
  }
  const std::string intPart = IntegerPart(d);
  // A value below one has no integer digits, so a lone "0" goes before the separator.
  out += intPart.empty() ? "0" : intPart;
  // Digits minus integer digits: 1.5 has digits "15" and intDigits 1, so one decimal; 100 has
  // digits "1" and intDigits 3, so none.
  const int decimals = static_cast<int>(d.digits.size()) - d.intDigits;
  if (decimals > 0) out += sep + FractionDigits(d, decimals);
  return out;
}

namespace {

// The magnitude of a currency value in its scaled units (the smallest value's fits only unsigned).
std::uint64_t MagnitudeOf(Currency value) {
  const std::int64_t s = value.Scaled();
  // Subtracting in unsigned arithmetic never negates a signed value, so the lowest value gives
  // 2^63.
  return s < 0 ? 0 - static_cast<std::uint64_t>(s) : static_cast<std::uint64_t>(s);
}

// COUNT digits of VALUE, with leading zeros, at OUT.
void PutDigits(std::uint64_t value, int count, char* out) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

AnsiString CurrToStr(Currency value) {
  const std::uint64_t mag = MagnitudeOf(value);
  // 32 bytes hold a sign, the at most 15 integer digits of 2^63 / 10000, the separator and four
  // decimals.
  char text[32];
  char* at = text;
  if (value.Scaled() < 0) *at++ = '-';
  at = std::to_chars(at, text + sizeof text, mag / 10000).ptr;
  char frac[4];
  // Scaled units carry four decimals and trailing zeros are dropped: scaled 12500 prints 1.25, and
  // scaled 10000 prints 1 with no separator.
  PutDigits(mag % 10000, 4, frac);
  int fracDigits = 4;
  while (fracDigits > 0 && frac[fracDigits - 1] == '0') --fracDigits;
  if (fracDigits > 0) {
    *at++ = Settings().decimalSeparator;
    for (int i = 0; i < fracDigits; ++i) *at++ = frac[i];
  }
  return AnsiString(text, static_cast<std::size_t>(at - text));
}

namespace {

// One section of a format pattern: literal text before and after the digit placeholders, and how
// many integer and fraction digits must or may show.
struct NumberPattern {
  std::string prefix, suffix;
  bool hasPlaceholders = false;
  // Placeholders counted from the first '0' on, '#' included: "#0#0" gives 3.
  int minIntDigits = 0;
  // The position of the last '0' after the point: ".#0#" gives 2, with maxDecimals 3.
  int minDecimals = 0;
  int maxDecimals = 0;
  bool grouping = false;
};

// Splits at semicolons outside quotes; the quote characters stay in each section for ParseSection
// to read.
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
      // A placeholder after literal text empties the suffix, so only literals after the last
      // placeholder trail the number; literals between placeholders are not written.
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
      // A ',' anywhere before the point turns on grouping by threes; where it stands does not
      // matter.
      p.grouping = true;
    } else {
      (p.hasPlaceholders ? p.suffix : p.prefix) += c;
    }
  }
  p.maxDecimals = decimalsSeen;
  return p;
}

// A pattern's sections as parsed: the positive one, and the negative and zero ones when the
// pattern gives them (not empty).
struct PatternSections {
  std::string pattern;
  NumberPattern positive, negative, zero;
  bool hasNegative = false, hasZero = false;
};

// The programs format with a few fixed patterns: the last one is kept parsed.
const PatternSections& SectionsOf(std::string_view pattern) {
  thread_local PatternSections last;
  thread_local bool parsed = false;
  // Thread-local, so threads never share the cache; it holds one pattern, and a different one
  // replaces it.
  if (parsed && last.pattern == pattern) return last;
  // Cleared first so that, should parsing throw, a half-filled cache is never taken for a parsed
  // one on the next call.
  parsed = false;
  const auto sections = SplitSections(pattern);
  last.pattern = pattern;
  last.positive = ParseSection(sections[0]);
  // An empty section, as in "0.00;;zero", counts as absent, and the positive one is used instead.
  last.hasNegative = sections.size() >= 2 && !sections[1].empty();
  last.negative = last.hasNegative ? ParseSection(sections[1]) : NumberPattern();
  last.hasZero = sections.size() >= 3 && !sections[2].empty();
  last.zero = last.hasZero ? ParseSection(sections[2]) : NumberPattern();
  parsed = true;
  return last;
}

// The number as the pattern section P writes it: INTPART the digits before the point without
// leading zeros ("" for none), FRACTION the section's maxDecimals digits after it.
AnsiString PutNumber(const NumberPattern& p, bool showSign, std::string_view intPart, std::string_view fraction) {
  const FormatSettings& fs = Settings();
  const std::size_t width = std::max(intPart.size(), static_cast<std::size_t>(p.minIntDigits));
  std::size_t fractionLength = fraction.size();
  // Fraction zeros beyond minDecimals are dropped: pattern "0.0#" with fraction "50" writes ".5".
  while (fractionLength > static_cast<std::size_t>(p.minDecimals) && fraction[fractionLength - 1] == '0')
    --fractionLength;
  // An upper bound: sign and decimal separator, the literals, the digits, at most one group
  // separator per three digits, and the fraction.
  const std::size_t most = 2 + p.prefix.size() + p.suffix.size() + width + width / 3 + fractionLength;
  AnsiString out(most, '\0');
  char* at = out.data();
  if (showSign) *at++ = '-';
  at = std::copy(p.prefix.begin(), p.prefix.end(), at);
  if (p.hasPlaceholders) {
    const std::size_t zeros = width - intPart.size();
    for (std::size_t i = 0; i < width; ++i) {
      // A separator goes before each digit with a multiple of three digits after it: width 7
      // writes 1,234,567.
      if (p.grouping && i > 0 && (width - i) % 3 == 0) *at++ = fs.thousandSeparator;
      *at++ = i < zeros ? '0' : intPart[i - zeros];
    }
    if (fractionLength > 0) {
      *at++ = fs.decimalSeparator;
      at = std::copy(fraction.begin(), fraction.begin() + static_cast<std::ptrdiff_t>(fractionLength), at);
    }
  }
  at = std::copy(p.suffix.begin(), p.suffix.end(), at);
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

AnsiString FormatDecimal(std::string_view pattern, const Decimal& value) {
  const PatternSections& sections = SectionsOf(pattern);
  const NumberPattern* p = &sections.positive;
  Decimal d = value;
  // Rounded with the positive section first so that a value rounding to zero can take the zero
  // section: -0.004 with "0.00;(0.00);zero" gives "zero".
  RoundHalfEven(d, p->maxDecimals);
  bool showSign = d.negative && !d.IsZero();
  if (d.IsZero() && sections.hasZero) {
    p = &sections.zero;
    showSign = false;
  } else if (value.negative && sections.hasNegative) {
    p = &sections.negative;
    d = value;
    RoundHalfEven(d, p->maxDecimals);
    showSign = false;
  }
  // A section without placeholders writes only its literals, with the sign when it shows.
  if (!p->hasPlaceholders) return PutNumber(*p, showSign, {}, {});
  return PutNumber(*p, showSign, IntegerPart(d), FractionDigits(d, p->maxDecimals));
}

// MAG (scaled units of a currency) rounded to DECIMALS places, halves to even: the result in
// units of 10^-min(DECIMALS, 4).
std::uint64_t RoundedUnits(std::uint64_t mag, int decimals) {
  if (decimals >= 4) return mag;
  const std::uint64_t unit = kPowersOfTen[4 - decimals];
  std::uint64_t q = mag / unit;
  const std::uint64_t r = mag % unit;
  // With two decimals the unit is 100: 12345 gives 123 (rest 45); 12350 gives 124 and 12250 gives
  // 122, each half going to the even quotient.
  if (r * 2 > unit || (r * 2 == unit && (q & 1) != 0)) ++q;
  return q;
}

}  // namespace

AnsiString FormatFloat(std::string_view pattern, double value) {
  // The double goes through the same decimal digits as FloatToStr, so rounding works on the digits
  // as read.
  return FormatDecimal(pattern, DecimalOfDouble(value));
}

// As FormatDecimal does with the currency's digits, in whole numbers.
AnsiString FormatCurr(std::string_view pattern, Currency value) {
  const PatternSections& sections = SectionsOf(pattern);
  const bool negative = value.Scaled() < 0;
  const std::uint64_t mag = MagnitudeOf(value);
  const NumberPattern* p = &sections.positive;
  std::uint64_t units = RoundedUnits(mag, p->maxDecimals);
  // A value that rounds to zero shows no minus sign.
  bool showSign = negative && units != 0;
  if (units == 0 && sections.hasZero) {
    p = &sections.zero;
    showSign = false;
  } else if (negative && sections.hasNegative) {
    p = &sections.negative;
    units = RoundedUnits(mag, p->maxDecimals);
    showSign = false;
  }
  if (!p->hasPlaceholders) return PutNumber(*p, showSign, {}, {});
  // units counts 10^-kept; the decimals past the fourth are zeros.
  const int kept = std::min(p->maxDecimals, 4);
  // With "0.000000", kept is 4: units 12345 give whole 1 and the fraction "2345", followed by "00"
  // from the string's zeros.
  const std::uint64_t whole = units / kPowersOfTen[kept];
  char intText[24];
  // A whole part of zero gives no digits; PutNumber then writes as many zeros as the pattern's
  // minimum asks for.
  const std::size_t intLength = whole == 0 ? 0 : static_cast<std::size_t>(std::to_chars(intText, intText + sizeof intText, whole).ptr - intText);
  std::string fraction(static_cast<std::size_t>(p->maxDecimals), '0');
  PutDigits(units % kPowersOfTen[kept], kept, fraction.data());
  return PutNumber(*p, showSign, std::string_view(intText, intLength), fraction);
}

}  // namespace rtl
