// Tolerant comparison of floating-point values.
//
// Two values are equal when they lie within two units in the last place of
// each other, the unit taken at the coarser of the two. The unit s(x) is the
// spacing of x's binade: 2^(E-52) for a normal double with 2^E <= |x| <
// 2^(E+1), 2^-1074 for a subnormal, 2^-1022 for zero of either sign (so that
// values very close to zero count as zero) and 2^972 for an infinity or NaN
// (so that an infinity never equals a finite value). Single-precision values
// use 2^(E-23), 2^-149, 2^-126 and 2^105.
//
//   eqdouble(1, 1 + 2^-51)        true     eqdouble(1, 1 + 3*2^-52)  false
//   eqdouble(1, 1 - 2^-51)        true     (the spacing of 1 governs)
//   eqdouble(2^-1021, 0)          true     eqdouble(2^-1021 + 2^-1073, 0) false
//   eqdouble(NaN, x)              true     for every x
//   eqdouble(+inf, +inf)          true     eqdouble(+inf, DBL_MAX) false
#ifndef CATEGORIZER_NUMERICS_DATA_TYPES_H
#define CATEGORIZER_NUMERICS_DATA_TYPES_H

#include <cmath>
#include <cstdint>
#include <cstring>

namespace data_types {

namespace detail {

inline double from_bits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The spacing s(x) of a double, read from its exponent field.
inline double spacing(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  const bool zero = (bits << 1) == 0;
  if (field == 0x7FF) return from_bits(std::uint64_t{972 + 1023} << 52);
  if (zero) return from_bits(std::uint64_t{1} << 52);  // 2^-1022
  if (field == 0) return from_bits(1);                  // 2^-1074
  // 2^(E-52) = 2^(field-1075): normal when field > 52, else subnormal.
  if (field > 52) return from_bits(static_cast<std::uint64_t>(field - 52) << 52);
  return from_bits(std::uint64_t{1} << (field - 1));
}

}  // namespace detail

// True when |a - b| > 2 * max(s(a), s(b)); false otherwise, also whenever
// |a - b| is a NaN (a NaN operand, or two infinities of the same sign).
// Inline: the engine asks it once or twice per case.
inline bool nedouble(double a, double b) {
  const double sa = detail::spacing(a);
  const double sb = detail::spacing(b);
  const double t = 2.0 * (sa > sb ? sa : sb);
  const double d = std::fabs(a - b);
  return d > t;
}
// The negation of nedouble(a, b).
bool eqdouble(double a, double b);

// As nedouble with the single-precision spacing; the difference is formed
// in double precision.
bool nesingle(float a, float b);
// The negation of nesingle(a, b).
bool eqsingle(float a, float b);

// True when x is a finite number below the largest double in magnitude;
// false for NaN, either infinity and +-1.7976931348623157e308.
bool check_number(double x);

}  // namespace data_types

#endif
