/*
 * Converts numbers to and from the byte keys of numeric index entries. NumericKey formats a double
 * with snprintf at the key's width and decimals, then rewrites its characters so that byte order
 * matches numeric order. NumericKeyValue maps those bytes back to plain digits and parses them
 * with from_chars.
 */
#include "platform/xbase/engine/NtxKey.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace xbase {

std::string NumericKey(double value, unsigned length, unsigned decimals) {
  if (length == 0) return {};
  char text[512];
  const int n = std::isfinite(value) ? std::snprintf(text, sizeof text, "%*.*f", static_cast<int>(length),
                                                     static_cast<int>(decimals), value)
                                     : -1;
  const bool negative = std::signbit(value) && value != 0;
  // Any key that cannot be formatted to the exact width takes the fallback. That covers NaN, an
  // infinity, and any number whose text is longer than length. For example, 1234.5 with length 5
  // and decimals 1 prints "1234.5", six bytes, and so gives five 0xFF bytes.
  if (n < 0 || static_cast<unsigned>(n) > length) return std::string(length, negative ? '\0' : '\xFF');
  std::string key(text, static_cast<std::size_t>(n));
  bool isNegative = false;
  for (char& c : key) {
    if (c == ' ') c = '0';
    else if (c == '-') { c = '0'; isNegative = true; }
  }
  // "-0.00": a value that rounds to zero sorts as zero.
  if (isNegative && key.find_first_of("123456789") == std::string::npos) isNegative = false;
  // Worked example with length 5 and decimals 1: -3.2 prints " -3.2". The blank and the minus both
  // become '0', giving "003.2". Each digit is then complemented, and the '.' is left as it is,
  // giving ",,).*".
  if (isNegative)
    for (char& c : key)
      if (c >= '0' && c <= '9') c = static_cast<char>(0x2C - (c - '0'));
  return key;
}

bool NumericKeyValue(std::string_view key, double& value) {
  if (key.empty()) return false;
  // A leading ',' is the complemented '0' that took the minus sign's place, so it marks a negative
  // key. The bytes '#' to ',' are the complements of the digits 9 to 0.
  const bool negative = key[0] == ',';
  std::string text;
  for (char c : key) {
    if (c == '.') text += c;
    else if (!negative && c >= '0' && c <= '9') text += c;
    else if (negative && c >= '#' && c <= ',') text += static_cast<char>('0' + (0x2C - c));
    else return false;
  }
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  value = negative ? -v : v;
  return true;
}

}  // namespace xbase
