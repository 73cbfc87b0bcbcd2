#pragma once
// Decimal digits: whether a byte is one, the small powers of ten, numbers written with zeros in front.
#include <cstdint>
#include <string>

namespace rtl {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 10^0 to 10^4: the scale of the currency type and its parts.
inline constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000};

// V in decimal digits, at least WIDTH characters with its sign, zeros in front (as "%0*d").
inline void AppendZeroPadded(std::string& out, int v, int width) {
  char digits[16];
  const bool negative = v < 0;
  unsigned magnitude = negative ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) out += '-';
  for (int k = n + (negative ? 1 : 0); k < width; ++k) out += '0';
  while (n > 0) out += digits[--n];
}

}  // namespace rtl
