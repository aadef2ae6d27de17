/*
 * Supplies the single-precision comparison and the helpers kept out of line; each equality is the
 * negation of its inequality, and floats are widened to double so that the difference and
 * tolerance of finite values cannot overflow.
 */
#include "numerics/data_types.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace data_types {
namespace {

// The spacing of a single-precision value, as a double (exact).
double spacing(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int field = static_cast<int>((bits >> 23) & 0xFF);
  // The shift drops the sign bit, so -0 counts as zero too.
  const bool zero = (bits << 1) == 0;
  if (field == 0xFF) return detail::from_bits(std::uint64_t{105 + 1023} << 52);
  if (zero) return detail::from_bits(std::uint64_t{-126 + 1023} << 52);
  if (field == 0) return detail::from_bits(std::uint64_t{-149 + 1023} << 52);
  // 2^(E-23) with E = field - 127.
  return detail::from_bits(static_cast<std::uint64_t>(field - 150 + 1023) << 52);
}

}  // namespace

bool eqdouble(double a, double b) { return !nedouble(a, b); }

bool nesingle(float a, float b) {
  const double sa = spacing(a);
  const double sb = spacing(b);
  // At 1 the spacing is 2^-23 and the tolerance 2^-22, so 1 + 2^-22 equals 1 but 1 + 3*2^-23 does
  // not.
  const double t = 2.0 * (sa > sb ? sa : sb);
  const double d = std::fabs(static_cast<double>(a) - static_cast<double>(b));
  return d > t;
}

bool eqsingle(float a, float b) { return !nesingle(a, b); }

bool check_number(double x) {
  return std::fabs(x) < std::numeric_limits<double>::max();
}

}  // namespace data_types
