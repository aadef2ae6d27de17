// Doubles and floats built from their fields, for test cases that must hit
// an exact value (a binade edge, a subnormal, a spacing) without trusting a
// decimal literal.
#ifndef CATEGORIZER_TESTS_NUMERICS_BIT_PATTERNS_H
#define CATEGORIZER_TESTS_NUMERICS_BIT_PATTERNS_H

#include <cstdint>
#include <cstring>
#include <limits>

namespace numerics_test {

// sign 0 or 1, biased exponent 0..2047, 52-bit significand field.
inline double make_double(int sign, int biased_exponent, std::uint64_t significand) {
  const std::uint64_t bits = (static_cast<std::uint64_t>(sign) << 63) |
                             (static_cast<std::uint64_t>(biased_exponent) << 52) |
                             (significand & ((std::uint64_t{1} << 52) - 1));
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// sign 0 or 1, biased exponent 0..255, 23-bit significand field.
inline float make_float(int sign, int biased_exponent, std::uint32_t significand) {
  const std::uint32_t bits = (static_cast<std::uint32_t>(sign) << 31) |
                             (static_cast<std::uint32_t>(biased_exponent) << 23) |
                             (significand & ((std::uint32_t{1} << 23) - 1));
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// 2^e for a normal or subnormal double exponent e (-1074 <= e <= 1023).
inline double pow2(int e) {
  if (e >= -1022) return make_double(0, e + 1023, 0);
  return make_double(0, 0, std::uint64_t{1} << (e + 1074));
}

inline std::uint64_t bits_of(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMaxDouble = std::numeric_limits<double>::max();

}  // namespace numerics_test

#endif
