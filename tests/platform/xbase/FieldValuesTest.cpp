// One parser per field type, each checked against a table of raw field bytes.
#include "platform/xbase/FieldValues.h"

#include <gtest/gtest.h>

#include <string>

using xbase::ValueStatus;

namespace {

// Builds the string from an explicit length, so NUL bytes inside or at the end of a row stay part
// of the raw field; a plain literal would stop at its first NUL.
std::string Raw(const char* bytes, std::size_t n) { return std::string(bytes, n); }

// CharacterText drops only trailing blanks and NULs. Leading blanks stay, and so does a NUL with
// other bytes after it, so "A\0B  " gives the three bytes "A\0B" and a field of only blanks gives
// "".
TEST(CharacterField, KeepsLeadingBlanksAndBytesDropsTrailingPadding) {
  const struct { std::string raw, text; } cases[] = {
      {"W8377   ", "W8377"},
      {"        ", ""},
      {"  lead  ", "  lead"},
      {"K-\xA1" "01   ", "K-\xA1" "01"},
      {Raw("AB\0\0\0", 5), "AB"},          // NUL padding
      {Raw("A\0B  ", 5), Raw("A\0B", 3)},  // a NUL inside stays
      {"\xB9\xD2\xC2 ", "\xB9\xD2\xC2"},
      // Wide fields, their padding read in words of eight bytes.
      {"SUPPLIER NO. 7" + std::string(26, ' '), "SUPPLIER NO. 7"},
      {std::string(40, ' '), ""},
      {"12345678" + std::string(16, ' '), "12345678"},
      {Raw("ABCDEFGH       \0        ", 24), "ABCDEFGH"},  // a NUL among the blanks
      {"  lead" + std::string(9, ' ') + "x" + std::string(8, ' '), "  lead" + std::string(9, ' ') + "x"},
  };
  // On failure the raw input is printed, which names the row that broke.
  for (const auto& c : cases) EXPECT_EQ(xbase::CharacterText(c.raw), c.text) << c.raw;
}

// The currency is held with four decimals, so "1500.00" scales to 15000000. Digits past the fourth
// are rounded half to even: "0.123450" is 1234.50 and stays 1234 because 4 is even, "0.123350" is
// 1233.50 and goes up to 1234, and "-0.000150" is -1.5 and goes to -2.
TEST(NumericField, CurrencyIsReadExactlyAndRoundedHalfEven) {
  // Near the top of the range the half decides: "922337203685477.58065" is ...806.5 and rounds to
  // the even INT64_MAX - 1, while "922337203685477.58075" is ...807.5 and would round up past
  // INT64_MAX, so it is OutOfRange.
  const struct { std::string raw; ValueStatus status; std::int64_t scaled; } cases[] = {
      {"     1500.00", ValueStatus::Ok, 15000000},
      {"-99999999.99", ValueStatus::Ok, -999999999900},
      {"       -0.01", ValueStatus::Ok, -100},
      {" 99999999.99", ValueStatus::Ok, 999999999900},
      {"   0.123450", ValueStatus::Ok, 1234},   // half: to even
      {"   0.123350", ValueStatus::Ok, 1234},   // half: to even (up)
      {"   0.123351", ValueStatus::Ok, 1234},
      {"   0.1234501", ValueStatus::Ok, 1235},
      {"  -0.000050", ValueStatus::Ok, 0},
      {"  -0.000150", ValueStatus::Ok, -2},
      {"0.1", ValueStatus::Ok, 1000},
      {"  .5", ValueStatus::Ok, 5000},
      // Wide fields, their leading blanks read in words of eight bytes.
      {"                 1500.5", ValueStatus::Ok, 15005000},
      {Raw("        \0       -12.25", 22), ValueStatus::Ok, -122500},
      {"                       7", ValueStatus::Ok, 70000},
      {"                 0.12345", ValueStatus::Ok, 1234},
      {"  7.", ValueStatus::Ok, 70000},
      {"+3", ValueStatus::Ok, 30000},
      {"1.00000000000000000000000001", ValueStatus::Ok, 10000},
      {"922337203685477.5807", ValueStatus::Ok, INT64_MAX},
      {"-922337203685477.5808", ValueStatus::Ok, INT64_MIN},
      {"        ", ValueStatus::Empty, 0},
      {Raw("\0\0\0\0", 4), ValueStatus::Empty, 0},
      {Raw("  12\0", 5), ValueStatus::Ok, 120000},
      {"********", ValueStatus::Invalid, 0},
      {"  12A", ValueStatus::Invalid, 0},
      {Raw("1\0 2", 4), ValueStatus::Invalid, 0},
      {"1 2", ValueStatus::Invalid, 0},
      {"-", ValueStatus::Invalid, 0},
      {".", ValueStatus::Invalid, 0},
      {"1.2.3", ValueStatus::Invalid, 0},
      {"1E5", ValueStatus::Invalid, 0},
      {"922337203685477.5808", ValueStatus::OutOfRange, 0},
      {"-922337203685477.5809", ValueStatus::OutOfRange, 0},
      {"99999999999999999999", ValueStatus::OutOfRange, 0},
      // Fourteen digits before the point and four after fit 64 bits whatever the rounding;
      // longer numbers are read the long way.
      {"99999999999999.99995", ValueStatus::Ok, 1000000000000000000},
      {"-99999999999999.99994", ValueStatus::Ok, -999999999999999999},
      {"  000000000000099999999999999.9999", ValueStatus::Ok, 999999999999999999},
      {"999999999999999.9999", ValueStatus::OutOfRange, 0},
      {"922337203685477.58075", ValueStatus::OutOfRange, 0},  // a half up to the odd neighbour's next
      {"922337203685477.58065", ValueStatus::Ok, INT64_MAX - 1},
  };
  for (const auto& c : cases) {
    rtl::Currency v;
    EXPECT_EQ(xbase::NumericCurrency(c.raw, v), c.status) << c.raw;
    // The scaled value is compared only on Ok rows; what a failing parse leaves in v is not
    // checked.
    if (c.status == ValueStatus::Ok) { EXPECT_EQ(v.Scaled(), c.scaled) << c.raw; }
  }
}

// NumericInteger rounds to the nearest int with halves to even (2.5 to 2, 3.5 to 4, -2.5 to -2),
// so "2147483647.5" would become 2147483648 and is OutOfRange. NumericDouble gives the decimal
// unrounded and is called here only on rows the integer parse accepts.
TEST(NumericField, IntegerRoundsHalfEvenAndNumberIsTheDecimal) {
  const struct { std::string raw; ValueStatus status; int integer; double number; } cases[] = {
      {"   12", ValueStatus::Ok, 12, 12},
      {"  2.5", ValueStatus::Ok, 2, 2.5},
      {"  3.5", ValueStatus::Ok, 4, 3.5},
      {" 2.51", ValueStatus::Ok, 3, 2.51},
      {" -2.5", ValueStatus::Ok, -2, -2.5},
      {" -0.4", ValueStatus::Ok, 0, -0.4},
      {"-2147483648", ValueStatus::Ok, INT32_MIN, -2147483648.0},
      {"2147483647.4", ValueStatus::Ok, INT32_MAX, 2147483647.4},
      {"2147483647.5", ValueStatus::OutOfRange, 0, 0},
      {"99999999999", ValueStatus::OutOfRange, 0, 0},
      {"     ", ValueStatus::Empty, 0, 0},
      {"  1x", ValueStatus::Invalid, 0, 0},
  };
  for (const auto& c : cases) {
    int i = 0;
    EXPECT_EQ(xbase::NumericInteger(c.raw, i), c.status) << c.raw;
    if (c.status == ValueStatus::Ok) { EXPECT_EQ(i, c.integer) << c.raw; }
    double d = 0;
    if (c.status == ValueStatus::Ok) {
      EXPECT_EQ(xbase::NumericDouble(c.raw, d), ValueStatus::Ok) << c.raw;
      EXPECT_DOUBLE_EQ(d, c.number) << c.raw;
    }
  }
  // NumericDouble's own Empty and Invalid results, since the loop above never calls it on a
  // failing row.
  double d = 0;
  EXPECT_EQ(xbase::NumericDouble("   ", d), ValueStatus::Empty);
  EXPECT_EQ(xbase::NumericDouble(" *** ", d), ValueStatus::Invalid);
}

// DateValue wants exactly eight digits read as year, month and day. A field of only blanks, zeros
// or NULs, in any mix, is Empty; year 0, month 0, a day past the month's end, a wrong length or
// any other byte is Invalid.
TEST(DateField, YyyymmddWithBlanksOrZerosEmpty) {
  const struct { std::string raw; ValueStatus status; int y, m, d; } cases[] = {
      {"19970906", ValueStatus::Ok, 1997, 9, 6},
      {"20000229", ValueStatus::Ok, 2000, 2, 29},
      {"18991230", ValueStatus::Ok, 1899, 12, 30},
      {"        ", ValueStatus::Empty, 0, 0, 0},
      {"00000000", ValueStatus::Empty, 0, 0, 0},
      {"00010101", ValueStatus::Ok, 1, 1, 1},
      {"99991231", ValueStatus::Ok, 9999, 12, 31},
      {"00000101", ValueStatus::Invalid, 0, 0, 0},  // year 0
      {"20020000", ValueStatus::Invalid, 0, 0, 0},
      {"   0   0", ValueStatus::Empty, 0, 0, 0},
      {"2002010", ValueStatus::Invalid, 0, 0, 0},
      {"200201011", ValueStatus::Invalid, 0, 0, 0},
      {Raw("\0\0\0\0\0\0\0\0", 8), ValueStatus::Empty, 0, 0, 0},
      {"19990230", ValueStatus::Invalid, 0, 0, 0},
      {"19991301", ValueStatus::Invalid, 0, 0, 0},
      {"1999 101", ValueStatus::Invalid, 0, 0, 0},
      {"2002-1-1", ValueStatus::Invalid, 0, 0, 0},
      {"ABCDEFGH", ValueStatus::Invalid, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Starting at -1, which no row expects, a parse that reports Ok without writing v fails the
    // check.
    rtl::TDateTime v = -1;
    EXPECT_EQ(xbase::DateValue(c.raw, v), c.status) << c.raw;
    // Compared with EncodeDate of the row's parts, so the result must be the same date serial the
    // rtl date functions give.
    if (c.status == ValueStatus::Ok) { EXPECT_EQ(v, rtl::EncodeDate(c.y, c.m, c.d)) << c.raw; }
  }
}

// LogicalValue takes T, Y, F and N in either case; a blank, '?' or NUL is Empty, and any other
// byte, a digit included, is Invalid.
TEST(LogicalField, LettersBlankAndQuestionMark) {
  const struct { std::string raw; ValueStatus status; bool value; } cases[] = {
      {"T", ValueStatus::Ok, true},  {"t", ValueStatus::Ok, true},      {"Y", ValueStatus::Ok, true},
      {"y", ValueStatus::Ok, true},  {"F", ValueStatus::Ok, false},     {"f", ValueStatus::Ok, false},
      {"N", ValueStatus::Ok, false}, {"n", ValueStatus::Ok, false},     {" ", ValueStatus::Empty, false},
      {"?", ValueStatus::Empty, false}, {Raw("\0", 1), ValueStatus::Empty, false}, {"X", ValueStatus::Invalid, false},
      {"1", ValueStatus::Invalid, false},
  };
  for (const auto& c : cases) {
    // Starting from the opposite of the expected value, the check fails unless the parser really
    // writes v.
    bool v = !c.value;
    EXPECT_EQ(xbase::LogicalValue(c.raw, v), c.status) << c.raw;
    if (c.status == ValueStatus::Ok) { EXPECT_EQ(v, c.value) << c.raw; }
  }
}

}  // namespace
