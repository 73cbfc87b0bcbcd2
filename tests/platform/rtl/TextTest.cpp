/*
 * Checks the rtl text helpers, which treat a string as bytes: case folding touches only the ASCII
 * letters, trimming drops the bytes up to 32, and Copy and Pos count from one.
 */
#include "platform/rtl/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, UpperCaseTurnsOnlyAsciiLetters) {
  const std::string thai = rtl::T("ไทย");
  EXPECT_EQ(rtl::UpperCase("c:\\orvwin\\data2002.mdb"), "C:\\ORVWIN\\DATA2002.MDB");
  // Bytes above 127, such as the Thai text and the lone 0xE0, pass through unchanged.
  EXPECT_EQ(rtl::UpperCase("ab" + thai + "\xE0"), "AB" + thai + "\xE0");
}

TEST(Text, SameTextIgnoresCaseOfAsciiLettersOnly) {
  EXPECT_TRUE(rtl::SameText("config.mdb", "CONFIG.MDB"));
  EXPECT_FALSE(rtl::SameText("CONFIG.MDB", "CONFIG.MD"));
  EXPECT_FALSE(rtl::SameText("\xE0", "\xC0"));
  EXPECT_LT(rtl::CompareText("abc", "ABD"), 0);
}

// Every byte against every byte, at each place of texts longer and shorter than a word.
TEST(Text, SameTextFoldsOnlyTheLettersAtAnyPlace) {
  // Each text is a run of 'k' against a run of 'K', so all the other places already match ignoring
  // case. Only the byte at the first, middle or last place decides the result.
  for (const std::size_t length : {1, 7, 8, 9, 17}) {
    for (const std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
      std::string a(length, 'k'), b(length, 'K');
      // This is 65536 pairs for each length and place. ASSERT_EQ stops at the first wrong pair
      // instead of flooding the output.
      for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
          a[at] = static_cast<char>(x);
          b[at] = static_cast<char>(y);
          // Bytes match ignoring case only if they differ at most in bit 0x20 and the folded byte
          // is a to z. For example, '@' (0x40) and '`' (0x60) fold to the same byte but are not
          // letters, so they must not match.
          const bool letters = (x | 0x20) == (y | 0x20) && (x | 0x20) >= 'a' && (x | 0x20) <= 'z';
          ASSERT_EQ(rtl::SameText(a, b), x == y || letters) << length << " " << at << " " << x << " " << y;
        }
      }
    }
  }
}

TEST(Text, TrimRemovesCharactersUpToCode32) {
  // Tab, CR, LF and the control byte 0x01 are trimmed like spaces, from both ends.
  EXPECT_EQ(rtl::Trim(" \t\r\n10%\x01 "), "10%");
  EXPECT_EQ(rtl::TrimLeft("  a  "), "a  ");
  EXPECT_EQ(rtl::TrimRight("  a  "), "  a");
  EXPECT_EQ(rtl::Trim("\xA0x\xA0"), "\xA0x\xA0");  // no-break space is a character of 874
  EXPECT_EQ(rtl::Trim("   "), "");
}

TEST(Text, CopyCountsFromOneAndClips) {
  struct Case {
    const char* s;
    int index, count;
    const char* expected;
  } cases[] = {
      {"PA12345678", 1, 2, "PA"}, {"PA12345678", 3, 100, "12345678"}, {"ABC", 0, 2, "AB"},
      {"ABC", 4, 1, ""},          {"ABC", 2, 0, ""},                  {"ABC", 2, -1, ""},
      {"", 1, 1, ""},
  };
  // An index of 0 is treated as 1. A count of zero or below, or an index past the end, gives an
  // empty string, and a count that runs past the end is cut at the end.
  for (const auto& c : cases) EXPECT_EQ(rtl::Copy(c.s, c.index, c.count), c.expected) << c.s << c.index;
}

TEST(Text, VisibleTextWritesControlBytesAsHex) {
  const std::string thai = rtl::T("ไทย");
  // The string is built with an explicit length of 3 so that the NUL byte stays in it and is
  // written as \x00.
  EXPECT_EQ(rtl::VisibleText(std::string("A\0B", 3)), "A\\x00B");
  EXPECT_EQ(rtl::VisibleText("\x01\x1F \x7F~"), "\\x01\\x1F \\x7F~");
  // Backslashes, spaces and bytes of 128 and above are kept as they are; only bytes below 32, and
  // 0x7F, are written as hex.
  EXPECT_EQ(rtl::VisibleText("C:\\ORV " + thai + "\xFF"), "C:\\ORV " + thai + "\xFF");
  EXPECT_EQ(rtl::VisibleText(""), "");
}

TEST(Text, PosIsOneBasedAndZeroWhenAbsent) {
  // "MDB" starts at the ninth character of "C:\\DATA.MDB": C, colon, backslash, D, A, T, A and the
  // dot come first. An empty needle is never found and gives 0.
  EXPECT_EQ(rtl::Pos("MDB", "C:\\DATA.MDB"), 9);
  EXPECT_EQ(rtl::Pos("X", "ABC"), 0);
  EXPECT_EQ(rtl::Pos("", "ABC"), 0);
  EXPECT_EQ(rtl::Pos("A", "A"), 1);
}

}  // namespace
