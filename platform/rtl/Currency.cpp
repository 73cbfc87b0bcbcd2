#include "platform/rtl/Currency.h"

#include <cfenv>
#include <cmath>

#include "platform/rtl/Decimal.h"
#include "platform/rtl/Exceptions.h"

namespace rtl {

namespace {
constexpr long double kTwo63 = 9223372036854775808.0L;

[[noreturn]] void RaiseRange() { throw ERangeError("Range check error"); }
}  // namespace

Currency RoundScaled(long double scaledValue) {
  if (std::isnan(scaledValue)) throw EZeroDivide("Invalid floating point operation");
  if (std::isinf(scaledValue)) throw EZeroDivide("Floating point division by zero");
  // nearbyintl follows the current rounding mode, which the platform keeps at
  // round-to-nearest: halves go to the even neighbour.
  const long double r = std::nearbyintl(scaledValue);
  if (r < -kTwo63 || r >= kTwo63) RaiseRange();
  return Currency::FromScaled(static_cast<std::int64_t>(r));
}

Currency Currency::FromInt(std::int64_t units) {
  std::int64_t s;
  if (__builtin_mul_overflow(units, kScale, &s)) RaiseRange();
  return FromScaled(s);
}

// Rounded on the number's fifteen significant digits, so that 2.00005 is a half as it reads.
Currency Currency::FromDouble(double value) {
  if (!std::isfinite(value)) RaiseRange();
  Currency c;
  if (!detail::DecimalToCurrency(detail::DecimalOfDouble(value), c)) RaiseRange();
  return c;
}

Currency Currency::operator+(Currency other) const {
  std::int64_t s;
  if (__builtin_add_overflow(scaled_, other.scaled_, &s)) RaiseRange();
  return FromScaled(s);
}

Currency Currency::operator-(Currency other) const {
  std::int64_t s;
  if (__builtin_sub_overflow(scaled_, other.scaled_, &s)) RaiseRange();
  return FromScaled(s);
}

Currency Currency::operator-() const { return Currency() - *this; }

std::int64_t DivideHalfEven(__int128 p, std::int64_t divisor) {
  auto quotient = static_cast<std::int64_t>(p / divisor);
  const auto rest = static_cast<std::int64_t>(p % divisor);  // the sign of P
  const std::int64_t twice = 2 * (rest < 0 ? -rest : rest);
  if (twice > divisor || (twice == divisor && quotient % 2 != 0)) quotient += p < 0 ? -1 : 1;
  return quotient;
}

namespace {

// A * B (negated when NEGATED) on the scaled values over the scale, rounded once, in extended
// precision. While the product stays below 2^60 in size, the extended-precision quotient lies
// nearer to the exact one than any other half of a unit does and rounds alike: it is then
// formed in integers.
Currency Product(Currency a, Currency b, bool negated) {
  const __int128 p = static_cast<__int128>(a.Scaled()) * b.Scaled();
  constexpr __int128 kExact = static_cast<__int128>(1) << 60;
  if (p > -kExact && p < kExact) return Currency::FromScaled(DivideHalfEven(negated ? -p : p, Currency::kScale));
  const long double product = static_cast<long double>(a.Scaled()) * static_cast<long double>(b.Scaled());
  return RoundScaled((negated ? product * (-1) : product) / Currency::kScale);
}

}  // namespace

Currency Multiply(Currency a, Currency b) { return Product(a, b, false); }

Currency MultiplyNegated(Currency a, Currency b) { return Product(a, b, true); }

Currency Divide(Currency a, Currency b) {
  if (b.IsZero()) throw EZeroDivide("Floating point division by zero");
  return RoundScaled(static_cast<long double>(a.Scaled()) / static_cast<long double>(b.Scaled()) *
                     Currency::kScale);
}

}  // namespace rtl
