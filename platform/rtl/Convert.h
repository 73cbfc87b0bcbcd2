#pragma once
// Conversions between texts and values with the platform's rules.
#include <cstdint>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Text.h"

namespace rtl {

// Optional leading blanks, an optional sign, decimal digits and nothing after.
// EConvertError "'x' is not a valid integer value" otherwise, or when out of range.
int StrToInt(std::string_view s);
std::int64_t StrToInt64(std::string_view s);
int StrToIntDef(std::string_view s, int fallback);

// Decimal numbers with the settings' decimal separator and an optional exponent;
// blanks around the number are allowed. EConvertError "'x' is not a valid floating point value".
double StrToFloat(std::string_view s);
bool TryStrToFloat(std::string_view s, double& value);

// As StrToFloat, read exactly and rounded to four decimals, halves to even.
Currency StrToCurr(std::string_view s);
bool TryStrToCurr(std::string_view s, Currency& value);

// A date in the settings' short date order ("31/12/2002", "31/12/02", "31/12" for this year).
// EConvertError "'x' is not a valid date".
TDateTime StrToDate(std::string_view s);
bool TryStrToDate(std::string_view s, TDateTime& value);

// A date as StrToDate, optionally followed by a time of day, or a time alone: "31/12/2002 18:30",
// "31/12/2002 6:30:15 PM", "18:30:15.250" (hours and minutes with the settings' time separator,
// seconds, milliseconds after the decimal separator, AM or PM; hours alone only with AM or PM).
// EConvertError "'x' is not a valid date and time".
TDateTime StrToDateTime(std::string_view s);
bool TryStrToDateTime(std::string_view s, TDateTime& value);

// The date part in the settings' short date format.
AnsiString DateToStr(TDateTime value);

// General number format with 15 significant digits ("1.5", "100", "1E-5", "1.23456789012346E20").
AnsiString FloatToStr(double value);
AnsiString CurrToStr(Currency value);

// Patterns such as "###########0.00" or "#,##0.00;(#,##0.00);zero": '0' a digit, '#' a digit when
// needed, '.' the decimal point, ',' thousands grouping, quoted or other characters literal, up to
// three sections (positive; negative; zero). The value is rounded to the pattern's decimals by its
// magnitude, halves to even, and the sign put back.
AnsiString FormatFloat(std::string_view pattern, double value);
AnsiString FormatCurr(std::string_view pattern, Currency value);

}  // namespace rtl
