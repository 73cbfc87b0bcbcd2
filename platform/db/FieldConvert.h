#pragma once
// Conversions between a field's stored value and the kinds the programs read and write:
// text, currency, date-time, number, integer and Boolean. Null reads as "", 0, 0, 0, 0, false.
// A value that cannot be converted raises EConvertError; the field names itself on top.
#include "platform/db/FieldKind.h"
#include "platform/db/Value.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

namespace db {

rtl::AnsiString ValueToText(TFieldKind kind, const Value& v);
rtl::Currency ValueToCurrency(TFieldKind kind, const Value& v);
rtl::TDateTime ValueToDateTime(TFieldKind kind, const Value& v);
double ValueToFloat(TFieldKind kind, const Value& v);
int ValueToInteger(TFieldKind kind, const Value& v);
bool ValueToBoolean(TFieldKind kind, const Value& v);

// The stored value of a field of KIND. Writing the empty text into a field that is not
// text leaves it empty (null).
Value TextToValue(TFieldKind kind, std::string_view text);
Value CurrencyToValue(TFieldKind kind, rtl::Currency c);
Value DateTimeToValue(TFieldKind kind, rtl::TDateTime d);
Value FloatToValue(TFieldKind kind, double d);
Value IntegerToValue(TFieldKind kind, std::int64_t i);
Value BooleanToValue(TFieldKind kind, bool b);

// Any stored value brought to the storage of KIND (the same rules as the setters above);
// used when rows move between tables whose kinds differ.
Value ConvertValue(TFieldKind from, const Value& v, TFieldKind to);

// A date-time as text: the short date, followed by " hh:nn:ss" when it has a time of day;
// and back (the time part is optional).
rtl::AnsiString DateTimeToText(rtl::TDateTime d);
rtl::TDateTime TextToDateTime(std::string_view text);

}  // namespace db
