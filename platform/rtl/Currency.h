#pragma once
// Fixed-point amount: a signed 64-bit integer scaled by 10 000 (four decimals).
// Sums and differences are exact; products and quotients are formed in extended
// precision (64-bit significand) on the scaled values and rounded once, halves to even.
#include <compare>
#include <cstdint>

namespace rtl {

class Currency {
 public:
  static constexpr std::int64_t kScale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromScaled(std::int64_t scaled) {
    Currency c;
    c.scaled_ = scaled;
    return c;
  }
  static Currency FromInt(std::int64_t units);
  // Rounded to four decimals, halves to even, on the value's fifteen significant digits;
  // ERangeError outside the type's range.
  static Currency FromDouble(double value);

  constexpr std::int64_t Scaled() const { return scaled_; }
  double ToDouble() const { return static_cast<double>(scaled_) / kScale; }
  long double ToExtended() const { return static_cast<long double>(scaled_) / kScale; }
  constexpr bool IsZero() const { return scaled_ == 0; }

  Currency operator+(Currency other) const;
  Currency operator-(Currency other) const;
  Currency operator-() const;
  Currency& operator+=(Currency other) { return *this = *this + other; }
  Currency& operator-=(Currency other) { return *this = *this - other; }
  constexpr auto operator<=>(const Currency&) const = default;

 private:
  std::int64_t scaled_ = 0;
};

// A scaled value computed in extended precision becomes a currency again:
// rounded to the nearest whole scaled unit, halves to even.
// ERangeError outside the range, EZeroDivide for the result of a division by zero.
Currency RoundScaled(long double scaledValue);

// P / DIVISOR (DIVISOR > 0) to the nearest whole number, halves to the even one; the quotient
// must fit 64 bits.
std::int64_t DivideHalfEven(__int128 p, std::int64_t divisor);

// round(a_s * b_s / 10 000): the product of two amounts.
Currency Multiply(Currency a, Currency b);
// round(a_s * b_s * (-1) / 10 000): the product negated before its one rounding, so that a
// product of 2^63 scaled units gives the smallest value where -Multiply(a, b) raises.
Currency MultiplyNegated(Currency a, Currency b);

// round(a_s / b_s * 10 000): the quotient of two amounts; EZeroDivide when b is 0.
Currency Divide(Currency a, Currency b);

}  // namespace rtl
