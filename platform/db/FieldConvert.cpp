/*
 * Converts between a field's stored Value and the types programs read and write, choosing by the
 * kind's storage. Text kinds hold an AnsiString; single, double and date-time hold a double; every
 * other kind holds an int64, with currency stored as its amount scaled by Currency::kScale.
 * Readers return a neutral value for null, and writers produce the stored form for the target
 * kind. ConvertValue feeds a reader of the source kind into a writer of the target kind. Failures
 * arise as rtl exceptions from the rtl parsers or the local range checks, which TField then
 * rewords with the field's name.
 */
#include "platform/db/FieldConvert.h"

#include <cmath>
#include <cstdio>

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"

namespace db {

namespace {

// Rounds to the nearest whole number, halves to even; ERangeError beyond 64 bits.
std::int64_t RoundToInt64(double d) {
  // 9.2e18 lies below INT64_MAX (about 9.22e18), so the cast cannot overflow; NaN and infinities
  // are refused too. Under the default rounding mode nearbyint rounds halves to even: 2.5 gives 2,
  // 3.5 gives 4.
  if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) throw rtl::ERangeError("Range check error");
  return static_cast<std::int64_t>(std::nearbyint(d));
}

std::int64_t RoundCurrencyToInt(rtl::Currency c) {
  const std::int64_t s = c.Scaled();
  // Division truncates toward zero, so q and r carry the sign of s. Taking kScale as 10 000: 2.5
  // is s=25000, q=2, r=5000, twice=10000 equals kScale and q is even, giving 2. For -3.5, q=-3 is
  // odd, so q becomes -4. For 2.7, twice=14000 exceeds kScale, giving 3.
  std::int64_t q = s / rtl::Currency::kScale;
  const std::int64_t r = s % rtl::Currency::kScale;
  const std::int64_t twice = 2 * (r < 0 ? -r : r);
  const int sign = r < 0 ? -1 : 1;
  if (twice > rtl::Currency::kScale || (twice == rtl::Currency::kScale && (q % 2) != 0)) q += sign;
  return q;
}

int ToInt32(std::int64_t v) {
  // AsInteger returns int, so a value outside 32 bits raises instead of wrapping.
  if (v < INT32_MIN || v > INT32_MAX) throw rtl::ERangeError("Range check error");
  return static_cast<int>(v);
}

rtl::AnsiString SingleToText(double d) {
  char buf[32];
  // The value is cut to 7 significant digits before formatting, as a single-precision number
  // holds; 3.14159265 shows as 3.141593.
  std::snprintf(buf, sizeof buf, "%.7g", d);
  return rtl::FloatToStr(std::strtod(buf, nullptr));
}

// Each of these assumes the Value holds the alternative of the kind's storage; std::get throws
// std::bad_variant_access otherwise.
std::int64_t AsInt(const Value& v) { return std::get<std::int64_t>(v); }
double AsReal(const Value& v) { return std::get<double>(v); }
const rtl::AnsiString& AsText(const Value& v) { return std::get<rtl::AnsiString>(v); }

bool TextToBoolean(std::string_view text) {
  // The text is trimmed and compared without regard to case, words first and then any number: "
  // yes " gives true, "0.0" gives false, "2" gives true. Anything else raises EConvertError.
  const rtl::AnsiString t = rtl::Trim(text);
  for (const char* yes : {"TRUE", "YES", "ON", "T", "Y"})
    if (rtl::SameText(t, yes)) return true;
  for (const char* no : {"FALSE", "NO", "OFF", "F", "N"})
    if (rtl::SameText(t, no)) return false;
  double d = 0;
  if (rtl::TryStrToFloat(t, d)) return d != 0;
  throw rtl::EConvertError(rtl::Format("'%s' is not a valid boolean value", t.c_str()));
}

}  // namespace

rtl::AnsiString DateTimeToText(rtl::TDateTime d) {
  rtl::AnsiString text = rtl::DateToStr(d);
  const rtl::TimeParts t = rtl::DecodeTime(d);
  // Milliseconds are not shown, so a time of under one second prints the date alone.
  if (t.hour || t.minute || t.second) text += rtl::Format(" %02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

rtl::TDateTime TextToDateTime(std::string_view text) {
  const rtl::AnsiString t = rtl::Trim(text);
  const std::size_t blank = t.find(' ');
  if (blank == rtl::AnsiString::npos) return rtl::StrToDate(t);
  const rtl::TDateTime date = rtl::StrToDate(t.substr(0, blank));
  const rtl::AnsiString time = rtl::Trim(t.substr(blank + 1));
  int h = 0, m = 0, s = 0;
  char tail = 0;
  // A time needs hours and minutes, with seconds optional: "12:30" gives n=2. A trailing character
  // after the seconds makes n=4 and is refused, as is a bare "12" (n=1).
  const int n = std::sscanf(time.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail);
  if (n < 2 || n > 3) throw rtl::EConvertError(rtl::Format("'%s' is not a valid date and time", t.c_str()));
  const rtl::TDateTime tod = rtl::EncodeTime(h, m, s, 0);
  // Before day 0 the day number is negative while the fraction still counts forward through the
  // day, so the time is subtracted: day -1 at 6:00 is -1.25.
  return date < 0 ? date - tod : date + tod;
}

rtl::AnsiString ValueToText(TFieldKind kind, const Value& v) {
  if (IsNull(v)) return "";
  switch (kind) {
    case TFieldKind::fkText:
    case TFieldKind::fkMemo: return AsText(v);
    case TFieldKind::fkCurrency: return rtl::CurrToStr(rtl::Currency::FromScaled(AsInt(v)));
    case TFieldKind::fkBoolean: return AsInt(v) ? "True" : "False";
    case TFieldKind::fkSingle: return SingleToText(AsReal(v));
    case TFieldKind::fkDouble: return rtl::FloatToStr(AsReal(v));
    case TFieldKind::fkDateTime: return DateTimeToText(AsReal(v));
    // Byte, integer, long and auto-number remain for this branch; Boolean and currency are handled
    // above.
    default: return rtl::IntToStr(AsInt(v));
  }
}

rtl::Currency ValueToCurrency(TFieldKind kind, const Value& v) {
  if (IsNull(v)) return {};
  switch (StorageOf(kind)) {
    case TStorage::Text: return rtl::StrToCurr(AsText(v));
    case TStorage::Real: return rtl::Currency::FromDouble(AsReal(v));
    case TStorage::Integer:
      // Only currency holds a scaled amount. Other integer kinds, Boolean included, are taken as
      // whole amounts.
      if (kind == TFieldKind::fkCurrency) return rtl::Currency::FromScaled(AsInt(v));
      return rtl::Currency::FromInt(AsInt(v));
  }
  return {};
}

double ValueToFloat(TFieldKind kind, const Value& v) {
  if (IsNull(v)) return 0;
  switch (StorageOf(kind)) {
    case TStorage::Text: return rtl::StrToFloat(AsText(v));
    case TStorage::Real: return AsReal(v);
    case TStorage::Integer:
      if (kind == TFieldKind::fkCurrency) return rtl::Currency::FromScaled(AsInt(v)).ToDouble();
      return static_cast<double>(AsInt(v));
  }
  return 0;
}

rtl::TDateTime ValueToDateTime(TFieldKind kind, const Value& v) {
  if (IsNull(v)) return 0;
  if (StorageOf(kind) == TStorage::Text) return TextToDateTime(AsText(v));
  // Non-text kinds read as a day number: an integer field holding 2 reads as 1 January 1900.
  return ValueToFloat(kind, v);
}

int ValueToInteger(TFieldKind kind, const Value& v) {
  if (IsNull(v)) return 0;
  switch (StorageOf(kind)) {
    case TStorage::Text: return rtl::StrToInt(AsText(v));
    // A real is rounded halves to even before the 32-bit check, so 2.5 reads as 2. Text goes to
    // StrToInt without rounding.
    case TStorage::Real: return ToInt32(RoundToInt64(AsReal(v)));
    case TStorage::Integer:
      if (kind == TFieldKind::fkCurrency) return ToInt32(RoundCurrencyToInt(rtl::Currency::FromScaled(AsInt(v))));
      return ToInt32(AsInt(v));
  }
  return 0;
}

bool ValueToBoolean(TFieldKind kind, const Value& v) {
  if (IsNull(v)) return false;
  switch (StorageOf(kind)) {
    case TStorage::Text: return TextToBoolean(AsText(v));
    case TStorage::Real: return AsReal(v) != 0;
    case TStorage::Integer: return AsInt(v) != 0;
  }
  return false;
}

Value TextToValue(TFieldKind kind, std::string_view text) {
  if (IsTextKind(kind)) return rtl::AnsiString(text);
  // Blank or all-space text stores null for non-text kinds. Text kinds keep the text untrimmed;
  // its width is checked by the caller.
  if (rtl::Trim(text).empty()) return {};
  switch (kind) {
    case TFieldKind::fkCurrency: return rtl::StrToCurr(text).Scaled();
    case TFieldKind::fkBoolean: return std::int64_t{TextToBoolean(text)};
    case TFieldKind::fkSingle:
    case TFieldKind::fkDouble: return rtl::StrToFloat(text);
    case TFieldKind::fkDateTime: return TextToDateTime(text);
    default: return rtl::StrToInt64(text);
  }
}

Value CurrencyToValue(TFieldKind kind, rtl::Currency c) {
  switch (StorageOf(kind)) {
    case TStorage::Text: return rtl::CurrToStr(c);
    case TStorage::Real: return c.ToDouble();
    case TStorage::Integer:
      if (kind == TFieldKind::fkCurrency) return c.Scaled();
      // For Boolean, any non-zero amount stores 1. Other integer kinds round halves to even, and
      // their range is left to TField.
      if (kind == TFieldKind::fkBoolean) return std::int64_t{!c.IsZero()};
      return RoundCurrencyToInt(c);
  }
  return {};
}

Value FloatToValue(TFieldKind kind, double d) {
  switch (StorageOf(kind)) {
    case TStorage::Text: return rtl::FloatToStr(d);
    case TStorage::Real: return d;
    case TStorage::Integer:
      if (kind == TFieldKind::fkCurrency) return rtl::Currency::FromDouble(d).Scaled();
      if (kind == TFieldKind::fkBoolean) return std::int64_t{d != 0};
      return RoundToInt64(d);
  }
  return {};
}

// A date-time goes to a non-text kind as its day number; into an integer kind it rounds to the
// nearest day, 45000.75 giving 45001.
Value DateTimeToValue(TFieldKind kind, rtl::TDateTime d) {
  if (IsTextKind(kind)) return DateTimeToText(d);
  return FloatToValue(kind, d);
}

Value IntegerToValue(TFieldKind kind, std::int64_t i) {
  switch (StorageOf(kind)) {
    case TStorage::Text: return rtl::IntToStr(i);
    case TStorage::Real: return static_cast<double>(i);
    case TStorage::Integer:
      // Currency scales the whole number, so 3 is stored as three units of currency, not as 3
      // scaled units.
      if (kind == TFieldKind::fkCurrency) return rtl::Currency::FromInt(i).Scaled();
      if (kind == TFieldKind::fkBoolean) return std::int64_t{i != 0};
      return i;
  }
  return {};
}

Value BooleanToValue(TFieldKind kind, bool b) {
  if (IsTextKind(kind)) return rtl::AnsiString(b ? "True" : "False");
  // Non-text kinds go through IntegerToValue, so True becomes one unit of currency, 1.0 in a real
  // kind and 1 elsewhere.
  return IntegerToValue(kind, b ? 1 : 0);
}

Value ConvertValue(TFieldKind from, const Value& v, TFieldKind to) {
  if (IsNull(v)) return {};
  // Null stays null and the same kind is copied unchanged. Unlike TField's setters, no range or
  // width check happens here: currency 2.5 to fkLong gives 2 through RoundCurrencyToInt.
  if (from == to) return v;
  switch (from) {
    case TFieldKind::fkText:
    case TFieldKind::fkMemo: return TextToValue(to, AsText(v));
    case TFieldKind::fkCurrency: return CurrencyToValue(to, rtl::Currency::FromScaled(AsInt(v)));
    case TFieldKind::fkBoolean: return BooleanToValue(to, AsInt(v) != 0);
    case TFieldKind::fkDateTime: return DateTimeToValue(to, AsReal(v));
    case TFieldKind::fkSingle:
    case TFieldKind::fkDouble: return FloatToValue(to, AsReal(v));
    default: return IntegerToValue(to, AsInt(v));
  }
}

}  // namespace db
