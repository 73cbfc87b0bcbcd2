#pragma once
// Date-times as days from 30 December 1899; the fraction is the time of day.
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

// The clock Now and Date read: the system's local time, or a clock of the caller's (tests hold
// the time still with one); null gives the system's clock back.
using ClockSource = TDateTime (*)();
void SetClockSource(ClockSource source);

}  // namespace rtl
