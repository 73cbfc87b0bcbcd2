#include "platform/rtl/CodePage874.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage874, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = rtl::ToUtf8(all);
  EXPECT_EQ(rtl::FromUtf8(utf8), all);
}

TEST(CodePage874, ThaiAndPunctuationMapToTheirCodePoints) {
  struct Case {
    unsigned char byte;
    char32_t codePoint;
  } cases[] = {
      {0x41, U'A'},       {0x80, U'\u20AC'}, {0x85, U'\u2026'}, {0x91, U'\u2018'}, {0x97, U'\u2014'},
      {0xA0, U'\u00A0'}, {0xA1, U'\u0E01'}, {0xDA, U'\u0E3A'}, {0xDF, U'\u0E3F'}, {0xFB, U'\u0E5B'},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::CodePointOf874(c.byte), c.codePoint) << int(c.byte);
}

TEST(CodePage874, UndefinedBytesGetPrivateCodePointsOfTheirOwn) {
  for (unsigned char b : {0x81, 0x90, 0x98, 0x9F, 0xDB, 0xDE, 0xFC, 0xFF}) {
    EXPECT_EQ(rtl::CodePointOf874(b), 0xF700u + b);
  }
}

TEST(CodePage874, ThaiTextConvertsBothWays) {
  const std::string thai874 = "\xE2\xCD\xB9\xC2\xE9\xD2\xC2";  // "โอนย้าย"
  EXPECT_EQ(rtl::ToUtf8(thai874), "โอนย้าย");
  EXPECT_EQ(rtl::FromUtf8("โอนย้าย"), thai874);
}

TEST(CodePage874, CharactersOutsideTheCodePageAndMalformedUtf8BecomeQuestionMarks) {
  // Each malformed piece becomes one "?": a byte that cannot begin a sequence, or the longest
  // beginning of a sequence that breaks off; what follows is read afresh.
  const struct { const char* utf8; const char* text874; } cases[] = {
      {"a\u00E9b", "a?b"},                 // well-formed, but not in the code page
      {"a\U0001F600b", "a?b"},             // four bytes, not in the code page
      {"a\xC3", "a?"},                     // cut short at the end
      {"\xE0\xB8x", "?x"},                 // cut short before a letter
      {"\xFFx", "?x"},                     // never a lead byte
      {"\xB9x", "?x"},                     // a continuation byte alone
      {"\xC0\xA1", "??"},                  // overlong "!"
      {"\xC1\xBF", "??"},                  // overlong DEL
      {"\xE0\x80\xA1", "???"},             // overlong "!" in three bytes
      {"\xE0\x9F\xBF", "???"},             // overlong U+07FF
      {"\xF0\x80\x80\xA1", "????"},        // overlong "!" in four bytes
      {"\xED\xA0\x80", "???"},             // a surrogate half
      {"\xED\xBF\xBF", "???"},             // the last surrogate half
      {"\xF4\x90\x80\x80", "????"},        // above U+10FFFF
      {"\xF5\x80\x80\x80", "????"},        // never a lead byte
      {"\xE0\xB8\x81\xED\x9F\xBF", "\xA1?"},  // U+0E01 and U+D7FF, the last code point before the surrogates
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::FromUtf8(c.utf8), c.text874) << c.utf8;
}

}  // namespace
