#include "numerics/data_types.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace data_types {
namespace {

double from_bits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The spacing s(x) of a double, read from its exponent field.
double spacing(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  const bool zero = (bits << 1) == 0;
  if (field == 0x7FF) return from_bits(std::uint64_t{972 + 1023} << 52);
  if (zero) return from_bits(std::uint64_t{1} << 52);   // 2^-1022
  if (field == 0) return from_bits(1);                   // 2^-1074
  // 2^(E-52) = 2^(field-1075): normal when field > 52, else subnormal.
  if (field > 52) return from_bits(static_cast<std::uint64_t>(field - 52) << 52);
  return from_bits(std::uint64_t{1} << (field - 1));
}

// The spacing of a single-precision value, as a double (exact).
double spacing(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int field = static_cast<int>((bits >> 23) & 0xFF);
  const bool zero = (bits << 1) == 0;
  if (field == 0xFF) return from_bits(std::uint64_t{105 + 1023} << 52);
  if (zero) return from_bits(std::uint64_t{-126 + 1023} << 52);
  if (field == 0) return from_bits(std::uint64_t{-149 + 1023} << 52);
  // 2^(E-23) with E = field - 127.
  return from_bits(static_cast<std::uint64_t>(field - 150 + 1023) << 52);
}

}  // namespace

bool nedouble(double a, double b) {
  const double sa = spacing(a);
  const double sb = spacing(b);
  const double t = 2.0 * (sa > sb ? sa : sb);
  const double d = std::fabs(a - b);
  return d > t;
}

bool eqdouble(double a, double b) { return !nedouble(a, b); }

bool nesingle(float a, float b) {
  const double sa = spacing(a);
  const double sb = spacing(b);
  const double t = 2.0 * (sa > sb ? sa : sb);
  const double d = std::fabs(static_cast<double>(a) - static_cast<double>(b));
  return d > t;
}

bool eqsingle(float a, float b) { return !nesingle(a, b); }

bool check_number(double x) {
  return std::fabs(x) < std::numeric_limits<double>::max();
}

}  // namespace data_types
