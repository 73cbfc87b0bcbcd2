/*
 * Checks the rtl conversions between text and integers, currency amounts, floats and dates, and
 * the pattern formatting of currency and floats. Each test runs under a fixture that saves the
 * shared format settings and restores them afterwards, and that removes any clock source, so that
 * a setting changed in one test does not reach the next. Currency amounts are compared by their
 * scaled whole numbers, ten thousand per unit (1.5 is 15000). Results that depend on today's date
 * use a fixed clock installed by Today.
 */
#include "platform/rtl/Convert.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/support/ExpectError.h"

namespace {

// The time FixedClock returns. It stays 0 until Today sets it.
rtl::TDateTime g_today = 0;
rtl::TDateTime FixedClock() { return g_today; }

class Convert : public ::testing::Test {
 protected:
  // Settings() hands out the shared settings by reference (TearDown assigns through it), so a copy
  // is kept here.
  void SetUp() override { saved_ = rtl::Settings(); }
  void TearDown() override {
    rtl::Settings() = saved_;
    rtl::SetClockSource(nullptr);
  }
  // The clock stands at noon of that day.
  static void Today(int year, int month, int day) {
    // Adding 0.5 to the day's value puts the clock at noon.
    g_today = rtl::EncodeDate(year, month, day) + 0.5;
    rtl::SetClockSource(&FixedClock);
  }
  rtl::FormatSettings saved_;
};

// Blanks are accepted only before the sign. A trailing blank, a tab, a point or a letter fails.
// The range is exactly that of a 32-bit int, so 2147483648 fails. The lowest value is written as
// -2147483647 - 1 because 2147483648 on its own does not fit an int literal.
TEST_F(Convert, TextToIntegerTakesLeadingBlanksSignAndDigitsOnly) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"12", true, 12},   {"  12", true, 12},     {"-7", true, -7},  {"+7", true, 7},
      {"12 ", false, 0},  {"1.0", false, 0},      {"", false, 0},    {"-", false, 0},
      {"12a", false, 0},  {"2147483647", true, 2147483647},           {"2147483648", false, 0},
      {"-2147483648", true, -2147483647 - 1},     {"\t1", false, 0},
  };
  for (const auto& c : cases) {
    if (c.ok) {
      EXPECT_EQ(rtl::StrToInt(c.text), c.value) << c.text;
    } else {
      EXPECT_THROW(rtl::StrToInt(c.text), rtl::EConvertError) << c.text;
      // StrToIntDef returns its default for every text StrToInt rejects.
      EXPECT_EQ(rtl::StrToIntDef(c.text, -99), -99) << c.text;
    }
  }
  EXPECT_ERROR(rtl::StrToInt("abc"), rtl::EConvertError, "'abc' is not a valid integer value");
  EXPECT_ERROR(rtl::StrToInt64("9223372036854775808"), rtl::EConvertError,
               "'9223372036854775808' is not a valid integer value");
}

TEST_F(Convert, TextToCurrencyIsExactAndRoundsHalvesToEven) {
  struct Case {
    const char* text;
    long long scaled;
  } cases[] = {
      {"1.005", 10050},        {"0.83325", 8332},     {"0.83335", 8334}, {"-0.00005", 0},
      {"-0.00015", -2},        {" 10 ", 100000},      {".5", 5000},      {"5.", 50000},
      {"1e2", 1000000},        {"922337203685477.5807", 9223372036854775807LL},
      {"0.000050001", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::StrToCurr(c.text).Scaled(), c.scaled) << c.text;
  // 922337203685477.5808 is one past the largest scaled value. "1e" is an exponent with no digits.
  for (const char* bad : {"", "abc", "1,5", "1.2.3", "922337203685477.5808", "%", "1e"}) {
    rtl::Currency v;
    EXPECT_FALSE(rtl::TryStrToCurr(bad, v)) << bad;
    EXPECT_THROW(rtl::StrToCurr(bad), rtl::EConvertError) << bad;
  }
}

TEST_F(Convert, DecimalSeparatorFollowsTheSettings) {
  // With a comma as separator, the point is no longer taken.
  rtl::Settings().decimalSeparator = ',';
  EXPECT_EQ(rtl::StrToCurr("1,5").Scaled(), 15000);
  EXPECT_THROW(rtl::StrToCurr("1.5"), rtl::EConvertError);
  EXPECT_EQ(rtl::FormatFloat("0.00", 2.5), "2,50");
  EXPECT_EQ(rtl::FloatToStr(1.5), "1,5");
}

TEST_F(Convert, TextToFloat) {
  EXPECT_DOUBLE_EQ(rtl::StrToFloat("1.50"), 1.5);
  EXPECT_DOUBLE_EQ(rtl::StrToFloat(" -2.5E3 "), -2500.0);
  EXPECT_THROW(rtl::StrToFloat("abc"), rtl::EConvertError);
  EXPECT_THROW(rtl::StrToFloat("1e999"), rtl::EConvertError);
}

// The magnitude is rounded to two decimals, halves to even: 1.005 gives 1.00, 1.015 gives 1.02 and
// -0.125 gives -0.12. -0.004 loses its sign once it rounds to 0.00.
TEST_F(Convert, TwoDecimalPatternRoundsTheMagnitudeHalvesToEven) {
  struct Case {
    const char* amount;
    const char* expected;
  } cases[] = {
      {"1.005", "1.00"},   {"1.015", "1.02"},   {"-0.125", "-0.12"}, {"1.2350", "1.24"}, {"1.2250", "1.22"},
      {"1.2349", "1.23"},  {"-1.2350", "-1.24"}, {"0", "0.00"},     {"-0.004", "0.00"}, {"222.2311", "222.23"},
      {"12345678901.999", "12345678902.00"},   {"922337203685477.5807", "922337203685477.58"},
      {"-922337203685477.5808", "-922337203685477.58"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::FormatCurr("###########0.00", rtl::StrToCurr(c.amount)), c.expected) << c.amount;
  }
  // The lowest amount has no positive counterpart in 64 bits, so it is also checked on its own.
  EXPECT_EQ(rtl::FormatCurr("###########0.00", rtl::Currency::FromScaled(INT64_MIN)), "-922337203685477.58");
}

// Amounts are formatted from their scaled whole numbers: each pattern feature, with the
// rounding deciding the section (a value that rounds to zero takes the zero section; a negative
// one the negative section, even where it rounds to zero).
TEST_F(Convert, FormatCurrWritesEachPatternFeature) {
  struct Case {
    const char* pattern;
    std::int64_t scaled;
    const char* expected;
  } cases[] = {
      {"#,##0.00", 12345678912, "1,234,567.89"},
      {"#,##0.00", -9999999, "-1,000.00"},
      {"#,##0", 9999999999, "1,000,000"},
      {"#,##0.00;(#,##0.00)", -12345, "(1.23)"},
      {"#,##0.00;(#,##0.00)", -10, "(0.00)"},
      {"#,##0.00;(#,##0.00);'zero'", -10, "zero"},
      {"0.00;-0.00;'zero'", 49, "zero"},
      {"0.00;-0.00;'zero'", 50, "zero"},  // a half: to the even 0.00
      {"0.00;-0.00;'zero'", 51, "0.01"},
      {"0.00;;'zero'", -150, "-0.02"},
      {"0.0;;", 0, "0.0"},
      {"#.##", 5000, ".5"},
      {"#.##", 0, ""},
      {"0.0#", 20000, "2.0"},
      {"0", 25000, "2"},
      {"0", 35000, "4"},
      {"0", -25000, "-2"},
      {"000", 70000, "007"},
      {"0.000000", 15000, "1.500000"},
      {"0.####", 12345, "1.2345"},
      {"$0.00", -35000, "-$3.50"},
      {"0 'Baht'", 120000, "12 Baht"},
      {"'none'", 120000, "none"},
      {"#,##0.00", INT64_MIN, "-922,337,203,685,477.58"},
      {"0.0000", INT64_MAX, "922337203685477.5807"},
  };
  // The same patterns again in the opposite order, so that no answer leans on the one before.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      // The second pass walks the table backwards.
      const Case& c = cases[pass == 0 ? i : std::size(cases) - 1 - i];
      EXPECT_EQ(rtl::FormatCurr(c.pattern, rtl::Currency::FromScaled(c.scaled)), c.expected)
          << c.pattern << " " << c.scaled;
    }
  // Both separators are swapped. CurrToStr writes the decimal separator and drops trailing zeros,
  // so 10000 prints as "1".
  rtl::Settings().decimalSeparator = ',';
  rtl::Settings().thousandSeparator = '.';
  EXPECT_EQ(rtl::FormatCurr("#,##0.00", rtl::Currency::FromScaled(12345678912)), "1.234.567,89");
  EXPECT_EQ(rtl::CurrToStr(rtl::Currency::FromScaled(-12345)), "-1,2345");
  EXPECT_EQ(rtl::CurrToStr(rtl::Currency::FromScaled(INT64_MIN)), "-922337203685477,5808");
  EXPECT_EQ(rtl::CurrToStr(rtl::Currency::FromScaled(10000)), "1");
}

// The double 1.005 is stored slightly below 1.005, but at fifteen significant digits it reads as
// an exact half and rounds to the even 1.00. 1.015 likewise rounds up to 1.02.
TEST_F(Convert, FormatFloatRoundsItsFifteenDigitsHalvesToEven) {
  EXPECT_EQ(rtl::FormatFloat("###########0.00", 1.005), "1.00");
  EXPECT_EQ(rtl::FormatFloat("###########0.00", 1.015), "1.02");
  EXPECT_EQ(rtl::FormatFloat("###########0.00", -0.125), "-0.12");
  EXPECT_EQ(rtl::FormatFloat("0", 2.5), "2");
  EXPECT_EQ(rtl::FormatFloat("0", 3.5), "4");
}

// The same pattern features as for currency, here from doubles.
TEST_F(Convert, PatternFeatures) {
  struct Case {
    const char* pattern;
    double value;
    const char* expected;
  } cases[] = {
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#.##", 0.5, ".5"},
      {"0.0#", 2.0, "2.0"},
      {"0.0#", 2.25, "2.25"},
      {"000", 7, "007"},
      {"#,##0;(#,##0)", -1234, "(1,234)"},
      {"0.00;-0.00;'zero'", 0, "zero"},
      {"$0.00", -3.5, "-$3.50"},
      {"0 'Baht'", 12, "12 Baht"},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::FormatFloat(c.pattern, c.value), c.expected) << c.pattern;
}

// 0.1 + 0.2 prints as 0.3 at fifteen digits. The exponent form appears below 0.0001 and from 1E15
// up.
TEST_F(Convert, GeneralFormatHasFifteenSignificantDigits) {
  struct Case {
    double value;
    const char* expected;
  } cases[] = {
      {1.5, "1.5"},     {100, "100"},       {0, "0"},          {-2.25, "-2.25"},
      {0.1 + 0.2, "0.3"}, {0.0001, "0.0001"}, {0.00001, "1E-5"}, {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},   {1.0 / 3, "0.333333333333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::FloatToStr(c.value), c.expected) << c.expected;
  // CurrToStr drops the trailing zeros of the four decimals.
  EXPECT_EQ(rtl::CurrToStr(rtl::StrToCurr("1.5000")), "1.5");
  EXPECT_EQ(rtl::CurrToStr(rtl::StrToCurr("-0.0001")), "-0.0001");
}

TEST_F(Convert, DatesFollowTheShortDateFormat) {
  Today(2024, 6, 15);
  rtl::Settings().shortDateFormat = "dd/mm/yyyy";
  rtl::Settings().twoDigitYearCenturyWindow = 0;  // two-digit years fall into this century
  EXPECT_EQ(rtl::StrToDate("31/12/2002"), rtl::EncodeDate(2002, 12, 31));
  EXPECT_EQ(rtl::StrToDate("1/2/2002"), rtl::EncodeDate(2002, 2, 1));
  EXPECT_EQ(rtl::StrToDate("31/12/02"), rtl::EncodeDate(2002, 12, 31));
  EXPECT_EQ(rtl::DateToStr(rtl::EncodeDate(2002, 2, 1)), "01/02/2002");
  // These are rejected: an impossible day, empty or blank parts, digits without separators, the
  // wrong separator, trailing text and too many parts.
  for (const char* bad : {"31/02/2002", "", "  /  /  ", "00000000", "31-12-2002", "31/12/2002x", "1/2/3/4"}) {
    rtl::TDateTime v;
    EXPECT_FALSE(rtl::TryStrToDate(bad, v)) << bad;
  }
  EXPECT_ERROR(rtl::StrToDate("31/02/2002"), rtl::EConvertError, "'31/02/2002' is not a valid date");

  // The '/' in the format stands for dateSeparator, so dates print as 2-1-02, while a four-digit
  // year is still read.
  rtl::Settings().shortDateFormat = "m/d/yy";
  rtl::Settings().dateSeparator = '-';
  EXPECT_EQ(rtl::StrToDate("12-31-2002"), rtl::EncodeDate(2002, 12, 31));
  EXPECT_EQ(rtl::DateToStr(rtl::EncodeDate(2002, 2, 1)), "2-1-02");

  rtl::Settings().shortDateFormat = "yyyy/mm/dd";
  rtl::Settings().dateSeparator = '/';
  EXPECT_EQ(rtl::StrToDate("2002/12/31"), rtl::EncodeDate(2002, 12, 31));
}

// With a window of 50 in 2024, the hundred years begin in 1974, so 74 is 1974 and 73 is 2073. In
// 2060 they begin in 2010, so 09 is 2109. With a window of 0 they cover 2000 to 2099.
TEST_F(Convert, TwoDigitYearsFollowTheCenturyWindow) {
  rtl::Settings().shortDateFormat = "dd/mm/yyyy";
  const struct {
    int today;   // the year of today (15 June)
    int window;  // the hundred years begin this many years before this year
    const char* text;
    int year;
  } cases[] = {
      {2024, 50, "01/01/74", 1974}, {2024, 50, "01/01/99", 1999}, {2024, 50, "01/01/00", 2000},
      {2024, 50, "01/01/45", 2045}, {2024, 50, "01/01/73", 2073}, {2024, 50, "01/01/5", 2005},
      {2002, 50, "01/01/52", 1952}, {2002, 50, "01/01/51", 2051}, {2002, 50, "31/12/02", 2002},
      {2060, 50, "01/01/09", 2109}, {2060, 50, "01/01/10", 2010},
      {2024, 0, "01/01/00", 2000},  {2024, 0, "01/01/99", 2099},  // the century of this year
      {2024, 50, "01/01/099", 99},  {2024, 50, "01/01/1999", 1999},  // three or four digits: as written
      {2024, 50, "31/12", 2024},  // no year: this year
  };
  for (const auto& c : cases) {
    // Today installs the clock again for each case because the year of today changes between
    // cases.
    Today(c.today, 6, 15);
    rtl::Settings().twoDigitYearCenturyWindow = c.window;
    EXPECT_EQ(rtl::DecodeDate(rtl::StrToDate(c.text)).year, c.year) << c.text << " in " << c.today;
  }
}

}  // namespace
