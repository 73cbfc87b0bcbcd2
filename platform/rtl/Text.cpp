/*
 * Gives case, trimming, substring and search helpers for 8-bit texts, plus a display of control
 * bytes in hexadecimal. Case folding touches only the ASCII letters, so bytes of 128 and above
 * pass through unchanged.
 */
#include "platform/rtl/Text.h"

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/TextWords.h"

namespace rtl {

namespace {
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
// The cast to unsigned means bytes of 128 and above are kept by the trims.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

AnsiString UpperCase(std::string_view s) {
  AnsiString r(s);
  for (char& c : r) c = UpperChar(c);
  return r;
}

AnsiString LowerCase(std::string_view s) {
  AnsiString r(s);
  for (char& c : r) c = LowerChar(c);
  return r;
}

// Compares the upper-cased bytes as unsigned values up to the shorter length, and then the shorter
// text sorts first. "abc" against "ABD" gives -1 at 'C' < 'D', and "ab" against "AB" gives 0.
int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    const auto ca = static_cast<unsigned char>(UpperChar(a[i]));
    const auto cb = static_cast<unsigned char>(UpperChar(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Works eight bytes per step. The last step loads only the remaining bytes, zero-padded in both
  // words, and identical words skip the case folding.
  for (std::size_t i = 0; i < a.size(); i += 8) {
    const std::size_t n = a.size() - i < 8 ? a.size() - i : 8;
    const std::uint64_t x = detail::LoadUpTo8(a.data() + i, n), y = detail::LoadUpTo8(b.data() + i, n);
    if (x != y && detail::UpperWord(x) != detail::UpperWord(y)) return false;
  }
  return true;
}

AnsiString TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsTrimmed(s[i])) ++i;
  return AnsiString(s.substr(i));
}

AnsiString TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsTrimmed(s[n - 1])) --n;
  return AnsiString(s.substr(0, n));
}

AnsiString Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

AnsiString Copy(std::string_view s, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0 || static_cast<std::size_t>(index) > s.size()) return {};
  // Copy("Hello", 2, 3) starts at offset 1 and gives "ell"; substr clips a count that runs past
  // the end.
  return AnsiString(s.substr(static_cast<std::size_t>(index) - 1, static_cast<std::size_t>(count)));
}

int Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  const auto p = s.find(sub);
  // Pos("lo", "Hello") finds offset 3 and answers 4.
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

AnsiString IntToStr(std::int64_t value) { return std::to_string(value); }

AnsiString VisibleText(std::string_view s) {
  static const char kHex[] = "0123456789ABCDEF";
  AnsiString out;
  out.reserve(s.size());
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    // A byte 1 becomes the four characters \x01.
    if (b < 32 || b == 127) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

AnsiString T(std::string_view utf8) { return FromUtf8(utf8); }

}  // namespace rtl
