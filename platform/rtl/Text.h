#pragma once
// 8-bit texts in Thai code page 874, with the string helpers the programs use.
#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

// Every text inside the system: bytes in code page 874, never UTF-8.
using AnsiString = std::string;

// Letters a to z become A to Z; every other byte, Thai letters included, is kept.
AnsiString UpperCase(std::string_view s);
AnsiString LowerCase(std::string_view s);

// Case-insensitive comparison over a to z only; true when equal.
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);

// Remove characters with code 32 or less (blanks and control characters).
AnsiString Trim(std::string_view s);
AnsiString TrimLeft(std::string_view s);
AnsiString TrimRight(std::string_view s);

// 1-based substring: characters Index .. Index+Count-1, clipped to the text.
// An index below 1 counts as 1; past the end, or a count of 0 or less, gives "".
AnsiString Copy(std::string_view s, int index, int count);

// 1-based position of the first occurrence of Sub in S; 0 when absent or Sub is empty.
int Pos(std::string_view sub, std::string_view s);

AnsiString IntToStr(std::int64_t value);

// The text with its control bytes (below 32, and 127) written as \xHH, so that a message
// quoting a value shows all of it, a NUL included.
AnsiString VisibleText(std::string_view s);

// Convert a UTF-8 literal of the source code into an 874 text, once.
AnsiString T(std::string_view utf8);

}  // namespace rtl
