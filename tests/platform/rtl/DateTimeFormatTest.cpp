// Date-times written by patterns and read back from texts.
#include "platform/rtl/DateTimeFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/support/ExpectError.h"

namespace {

// Adds the day count from EncodeDate to the day fraction from EncodeTime; the time parts default
// to midnight.
rtl::TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return rtl::EncodeDate(y, mo, d) + rtl::EncodeTime(h, mi, s, ms);
}

// The clock FixedNow reports. It is read on every call, so a test can move time by assigning it
// after SetClockSource(&FixedNow).
rtl::TDateTime g_fixedNow = 0;
rtl::TDateTime FixedNow() { return g_fixedNow; }

class DateTimeText : public ::testing::Test {
 protected:
  // Settings() is shared global state that tests overwrite, so it is copied here. TearDown puts it
  // back together with the real clock, and each test starts from the default locale.
  void SetUp() override { saved_ = rtl::Settings(); }
  void TearDown() override {
    rtl::Settings() = saved_;
    rtl::SetClockSource(nullptr);
  }
  rtl::FormatSettings saved_;
};

// With the default locale, / and : are written as themselves. An m after an hour letter is the
// minute even across separators or quoted text, but "mm hh" and "hh d mm" give the month. hh stays
// on 24 hours unless an am/pm marker is present, and noon and 0:30 show as 12 on that clock. c
// leaves out a zero time. At(1899,12,29) - 0.25 is -1.25: the day is -1, 29 December 1899, and the
// .25 is still 06:00.
TEST_F(DateTimeText, PatternsWriteEveryDateAndTimeLetter) {
  const rtl::TDateTime friday = At(2002, 2, 1, 7, 4, 3, 5);
  const rtl::TDateTime evening = At(2002, 12, 31, 18, 5, 9, 42);
  struct Case {
    const char* pattern;
    rtl::TDateTime value;
    const char* expected;
  } cases[] = {
      {"dd/mm/yyyy", friday, "01/02/2002"},
      {"d/m/yy", friday, "1/2/02"},
      {"D/M/YYYY", evening, "31/12/2002"},
      {"y yyy", friday, "02 2002"},
      {"ddd dddd", friday, "Fri Friday"},
      {"ddd dddd", evening, "Tue Tuesday"},
      {"mmm mmmm mmmmm", friday, "Feb February February"},
      {"yyyy-mm-dd hh:nn:ss.zzz", friday, "2002-02-01 07:04:03.005"},
      {"h:n:s.z", friday, "7:4:3.5"},
      // m right after an hour is the minute, also across separators and quoted text
      {"hh:mm", friday, "07:04"},
      {"h.m", evening, "18.5"},
      {"hh 'h' mm", friday, "07 h 04"},
      {"mm hh", friday, "02 07"},
      {"hh d mm", friday, "07 1 02"},
      // the 12-hour clock
      {"hh:nn am/pm", friday, "07:04 am"},
      {"hh:nn AM/PM", evening, "06:05 PM"},
      {"h a/p", evening, "6 p"},
      {"h A/P", friday, "7 A"},
      {"h ampm", evening, "6 PM"},
      {"h:nn am/pm", At(2002, 1, 1, 12, 0), "12:00 pm"},
      {"h:nn am/pm", At(2002, 1, 1, 0, 30), "12:30 am"},
      {"hh:nn", At(2002, 1, 1, 0, 30), "00:30"},
      // the locale's formats
      {"c", friday, "01/02/2002 07:04:03"},
      {"c", At(2002, 2, 1), "01/02/2002"},
      {"ddddd", evening, "31/12/2002"},
      {"dddddd", friday, "1 February 2002"},
      {"t", evening, "18:05"},
      {"tt", evening, "18:05:09"},
      // literals
      {"'Day' d", friday, "Day 1"},
      {"\"dd\" dd", friday, "dd 01"},
      {"'unterminated", friday, "unterminated"},
      {"dd.mm.yyyy, x#q", friday, "01.02.2002, x#q"},
      {"", friday, ""},
      // before day 0 the fraction is still the time of day
      {"dd/mm/yyyy hh:nn", At(1899, 12, 29) - 0.25, "29/12/1899 06:00"},
      {"dd/mm/yyyy", At(1, 1, 1), "01/01/0001"},
      {"dd/mm/yyyy hh:nn:ss.zzz", At(9999, 12, 31, 23, 59, 59, 999), "31/12/9999 23:59:59.999"},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::FormatDateTime(c.pattern, c.value), c.expected) << c.pattern;
}

TEST_F(DateTimeText, PatternsFollowTheLocale) {
  // In a pattern, / and : write the locale's separators. c is shortDateFormat followed by
  // longTimeFormat, whose ampm takes timePMString.
  rtl::Settings().dateSeparator = '-';
  rtl::Settings().timeSeparator = '.';
  rtl::Settings().shortDateFormat = "yyyy/mm/dd";
  rtl::Settings().longTimeFormat = "h:nn:ss ampm";
  rtl::Settings().timePMString = "pm";
  // longMonthNames counts from 0, so index 1 is February.
  rtl::Settings().longMonthNames[1] = rtl::T("กุมภาพันธ์");
  const rtl::TDateTime value = At(2002, 2, 1, 19, 4, 3);
  EXPECT_EQ(rtl::FormatDateTime("dd/mm hh:nn", value), "01-02 19.04");
  EXPECT_EQ(rtl::FormatDateTime("c", value), "2002-02-01 7.04.03 pm");
  // Thai text in a pattern and in the names is written as it stands.
  EXPECT_EQ(rtl::FormatDateTime(rtl::T("วันที่ d mmmm"), value), rtl::T("วันที่ 1 กุมภาพันธ์"));
  // A locale format that names itself does not run away.
  rtl::Settings().shortDateFormat = "c dd";
  // shortDateFormat now names c, which would expand back into shortDateFormat. The check asks only
  // that the expansion stops and the trailing dd still writes 01.
  const rtl::AnsiString selfNamed = rtl::FormatDateTime("ddddd", value);
  EXPECT_EQ(selfNamed.substr(selfNamed.size() - 3), " 01");
}

TEST_F(DateTimeText, ValuesOutsideTheCalendarAreRefused) {
  // EncodeDate(1,1,1) is -693593 and 31/12/9999 is 2958465, so -693594 and 2958466 lie one day
  // outside. NaN, infinity and 1e300 are refused the same way.
  for (double v : {-693594.0, 2958466.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
    EXPECT_THROW(rtl::FormatDateTime("dd/mm/yyyy", v), rtl::EConvertError) << v;
  }
}

// 12:00 AM reads as midnight and 12:00 PM as noon, and a time alone gives only its fraction of day
// 0. The refused texts include an hour without minutes, hour 0 with AM or 13 with PM, and seconds'
// fractions that are empty, longer than three digits or placed after the minutes. A time before
// the date and a year after a space are refused as well.
TEST_F(DateTimeText, TextsGiveADateWithAnOptionalTimeOrATimeAlone) {
  struct Case {
    const char* text;
    rtl::TDateTime expected;
  } cases[] = {
      {"31/12/2002", At(2002, 12, 31)},
      {"31/12/2002 18:30", At(2002, 12, 31, 18, 30)},
      {" 31/12/2002   18:30:15 ", At(2002, 12, 31, 18, 30, 15)},
      {"1/2/02 7:04:03.005", At(2002, 2, 1, 7, 4, 3, 5)},
      {"31/12/2002 6:30:15 PM", At(2002, 12, 31, 18, 30, 15)},
      {"31/12/2002 6:30pm", At(2002, 12, 31, 18, 30)},
      {"31/12/2002 12:00 AM", At(2002, 12, 31)},
      {"31/12/2002 12:00 PM", At(2002, 12, 31, 12, 0)},
      {"18:30:15.250", rtl::EncodeTime(18, 30, 15, 250)},
      {"3 pm", rtl::EncodeTime(15, 0, 0, 0)},
      {"0:00", 0},
      {"29/12/1899 06:00", -1.25},
  };
  for (const auto& c : cases) {
    // Preset to a value no case expects, so a success that leaves v unwritten fails.
    rtl::TDateTime v = -9;
    ASSERT_TRUE(rtl::TryStrToDateTime(c.text, v)) << c.text;
    EXPECT_NEAR(v, c.expected, 1e-9) << c.text;
    EXPECT_NEAR(rtl::StrToDateTime(c.text), c.expected, 1e-9) << c.text;
  }
  for (const char* bad : {"", "abc", "18", "31/12/2002 18", "31/12/2002 25:00", "31/12/2002 12:60", "12:00:60",
                          "31/12/2002 18:30 XM", "31/12/2002 13:00 PM", "0:30 AM", "31/12/2002 18:30:15.",
                          "31/12/2002 18:30:15.1234", "31/12/2002 18:30.5", "31/02/2002 10:00", "31/12 2002",
                          "18:30 31/12/2002", "123:00"}) {
    rtl::TDateTime v = 7;
    EXPECT_FALSE(rtl::TryStrToDateTime(bad, v)) << bad;
    // A refused text leaves the output as it was.
    EXPECT_EQ(v, 7) << bad;
  }
  EXPECT_EQ(MessageOf<rtl::EConvertError>([] { rtl::StrToDateTime("31/12/2002 25:00"); }),
            "'31/12/2002 25:00' is not a valid date and time");
  // A date without its time is still no plain date.
  rtl::TDateTime v;
  EXPECT_FALSE(rtl::TryStrToDate("31/12/2002 18:30", v));
}

TEST_F(DateTimeText, WrittenTextsReadBack) {
  // Month-first dates with '-', '.' and ','. The first value is written as 12-31-2002 18.30.15,250
  // and must read back by the same settings; the comma in the pattern is a literal that matches
  // decimalSeparator.
  rtl::Settings().shortDateFormat = "m/d/yyyy";
  rtl::Settings().dateSeparator = '-';
  rtl::Settings().timeSeparator = '.';
  rtl::Settings().decimalSeparator = ',';
  for (rtl::TDateTime v : {At(2002, 12, 31, 18, 30, 15, 250), At(1999, 1, 2, 0, 0, 1, 1), At(2024, 2, 29, 23, 59, 59, 999)}) {
    const rtl::AnsiString text = rtl::FormatDateTime("m/d/yyyy hh:nn:ss,zzz", v);
    EXPECT_NEAR(rtl::StrToDateTime(text), v, 1e-9) << text;
    const rtl::AnsiString twelve = rtl::FormatDateTime("m/d/yyyy h:nn:ss,zzz am/pm", v);
    EXPECT_NEAR(rtl::StrToDateTime(twelve), v, 1e-9) << twelve;
  }
}

TEST_F(DateTimeText, TheClockCanBeHeldStill) {
  g_fixedNow = At(2031, 5, 17, 9, 45);
  rtl::SetClockSource(&FixedNow);
  EXPECT_EQ(rtl::Now(), g_fixedNow);
  EXPECT_EQ(rtl::Date(), At(2031, 5, 17));
  EXPECT_EQ(rtl::DayOfWeek(rtl::Date()), 7);  // a Saturday
  // A date without a year takes the clock's year.
  EXPECT_EQ(rtl::StrToDate("02/01"), At(2031, 1, 2));
  // FixedNow reads the global on each call, so the new year takes effect at once.
  g_fixedNow = At(1999, 12, 31, 23, 59);
  EXPECT_EQ(rtl::StrToDateTime("02/01 10:00"), At(1999, 1, 2, 10, 0));
  rtl::SetClockSource(nullptr);
  // With the source cleared, Date follows the system clock again, checked only as later than 2020.
  EXPECT_GT(rtl::Date(), At(2020, 1, 1));
}

}  // namespace
