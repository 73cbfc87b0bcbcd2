#include "platform/rtl/CodePage874.h"

#include <array>
#include <unordered_map>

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

const std::unordered_map<char32_t, unsigned char>& ReverseTable() {
  static const auto* reverse = [] {
    auto* m = new std::unordered_map<char32_t, unsigned char>();
    for (unsigned b = 0x80; b < 256; ++b) (*m)[kTable[b]] = static_cast<unsigned char>(b);
    return m;
  }();
  return *reverse;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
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

// Plain ASCII reads the same in both encodings.
bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

char32_t CodePointOf874(unsigned char byte) { return kTable[byte]; }

std::string ToUtf8(std::string_view text874) {
  if (IsAscii(text874)) return std::string(text874);
  std::string out;
  out.reserve(text874.size() * 3);
  for (char c : text874) AppendUtf8(out, kTable[static_cast<unsigned char>(c)]);
  return out;
}

std::string FromUtf8(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  const auto& reverse = ReverseTable();
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto it = reverse.find(cp);
    out += it == reverse.end() ? '?' : static_cast<char>(it->second);
  }
  return out;
}

}  // namespace rtl
