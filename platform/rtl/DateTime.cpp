/*
 * Converts between calendar dates, times of day and the day count held in a TDateTime, and reads
 * the current local time. EncodeDate counts days with a 400-year-era formula, and DecodeDate goes
 * back through std::chrono calendar types from the same epoch. The time of day is the fraction of
 * a day, worked in milliseconds. Now reads the caller's clock when SetClockSource has set one;
 * otherwise it reads the system clock, and each thread caches the local date once per second.
 */
#include "platform/rtl/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/rtl/Exceptions.h"

namespace rtl {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// Day 0 of the count.
constexpr sys_days kEpoch{year_month_day(std::chrono::year(1899), std::chrono::month(12), std::chrono::day(30))};

constexpr double kMsPerDay = 86400000.0;

ClockSource g_clock = nullptr;

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

TDateTime EncodeDate(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) throw EConvertError("Invalid argument to date encode");
  // Days from 1 March of year 0 in the proleptic Gregorian calendar, counted in eras of 400 years.
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;  // years 1 to 9999: never negative
  const int yearOfEra = y - era * 400;
  // Months are counted from March, so February's leap day ends the year. For 1 January 1900: y is
  // 1899, era 4, yearOfEra 299, dayOfYear 306 and dayOfEra 109513, so 584388 + 109513 - 693899 =
  // 2.
  const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  constexpr int kEpochFromMarch0 = 693899;  // 30 December 1899
  return static_cast<double>(era * 146097 + dayOfEra - kEpochFromMarch0);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    throw EConvertError("Invalid argument to time encode");
  // For example, 12:00:00.000 is 43200000 ms, which is 0.5 of a day.
  return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / kMsPerDay;
}

DateParts DecodeDate(TDateTime value) {
  // The whole part is truncated toward zero before it is counted from the epoch.
  const year_month_day date(kEpoch + days(static_cast<long long>(std::trunc(value))));
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

TimeParts DecodeTime(TDateTime value) {
  // Only the fraction's magnitude counts, so -1.25 and 1.25 both read as 06:00.
  double frac = std::fabs(value - std::trunc(value));
  long long ms = std::llround(frac * kMsPerDay);
  // Rounding to milliseconds can reach a whole day for a fraction just under 1; it is held at
  // 23:59:59.999 instead of wrapping to 00:00.
  if (ms >= 86400000LL) ms = 86399999LL;
  TimeParts t;
  t.millisecond = static_cast<int>(ms % 1000);
  ms /= 1000;
  t.second = static_cast<int>(ms % 60);
  ms /= 60;
  t.minute = static_cast<int>(ms % 60);
  t.hour = static_cast<int>(ms / 60);
  return t;
}

TDateTime Date() { return std::trunc(Now()); }

void SetClockSource(ClockSource source) { g_clock = source; }

int DayOfWeek(TDateTime value) {
  // Day 0, 30 December 1899, was a Saturday.
  const long long days = static_cast<long long>(std::trunc(value));
  // Sunday is 1 and Saturday is 7, so day 0 gives (6 % 7 + 7) % 7 + 1 = 7. The extra + 7 keeps
  // days before the epoch in range: day -1 gives 6, a Friday.
  return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

TDateTime Now() {
  if (g_clock) return g_clock();
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  // The local time of the last second asked for: the time zone is consulted once a second.
  thread_local std::time_t lastSecs = -1;
  thread_local std::tm local{};
  thread_local TDateTime localDate = 0;
  if (secs != lastSecs) {
    // The cache is cleared before converting, so that if EncodeDate throws, the next call on this
    // thread does not take the half-updated date as valid.
    lastSecs = -1;
    localtime_r(&secs, &local);
    localDate = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    lastSecs = secs;
  }
  // The milliseconds within the second come from the same time point that gave secs.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return localDate + EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
}

}  // namespace rtl
