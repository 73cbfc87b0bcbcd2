#include "platform/rtl/Convert.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

namespace {

class Convert : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = rtl::Settings(); }
  void TearDown() override { rtl::Settings() = saved_; }
  rtl::FormatSettings saved_;
};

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
      EXPECT_EQ(rtl::StrToIntDef(c.text, -99), -99) << c.text;
    }
  }
  try {
    rtl::StrToInt("abc");
  } catch (const rtl::EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
  }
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
  for (const char* bad : {"", "abc", "1,5", "1.2.3", "922337203685477.5808", "%", "1e"}) {
    rtl::Currency v;
    EXPECT_FALSE(rtl::TryStrToCurr(bad, v)) << bad;
    EXPECT_THROW(rtl::StrToCurr(bad), rtl::EConvertError) << bad;
  }
}

TEST_F(Convert, DecimalSeparatorFollowsTheSettings) {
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
  EXPECT_EQ(rtl::FormatCurr("###########0.00", rtl::Currency::FromScaled(INT64_MIN)), "-922337203685477.58");
}

TEST_F(Convert, FormatFloatRoundsItsFifteenDigitsHalvesToEven) {
  EXPECT_EQ(rtl::FormatFloat("###########0.00", 1.005), "1.00");
  EXPECT_EQ(rtl::FormatFloat("###########0.00", 1.015), "1.02");
  EXPECT_EQ(rtl::FormatFloat("###########0.00", -0.125), "-0.12");
  EXPECT_EQ(rtl::FormatFloat("0", 2.5), "2");
  EXPECT_EQ(rtl::FormatFloat("0", 3.5), "4");
}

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
  EXPECT_EQ(rtl::CurrToStr(rtl::StrToCurr("1.5000")), "1.5");
  EXPECT_EQ(rtl::CurrToStr(rtl::StrToCurr("-0.0001")), "-0.0001");
}

TEST_F(Convert, DatesFollowTheShortDateFormat) {
  rtl::Settings().shortDateFormat = "dd/mm/yyyy";
  rtl::Settings().twoDigitYearCenturyWindow = 0;  // two-digit years fall into this century
  EXPECT_EQ(rtl::StrToDate("31/12/2002"), rtl::EncodeDate(2002, 12, 31));
  EXPECT_EQ(rtl::StrToDate("1/2/2002"), rtl::EncodeDate(2002, 2, 1));
  EXPECT_EQ(rtl::StrToDate("31/12/02"), rtl::EncodeDate(2002, 12, 31));
  EXPECT_EQ(rtl::DateToStr(rtl::EncodeDate(2002, 2, 1)), "01/02/2002");
  for (const char* bad : {"31/02/2002", "", "  /  /  ", "00000000", "31-12-2002", "31/12/2002x", "1/2/3/4"}) {
    rtl::TDateTime v;
    EXPECT_FALSE(rtl::TryStrToDate(bad, v)) << bad;
  }
  try {
    rtl::StrToDate("31/02/2002");
    FAIL();
  } catch (const rtl::EConvertError& e) {
    EXPECT_EQ(e.Message(), "'31/02/2002' is not a valid date");
  }

  rtl::Settings().shortDateFormat = "m/d/yy";
  rtl::Settings().dateSeparator = '-';
  EXPECT_EQ(rtl::StrToDate("12-31-2002"), rtl::EncodeDate(2002, 12, 31));
  EXPECT_EQ(rtl::DateToStr(rtl::EncodeDate(2002, 2, 1)), "2-1-02");

  rtl::Settings().shortDateFormat = "yyyy/mm/dd";
  rtl::Settings().dateSeparator = '/';
  EXPECT_EQ(rtl::StrToDate("2002/12/31"), rtl::EncodeDate(2002, 12, 31));
}

TEST_F(Convert, TwoDigitYearsFollowTheCenturyWindow) {
  rtl::Settings().shortDateFormat = "dd/mm/yyyy";
  rtl::Settings().twoDigitYearCenturyWindow = 50;
  const int year = rtl::DecodeDate(rtl::Date()).year;
  // The window is the hundred years from fifty years ago.
  const int low = year - 50;
  auto expected = [&](int yy) {
    int y = low / 100 * 100 + yy;
    if (y < low) y += 100;
    return y;
  };
  for (int yy : {0, 45, 99}) {
    const auto d = rtl::DecodeDate(rtl::StrToDate("01/01/" + std::string(yy < 10 ? "0" : "") + std::to_string(yy)));
    EXPECT_EQ(d.year, expected(yy)) << yy;
    EXPECT_GE(d.year, low);
    EXPECT_LT(d.year, low + 100);
  }
}

}  // namespace
