#pragma once
// Texts read eight bytes at a time: the loads and the letter case of whole words, for the
// comparisons of names that do not look at their bytes one by one.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rtl::detail {

// N bytes (up to 8) at P as one little-endian word, zeros after them; loads that overlap
// instead of a byte loop.
inline std::uint64_t LoadUpTo8(const char* p, std::size_t n) {
  auto load = [](const char* at, auto word) {
    std::memcpy(&word, at, sizeof word);
    return static_cast<std::uint64_t>(word);
  };
  if (n >= 4) {
    if (n >= 8) return load(p, std::uint64_t{});
    return load(p, std::uint32_t{}) | load(p + n - 4, std::uint32_t{}) << (8 * (n - 4));
  }
  if (n == 0) return 0;
  const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i); };
  return byte(0) | byte(n / 2) | byte(n - 1);
}

// The letters a to z of eight bytes made capitals, all at once; other bytes are kept.
inline std::uint64_t UpperWord(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  const std::uint64_t low7 = w & ~kHigh;
  const std::uint64_t fromA = low7 + kOnes * (0x80 - 'a');      // high bit: at least 'a'
  const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);  // high bit: past 'z'
  const std::uint64_t letter = fromA & ~pastZ & ~w & kHigh;
  return w - (letter >> 2);
}

}  // namespace rtl::detail
