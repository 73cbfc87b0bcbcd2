/*
 * Exercises the fixed-point Currency type, whose Scaled() value counts ten-thousandths of a unit
 * in a 64-bit integer, so 0.3 is 3000. Values are built from decimal text through C or straight
 * from scaled integers with FromScaled. Results are compared either as Currency or as scaled
 * integers. Sums, differences and negation are exact and raise ERangeError past the int64 range.
 * Products, quotients and conversions from double round once, with a half going to the even
 * neighbour.
 */
#include "platform/rtl/Currency.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"

namespace {

using rtl::Currency;

// Reads the text through StrToCurr, so a case can be written as a decimal: "1.5" gives the scaled
// value 15000.
Currency C(const char* text) { return rtl::StrToCurr(text); }

TEST(Currency, SumsAndDifferencesAreExact) {
  EXPECT_EQ((C("0.1") + C("0.2")).Scaled(), 3000);
  EXPECT_EQ((C("535") - C("35")), C("500"));
  EXPECT_EQ((-C("1.5")).Scaled(), -15000);
}

TEST(Currency, OverflowRaisesRangeError) {
  const Currency max = Currency::FromScaled(std::numeric_limits<std::int64_t>::max());
  const Currency min = Currency::FromScaled(std::numeric_limits<std::int64_t>::min());
  EXPECT_THROW(max + Currency::FromScaled(1), rtl::ERangeError);
  EXPECT_THROW(min - Currency::FromScaled(1), rtl::ERangeError);
  // Negating the minimum would need +2^63, one past the int64 maximum.
  EXPECT_THROW(-min, rtl::ERangeError);
  // 10^15 whole units are 10^19 scaled units, above the int64 maximum of about 9.22·10^18; 1e16
  // overflows the same way.
  EXPECT_THROW(Currency::FromInt(1000000000000000LL), rtl::ERangeError);
  EXPECT_THROW(Currency::FromDouble(1e16), rtl::ERangeError);
}

TEST(Currency, ProductsRoundOnceHalvesToEven) {
  struct Case {
    const char *a, *b, *expected;
  } cases[] = {
      {"2.5", "0.3333", "0.8332"},  // 0.83325: the half goes to the even neighbour
      {"2.5", "0.3335", "0.8338"},  // 0.83375
      {"3", "12", "36"},
      {"-2.5", "0.3333", "-0.8332"},
      {"0.0001", "0.5", "0"},       // 0.00005 goes to 0
      {"0.0003", "0.5", "0.0002"},  // 0.00015 goes to 0.0002
  };
  // Traced for the first case: the scaled product 25000 × 3333 = 83,325,000, divided by 10,000,
  // gives 8332.5, which goes to the even 8332.
  for (const auto& c : cases) EXPECT_EQ(rtl::Multiply(C(c.a), C(c.b)), C(c.expected)) << c.a << " x " << c.b;
}

TEST(Currency, ProductsInIntegersAndInExtendedPrecisionMeetAtTheRangeEnds) {
  const Currency min = Currency::FromScaled(std::numeric_limits<std::int64_t>::min());
  const Currency max = Currency::FromScaled(std::numeric_limits<std::int64_t>::max());
  const Currency one = C("1");
  EXPECT_EQ(rtl::Multiply(min, one), min);
  EXPECT_EQ(rtl::Multiply(max, one), max);
  EXPECT_EQ(rtl::MultiplyNegated(max, one), -max);
  // 2^63 scaled units fit only negated.
  EXPECT_THROW(rtl::Multiply(min, -one), rtl::ERangeError);
  EXPECT_EQ(rtl::MultiplyNegated(min, -one), min);
  EXPECT_THROW(rtl::MultiplyNegated(min, one), rtl::ERangeError);
  // Either side of 2^60 in the product of the scaled values, halves to the even neighbour.
  const Currency half = C("0.5");
  // The two values of s put the product of the scaled values, (s|1) × 5000, just below and just
  // above 2^60; s|1 makes the operand odd, so halving it is an exact tie.
  for (std::int64_t s : {(std::int64_t{1} << 60) / 5000 - 1, (std::int64_t{1} << 60) / 5000 + 1}) {
    const Currency odd = Currency::FromScaled(s | 1);
    EXPECT_EQ(rtl::Multiply(odd, half).Scaled(), rtl::DivideHalfEven(s | 1, 2)) << s;
    EXPECT_EQ(rtl::MultiplyNegated(odd, half).Scaled(), -rtl::DivideHalfEven(s | 1, 2)) << s;
  }
  EXPECT_EQ(rtl::Multiply(C("3"), C("12")), -rtl::MultiplyNegated(C("3"), C("12")));
}

TEST(Currency, QuotientsRoundOnce) {
  EXPECT_EQ(rtl::Divide(C("93.4579"), C("3")), C("31.1526"));
  EXPECT_EQ(rtl::Divide(C("1"), C("3")), C("0.3333"));
  EXPECT_THROW(rtl::Divide(C("1"), C("0")), rtl::EZeroDivide);
}

TEST(Currency, ExtendedPrecisionFormulaOfVatIncludedAmount) {
  // L = round(AMOUNT_L_s * 100 / (VAT_s + 1 000 000) * 10 000)
  auto lineWithoutVat = [](Currency amount, Currency vat) {
    // For 107 at 7: 10,700,000 × 100 / (70,000 + 1,000,000) × 10,000 = 1,000,000 scaled, that is
    // 100. A VAT of -100 makes the divisor exactly zero.
    return rtl::RoundScaled(static_cast<long double>(amount.Scaled()) * 100 /
                            (static_cast<long double>(vat.Scaled()) + 1000000) * 10000);
  };
  EXPECT_EQ(lineWithoutVat(C("107"), C("7")), C("100"));
  EXPECT_EQ(lineWithoutVat(C("100"), C("7")), C("93.4579"));
  EXPECT_THROW(lineWithoutVat(C("100"), C("-100")), rtl::EZeroDivide);
}

TEST(Currency, FromDoubleRoundsToFourDecimalsHalvesToEven) {
  EXPECT_EQ(Currency::FromDouble(1.25).Scaled(), 12500);
  EXPECT_EQ(Currency::FromDouble(0.00005).Scaled(), 0);  // a half, as the number reads
  EXPECT_EQ(Currency::FromDouble(2.00015).Scaled(), 20002);
  EXPECT_EQ(Currency::FromDouble(0.83325).Scaled(), 8332);
  EXPECT_EQ(Currency::FromDouble(-3.14159).Scaled(), -31416);
}

}  // namespace
