// The one reader of decimal texts under each of the syntaxes its users give it.
#include "platform/rtl/DecimalText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using rtl::DecimalStatus;
using rtl::DecimalSyntax;
using Padding = rtl::DecimalSyntax::Padding;

constexpr DecimalStatus Ok = DecimalStatus::Ok, Empty = DecimalStatus::Empty, Invalid = DecimalStatus::Invalid,
                        Range = DecimalStatus::OutOfRange;

// A DOS table's numeric field, a statement's number, a text (as StrToCurr reads it), a text
// with the comma as decimal separator.
constexpr DecimalSyntax kField{'.', false, Padding::Blanks};
// Each syntax gives the decimal separator, whether an exponent may follow, and which padding may
// surround the number. Blanks admits spaces and NULs but not a tab, and Controls admits tabs, CR
// and LF as well.
constexpr DecimalSyntax kStatement{'.', false, Padding::None};
constexpr DecimalSyntax kText{'.', true, Padding::Controls};
constexpr DecimalSyntax kCommaText{',', true, Padding::Controls};

// The columns give the status under kField, kStatement, kText and kCommaText; the scaled value is
// checked only where the status is Ok. Padding alone is Empty where padding is allowed and Invalid
// for kStatement. An exponent far below the unit reads as 0, while one far above is OutOfRange.
TEST(DecimalText, EachSyntaxLetsInItsOwnPaddingSeparatorAndExponent) {
  const struct {
    std::string text;
    DecimalStatus field, statement, text874, comma;
    std::int64_t scaled;  // the currency value where it is read
  } cases[] = {
      {"12.5", Ok, Ok, Ok, Invalid, 125000},
      {"  12.5  ", Ok, Invalid, Ok, Invalid, 125000},
      {std::string("\0 12.5\0", 7), Ok, Invalid, Ok, Invalid, 125000},
      {"\t12.5\r\n", Invalid, Invalid, Ok, Invalid, 125000},
      {"12,5", Invalid, Invalid, Invalid, Ok, 125000},
      {"1e3", Invalid, Invalid, Ok, Ok, 10000000},
      {"2.5E-1", Invalid, Invalid, Ok, Invalid, 2500},
      {"1E+2", Invalid, Invalid, Ok, Ok, 1000000},
      {"1e", Invalid, Invalid, Invalid, Invalid, 0},
      {"1e99999", Invalid, Invalid, Range, Range, 0},
      {"1e-99999", Invalid, Invalid, Ok, Ok, 0},
      {"+3", Ok, Ok, Ok, Ok, 30000},
      {"-.5", Ok, Ok, Ok, Invalid, -5000},
      {"7.", Ok, Ok, Ok, Invalid, 70000},
      {"", Empty, Empty, Empty, Empty, 0},
      {"   ", Empty, Invalid, Empty, Empty, 0},
      {"-", Invalid, Invalid, Invalid, Invalid, 0},
      {".", Invalid, Invalid, Invalid, Invalid, 0},
      {"1.2.3", Invalid, Invalid, Invalid, Invalid, 0},
      {"1 2", Invalid, Invalid, Invalid, Invalid, 0},
      {"- 1", Invalid, Invalid, Invalid, Invalid, 0},
      {"12A", Invalid, Invalid, Invalid, Invalid, 0},
      {"********", Invalid, Invalid, Invalid, Invalid, 0},
  };
  for (const auto& c : cases) {
    const std::pair<const DecimalSyntax*, DecimalStatus> readers[] = {
        {&kField, c.field}, {&kStatement, c.statement}, {&kText, c.text874}, {&kCommaText, c.comma}};
    for (const auto& [syntax, status] : readers) {
      // separator is a single char appended to the trace text.
      SCOPED_TRACE("\"" + c.text + "\" with separator " + syntax->separator);
      // Preset to -1 so an Ok that writes nothing still fails the value check, including the cases
      // whose value is 0.
      rtl::Currency v = rtl::Currency::FromScaled(-1);
      EXPECT_EQ(rtl::DecimalTextToCurrency(c.text, *syntax, v), status);
      if (status == Ok) { EXPECT_EQ(v.Scaled(), c.scaled); }
    }
  }
}

// 2.5 and -2.5 go to 2 and -2, but 3.5 goes to 4. 9223372036854775807.5 ties between ...807 and
// ...808, and the even one is past INT64_MAX, so it is OutOfRange. -9223372036854775808.5 ties
// between ...808 and ...809, and the even ...808 is INT64_MIN, which fits. Leading zeros do not
// count toward the digit limit.
TEST(DecimalText, WholeNumbersRoundHalvesToEvenWithinSixtyFourBits) {
  const struct { const char* text; DecimalStatus status; std::int64_t value; } cases[] = {
      {"2.5", Ok, 2},
      {"3.5", Ok, 4},
      {"-2.5", Ok, -2},
      {"2.5000000000000000001", Ok, 3},
      {"-0.4", Ok, 0},
      {"9223372036854775807", Ok, INT64_MAX},
      {"9223372036854775807.5", Range, 0},
      {"-9223372036854775808.5", Ok, INT64_MIN},  // a half: to the even neighbour, which fits
      {"-9223372036854775809", Range, 0},
      {"00000000000000000000000012", Ok, 12},
      {"123456789012345678901", Range, 0},
      {"999999999999999999.5", Ok, 1000000000000000000},  // eighteen digits, read in one pass
      {"-999999999999999999.4", Ok, -999999999999999999},
      {"9999999999999999999.4", Range, 0},
      {"0000000000000000000000999999999999999999.5", Ok, 1000000000000000000},
  };
  for (const auto& c : cases) {
    std::int64_t v = -1;
    EXPECT_EQ(rtl::DecimalTextToInteger(c.text, kStatement, v), c.status) << c.text;
    if (c.status == Ok) { EXPECT_EQ(v, c.value) << c.text; }
  }
}

// 9007199254740993 is 2^53 + 1, halfway between 2^53 and 2^53 + 2, so it reads as the even 2^53.
// Values below the smallest double read as 0 with Ok, while 1e309 is OutOfRange.
TEST(DecimalText, DoublesAreTheNearestToTheDigits) {
  const struct { std::string text; const DecimalSyntax* syntax; DecimalStatus status; double value; } cases[] = {
      {"0.1", &kText, Ok, 0.1},
      {"-2500", &kText, Ok, -2500.0},
      {"2.5E3", &kText, Ok, 2500.0},
      {"-2,5E3", &kCommaText, Ok, -2500.0},
      {" 0.1 ", &kField, Ok, 0.1},
      {"9007199254740993", &kText, Ok, 9007199254740992.0},  // halfway between two doubles: to the even one
      {"1.7976931348623157e308", &kText, Ok, 1.7976931348623157e308},
      {"1e309", &kText, Range, 0},
      {"4.9e-324", &kText, Ok, 4.9e-324},
      {"1e-400", &kText, Ok, 0.0},  // below the smallest double: zero
      {"0." + std::string(400, '0') + "1", &kField, Ok, 0.0},
  };
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_EQ(rtl::DecimalTextToDouble(c.text, *c.syntax, v), c.status) << c.text;
    if (c.status == Ok) { EXPECT_EQ(v, c.value) << c.text; }
  }
}

}  // namespace
