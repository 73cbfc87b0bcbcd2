/*
 * Checks conversions between stored field values and text, currency, date-time, float, integer and
 * boolean for each field kind. Currency is held as an int64 scaled by 10000, so 1234.5678 is
 * stored as 12345678. Rounding currency to an integer goes half to even. An empty Value reads as
 * the kind's zero, and empty text written to a non-text kind stays null.
 */
#include <gtest/gtest.h>

#include "platform/db/FieldConvert.h"
#include "platform/rtl/Exceptions.h"

using db::TFieldKind;
using db::Value;

TEST(FieldConvert, EmptyFieldsReadAsTheKindsZero) {
  for (TFieldKind k : {TFieldKind::fkText, TFieldKind::fkCurrency, TFieldKind::fkDateTime, TFieldKind::fkLong,
                       TFieldKind::fkDouble, TFieldKind::fkBoolean}) {
    // A default Value is empty, and every reader returns zero, false or empty text for it,
    // whatever the kind.
    EXPECT_EQ(db::ValueToText(k, Value{}), "");
    EXPECT_EQ(db::ValueToCurrency(k, Value{}).Scaled(), 0);
    EXPECT_EQ(db::ValueToDateTime(k, Value{}), 0);
    EXPECT_EQ(db::ValueToFloat(k, Value{}), 0);
    EXPECT_EQ(db::ValueToInteger(k, Value{}), 0);
    EXPECT_FALSE(db::ValueToBoolean(k, Value{}));
  }
}

TEST(FieldConvert, ReadsInOtherKinds) {
  struct Case {
    TFieldKind kind;
    Value stored;
    const char* text;
    std::int64_t currencyScaled;
    int integer;
  };
  // currencyScaled is the value times 10000, so the double 1.23456 rounds to 12346 at four
  // decimals. The integer for 1234.5678 rounds up to 1235.
  const Case cases[] = {
      {TFieldKind::fkCurrency, std::int64_t{12345678}, "1234.5678", 12345678, 1235},
      {TFieldKind::fkCurrency, std::int64_t{25000}, "2.5", 25000, 2},  // halves to even
      {TFieldKind::fkCurrency, std::int64_t{35000}, "3.5", 35000, 4},
      {TFieldKind::fkDouble, 2.5, "2.5", 25000, 2},
      {TFieldKind::fkDouble, 1.23456, "1.23456", 12346, 1},
      {TFieldKind::fkLong, std::int64_t{-7}, "-7", -70000, -7},
      {TFieldKind::fkText, rtl::AnsiString("12"), "12", 120000, 12},
      {TFieldKind::fkBoolean, std::int64_t{1}, "True", 10000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(db::ValueToText(c.kind, c.stored), c.text);
    EXPECT_EQ(db::ValueToCurrency(c.kind, c.stored).Scaled(), c.currencyScaled);
    EXPECT_EQ(db::ValueToInteger(c.kind, c.stored), c.integer);
  }
}

TEST(FieldConvert, TextWrittenIntoOtherKinds) {
  // 835.00 times 10000 gives 8350000; a long accepts leading spaces.
  EXPECT_EQ(std::get<std::int64_t>(db::TextToValue(TFieldKind::fkCurrency, "835.00")), 8350000);
  EXPECT_EQ(std::get<std::int64_t>(db::TextToValue(TFieldKind::fkLong, "  -12")), -12);
  EXPECT_EQ(std::get<std::int64_t>(db::TextToValue(TFieldKind::fkBoolean, "True")), 1);
  EXPECT_TRUE(db::IsNull(db::TextToValue(TFieldKind::fkCurrency, "")));  // an empty copy leaves it empty
  EXPECT_EQ(std::get<rtl::AnsiString>(db::TextToValue(TFieldKind::fkText, "")), "");
  // Trailing characters that are not digits are refused rather than ignored; 32/13/2002 fails
  // because day 32 and month 13 do not exist.
  EXPECT_THROW(db::TextToValue(TFieldKind::fkLong, "12x"), rtl::EConvertError);
  EXPECT_THROW(db::TextToValue(TFieldKind::fkCurrency, "12x"), rtl::EConvertError);
  EXPECT_THROW(db::TextToValue(TFieldKind::fkDateTime, "32/13/2002"), rtl::EConvertError);
}

TEST(FieldConvert, DateTimesKeepTheirTimeThroughText) {
  const rtl::TDateTime d = rtl::EncodeDate(2002, 3, 15) + rtl::EncodeTime(10, 30, 5, 0);
  const rtl::AnsiString text = db::DateTimeToText(d);
  // Text is day/month/year, with the time added only when it is not midnight; day 0 shows as
  // 30/12/1899.
  EXPECT_EQ(text, "15/03/2002 10:30:05");
  EXPECT_NEAR(db::TextToDateTime(text), d, 1e-9);
  EXPECT_EQ(db::DateTimeToText(rtl::EncodeDate(2002, 3, 15)), "15/03/2002");
  EXPECT_EQ(db::ValueToText(TFieldKind::fkDateTime, Value{0.0}), "30/12/1899");
}

TEST(FieldConvert, CurrencyExtremesStayExact) {
  // The scaled extremes and the smallest steps of one ten-thousandth must survive the round trip
  // through text exactly, with no overflow.
  for (std::int64_t s : {INT64_MAX, INT64_MIN, std::int64_t{1}, std::int64_t{-1}}) {
    const Value v = db::CurrencyToValue(TFieldKind::fkCurrency, rtl::Currency::FromScaled(s));
    EXPECT_EQ(std::get<std::int64_t>(v), s);
    EXPECT_EQ(db::ValueToCurrency(TFieldKind::fkCurrency, db::TextToValue(TFieldKind::fkCurrency,
                                                                           db::ValueToText(TFieldKind::fkCurrency, v)))
                  .Scaled(),
              s);
  }
}
