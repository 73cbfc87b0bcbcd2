/*
 * Formats a TDateTime by a pattern of letters, decoding the date and time once and appending each
 * piece to one string. The pattern is walked left to right: quoted text is copied, / and : become
 * the locale's separators, and each run of one letter, in either case, picks a field. Locale
 * formats named by c, ddddd, dddddd, t and tt are written recursively, with a depth limit. Whether
 * h is 12-hour is decided for the whole pattern before anything is written.
 */
#include "platform/rtl/DateTimeFormat.h"

#include <cmath>

#include "platform/rtl/Digits.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

namespace rtl {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view word) {
  // AT must not pass the end of S, because the unsigned subtraction is taken first.
  return s.size() - at >= word.size() && SameText(s.substr(at, word.size()), word);
}

// Whether the pattern asks for the 12-hour clock (am/pm, a/p or ampm outside quoted text).
bool UsesTwelveHours(std::string_view pattern) {
  char quote = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // An unclosed quote hides the rest of the pattern, matching how Write copies it as literal
    // text.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (Upper(c) == 'A' && (StartsWithNoCase(pattern, i, "am/pm") || StartsWithNoCase(pattern, i, "a/p") ||
                                   StartsWithNoCase(pattern, i, "ampm"))) {
      return true;
    }
  }
  return false;
}

class Writer {
 public:
  explicit Writer(TDateTime value)
      : value_(value), date_(DecodeDate(value)), time_(DecodeTime(value)), settings_(Settings()) {}

  // Depth stops a locale format that names itself (a short date format holding c).
  void Write(std::string_view pattern, int depth) {
    // Beyond depth 2 a nested format writes nothing, so a short date format containing c stops
    // after three levels.
    if (depth > 2) return;
    const bool twelve = UsesTwelveHours(pattern);
    char lastLetter = 0;
    std::size_t i = 0;
    while (i < pattern.size()) {
      const char c = pattern[i];
      const char u = Upper(c);
      if (c == '\'' || c == '"') {
        const auto end = pattern.find(c, i + 1);
        // An unclosed quote copies everything up to the end of the pattern.
        out_ += pattern.substr(i + 1, (end == std::string_view::npos ? pattern.size() : end) - i - 1);
        i = end == std::string_view::npos ? pattern.size() : end + 1;
        continue;
      }
      if (u == 'A') {
        if (WriteHalfDay(pattern, i)) {
          lastLetter = 'A';
          continue;
        }
        out_ += c;
        ++i;
        // A lone a that starts no half-day marker still counts as the last letter, so it breaks an
        // h-then-m pairing.
        lastLetter = 'A';
        continue;
      }
      if (u < 'A' || u > 'Z') {
        if (c == '/') out_ += settings_.dateSeparator;
        else if (c == ':') out_ += settings_.timeSeparator;
        else out_ += c;
        ++i;
        continue;
      }
      // A run is one letter repeated in any case, so "dD" is a run of two.
      std::size_t run = 1;
      while (i + run < pattern.size() && Upper(pattern[i + run]) == u) ++run;
      const int n = static_cast<int>(run);
      // Only the letter just before counts, and non-letters do not reset it. So "hh:mm" writes
      // minutes, while "hh d mm" writes the month.
      const char letter = u == 'M' && lastLetter == 'H' ? 'N' : u;
      switch (letter) {
        case 'C':
          // c consumes one letter per run, so "cc" writes the whole date-time twice.
          run = 1;
          Write(settings_.shortDateFormat, depth + 1);
          // The time follows only when the value is not exactly midnight, down to the millisecond.
          if (time_.hour || time_.minute || time_.second || time_.millisecond) {
            out_ += ' ';
            Write(settings_.longTimeFormat, depth + 1);
          }
          break;
        case 'D':
          if (n == 1 || n == 2) AppendZeroPadded(out_, date_.day, n);
          else if (n == 3) out_ += settings_.shortDayNames[static_cast<std::size_t>(DayOfWeek(value_) - 1)];
          else if (n == 4) out_ += settings_.longDayNames[static_cast<std::size_t>(DayOfWeek(value_) - 1)];
          else if (n == 5) Write(settings_.shortDateFormat, depth + 1);
          else Write(settings_.longDateFormat, depth + 1);
          break;
        case 'M':
          if (n <= 2) AppendZeroPadded(out_, date_.month, n);
          else if (n == 3) out_ += settings_.shortMonthNames[static_cast<std::size_t>(date_.month - 1)];
          else out_ += settings_.longMonthNames[static_cast<std::size_t>(date_.month - 1)];
          break;
        case 'Y':
          // For the year 2024, y or yy gives "24", and yyy or yyyy gives "2024".
          AppendZeroPadded(out_, n <= 2 ? date_.year % 100 : date_.year, n <= 2 ? 2 : 4);
          break;
        case 'H': {
          int h = time_.hour;
          // For example, hour 0 gives 12 and hour 13 gives 1.
          if (twelve) h = h % 12 == 0 ? 12 : h % 12;
          AppendZeroPadded(out_, h, n >= 2 ? 2 : 1);
          break;
        }
        case 'N':
          AppendZeroPadded(out_, time_.minute, n >= 2 ? 2 : 1);
          break;
        case 'S':
          AppendZeroPadded(out_, time_.second, n >= 2 ? 2 : 1);
          break;
        case 'Z':
          // Any run of two or more writes three digits.
          AppendZeroPadded(out_, time_.millisecond, n >= 2 ? 3 : 1);
          break;
        case 'T':
          Write(n == 1 ? settings_.shortTimeFormat : settings_.longTimeFormat, depth + 1);
          break;
        default:
          // A letter with no meaning is copied as written, the whole run.
          out_ += pattern.substr(i, run);
          break;
      }
      lastLetter = u;
      i += run;
    }
  }

  AnsiString Result() { return std::move(out_); }

 private:
  // am/pm, a/p and ampm at I; false when the a starts none of them.
  bool WriteHalfDay(std::string_view pattern, std::size_t& i) {
    const bool pm = time_.hour >= 12;
    if (StartsWithNoCase(pattern, i, "am/pm")) {
      // The first letter's case decides the output: "AM/PM" writes PM, while "am/pm" writes pm.
      const bool lower = pattern[i] == 'a';
      out_ += pm ? (lower ? "pm" : "PM") : (lower ? "am" : "AM");
      i += 5;
      return true;
    }
    if (StartsWithNoCase(pattern, i, "a/p")) {
      const bool lower = pattern[i] == 'a';
      out_ += pm ? (lower ? 'p' : 'P') : (lower ? 'a' : 'A');
      i += 3;
      return true;
    }
    if (StartsWithNoCase(pattern, i, "ampm")) {
      out_ += pm ? settings_.timePMString : settings_.timeAMString;
      i += 4;
      return true;
    }
    return false;
  }

  TDateTime value_;
  DateParts date_;
  TimeParts time_;
  const FormatSettings& settings_;
  AnsiString out_;
};

}  // namespace

AnsiString FormatDateTime(std::string_view pattern, TDateTime value) {
  // 1 January 0001 to the last moment of 31 December 9999.
  if (!(value >= -693593.0 && value < 2958466.0)) throw EConvertError("Invalid argument to date encode");
  Writer w(value);
  w.Write(pattern, 0);
  return w.Result();
}

}  // namespace rtl
