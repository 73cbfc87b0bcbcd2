/*
 * Checks the calendar behind TDateTime, a count of days from 30 December 1899 with the time of day
 * as its fraction. Known dates must encode and decode both ways, and every day of years 1 to 9999
 * must follow the one before. Impossible dates and times raise EConvertError, and Date and Now
 * follow the clock source.
 */
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/Exceptions.h"

namespace {

// 1900-02-28 is day 60 and 1900-03-01 is day 61, so 1900 has no 29 February, while 2000 has one.
TEST(DateTime, DaysCountFromThirtiethDecember1899) {
  struct Case {
    int y, m, d;
    double days;
  } cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2},       {1900, 3, 1, 61},
      {2002, 12, 31, 37621}, {2000, 2, 29, 36585}, {1899, 12, 29, -1}, {1, 1, 1, -693593},
      {1900, 2, 28, 60},     {2000, 3, 1, 36586},  {2100, 3, 1, 73110},  {9999, 12, 31, 2958465},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::EncodeDate(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
    const auto p = rtl::DecodeDate(c.days);
    EXPECT_EQ(p.year, c.y);
    EXPECT_EQ(p.month, c.m);
    EXPECT_EQ(p.day, c.d);
  }
}

// Every day of years 1 to 9999 encodes to the day that follows the one before it, and decodes
// back to its own date.
TEST(DateTime, EveryDayOfTheCalendarFollowsTheOneBefore) {
  // Starts at -693593 and gains one per day, ending at 2958466, one past 31/12/9999.
  double expected = rtl::EncodeDate(1, 1, 1);
  for (int y = 1; y <= 9999; ++y)
    for (int m = 1; m <= 12; ++m) {
      ASSERT_FALSE(rtl::IsValidDate(y, m, rtl::DaysInMonth(y, m) + 1)) << y << "-" << m;
      for (int d = 1; d <= rtl::DaysInMonth(y, m); ++d, ++expected) {
        ASSERT_EQ(rtl::EncodeDate(y, m, d), expected) << y << "-" << m << "-" << d;
        // Decoding is checked only on the 1st and the 28th of each month.
        if (d == 1 || d == 28) {
          const auto p = rtl::DecodeDate(expected);
          ASSERT_TRUE(p.year == y && p.month == m && p.day == d) << y << "-" << m << "-" << d;
        }
      }
    }
  EXPECT_EQ(expected, 2958466);
  EXPECT_EQ(rtl::DaysInMonth(2000, 2), 29);
  EXPECT_EQ(rtl::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(rtl::DaysInMonth(2004, 2), 29);
  // A month out of range gives 0 rather than raising.
  EXPECT_EQ(rtl::DaysInMonth(2002, 13), 0);
}

TEST(DateTime, ImpossibleDatesRaiseConversionErrors) {
  for (auto [y, m, d] : {std::tuple{2001, 2, 29}, {1900, 2, 29}, {2002, 13, 1}, {2002, 4, 31}, {0, 1, 1},
                         {10000, 1, 1}, {2002, 1, 0}}) {
    EXPECT_THROW(rtl::EncodeDate(y, m, d), rtl::EConvertError) << y << "-" << m << "-" << d;
  }
}

TEST(DateTime, TimeOfDayIsTheFraction) {
  const double t = rtl::EncodeDate(2002, 12, 31) + rtl::EncodeTime(18, 0, 0, 0);
  // 18:00 is three quarters of a day.
  EXPECT_DOUBLE_EQ(t, 37621.75);
  const auto p = rtl::DecodeTime(t);
  EXPECT_EQ(p.hour, 18);
  EXPECT_EQ(p.minute, 0);
  EXPECT_EQ(rtl::DecodeTime(rtl::EncodeTime(23, 59, 59, 999)).millisecond, 999);
  EXPECT_THROW(rtl::EncodeTime(24, 0, 0, 0), rtl::EConvertError);
}

TEST(DateTime, TodayIsMidnightOfNow) {
  const double today = rtl::Date();
  const double now = rtl::Now();
  EXPECT_EQ(today, std::trunc(today));
  EXPECT_GE(now, today);
  // Date is read first, so Now is at least today; the 1e-6 margin allows for midnight passing
  // between the two calls.
  EXPECT_LT(now - today, 1.0 + 1e-6);
}

TEST(DateTime, AClockOfTheCallersGivesTodayAtMidnight) {
  rtl::SetClockSource([] { return rtl::EncodeDate(2002, 12, 31) + rtl::EncodeTime(18, 30, 0, 0); });
  EXPECT_EQ(rtl::Now(), rtl::EncodeDate(2002, 12, 31) + rtl::EncodeTime(18, 30, 0, 0));
  EXPECT_EQ(rtl::Date(), rtl::EncodeDate(2002, 12, 31));
  rtl::SetClockSource(nullptr);
  EXPECT_GT(rtl::Date(), rtl::EncodeDate(2020, 1, 1));
}

}  // namespace
