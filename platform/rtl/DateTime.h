#pragma once
// Date-times as days from 30 December 1899; the fraction is the time of day.
#include <functional>

namespace rtl {

using TDateTime = double;

struct DateParts {
  int year = 0, month = 0, day = 0;
};
struct TimeParts {
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);

// EConvertError "Invalid argument to date encode" for an impossible date (years 1 to 9999).
TDateTime EncodeDate(int year, int month, int day);
// EConvertError "Invalid argument to time encode" for an impossible time.
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);

DateParts DecodeDate(TDateTime value);
TimeParts DecodeTime(TDateTime value);

// The current date at 00:00, and the current date and time (local time).
TDateTime Date();
TDateTime Now();

// Tests can fix the clock: while a hook is set, Now() is its value. nullptr gives the real clock back.
void SetClockForTesting(std::function<TDateTime()> now);

}  // namespace rtl
