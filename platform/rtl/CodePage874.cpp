#include "platform/rtl/CodePage874.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace rtl {

namespace {

constexpr char32_t kUndefinedBase = 0xF700;

constexpr std::array<char32_t, 256> BuildTable() {
  std::array<char32_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) t[b] = kUndefinedBase + b;
  for (unsigned b = 0; b < 0x80; ++b) t[b] = b;
  t[0x80] = 0x20AC;
  t[0x85] = 0x2026;
  t[0x91] = 0x2018;
  t[0x92] = 0x2019;
  t[0x93] = 0x201C;
  t[0x94] = 0x201D;
  t[0x95] = 0x2022;
  t[0x96] = 0x2013;
  t[0x97] = 0x2014;
  t[0xA0] = 0x00A0;
  for (unsigned b = 0xA1; b <= 0xDA; ++b) t[b] = 0x0E01 + (b - 0xA1);
  for (unsigned b = 0xDF; b <= 0xFB; ++b) t[b] = 0x0E3F + (b - 0xDF);
  return t;
}

constexpr std::array<char32_t, 256> kTable = BuildTable();

// The bytes 0x80-0xFF by their code points, in code point order, for the way back.
struct ByteOfCodePoint {
  char32_t codePoint;
  unsigned char byte;
};

constexpr std::array<ByteOfCodePoint, 128> BuildReverseTable() {
  std::array<ByteOfCodePoint, 128> r{};
  for (unsigned b = 0x80; b < 256; ++b) r[b - 0x80] = {kTable[b], static_cast<unsigned char>(b)};
  for (std::size_t i = 1; i < r.size(); ++i)
    for (std::size_t j = i; j > 0 && r[j - 1].codePoint > r[j].codePoint; --j) {
      const ByteOfCodePoint t = r[j];
      r[j] = r[j - 1];
      r[j - 1] = t;
    }
  return r;
}

constexpr std::array<ByteOfCodePoint, 128> kReverseTable = BuildReverseTable();

// The 874 byte of a code point from U+0080 on, '?' when the code page has none.
char ByteOf(char32_t cp) {
  const auto it = std::lower_bound(kReverseTable.begin(), kReverseTable.end(), cp,
                                   [](const ByteOfCodePoint& e, char32_t v) { return e.codePoint < v; });
  return it != kReverseTable.end() && it->codePoint == cp ? static_cast<char>(it->byte) : '?';
}

// Decodes one code point at s[i]; advances i. Malformed input (a stray or missing continuation
// byte, an overlong form, a surrogate, a value above U+10FFFF) gives U+FFFD for the longest
// beginning of a sequence that could still have been well-formed, as Unicode recommends.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp;
  // The second byte's range shuts out the overlong forms, the surrogates and what lies above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return 0xFFFD;
    const auto next = static_cast<unsigned char>(s[i]);
    if (next < low || next > high) return 0xFFFD;
    low = 0x80;
    high = 0xBF;
    cp = (cp << 6) | (next & 0x3F);
    ++i;
  }
  return cp;
}

// The UTF-8 bytes of each 874 byte: its length, then up to three bytes.
struct Utf8Of874 {
  unsigned char length;
  char bytes[3];
};

constexpr std::array<Utf8Of874, 256> BuildUtf8Table() {
  std::array<Utf8Of874, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    const char32_t cp = kTable[b];
    if (cp < 0x80) {
      t[b] = {1, {static_cast<char>(cp), 0, 0}};
    } else if (cp < 0x800) {
      t[b] = {2, {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0}};
    } else {
      t[b] = {3, {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                  static_cast<char>(0x80 | (cp & 0x3F))}};
    }
  }
  return t;
}

constexpr std::array<Utf8Of874, 256> kUtf8Table = BuildUtf8Table();

}  // namespace

bool IsAscii(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ULL) return false;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

char32_t CodePointOf874(unsigned char byte) { return kTable[byte]; }

void ToUtf8Into(std::string_view text874, std::string& out) {
  if (IsAscii(text874)) {
    out.assign(text874);
    return;
  }
  std::size_t length = 0;
  for (char c : text874) length += kUtf8Table[static_cast<unsigned char>(c)].length;
  // Each byte writes its three table bytes and moves on by its length; the two spare bytes
  // at the end take what the last one writes past it.
  out.resize(length + 2);
  char* at = out.data();
  for (char c : text874) {
    const Utf8Of874& u = kUtf8Table[static_cast<unsigned char>(c)];
    std::memcpy(at, u.bytes, 3);
    at += u.length;
  }
  out.resize(length);
}

std::string ToUtf8(std::string_view text874) {
  std::string out;
  ToUtf8Into(text874, out);
  return out;
}

std::string FromUtf8(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    out += ByteOf(cp);
  }
  return out;
}

}  // namespace rtl
