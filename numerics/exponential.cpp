// e^x by table-driven argument reduction (after P. T. P. Tang, "Table-driven
// implementation of the exponential function in IEEE floating-point
// arithmetic", ACM TOMS 15, 1989): x = (32 n + j) ln2/32 + r with
// |r| <= ln2/64, e^x = 2^n * 2^(j/32) * e^r, where 2^(j/32) is held as a sum
// of two doubles and e^r - 1 is its Taylor polynomial of degree 8. The terms
// that carry the result's leading bits are formed exactly (Dekker's splitting
// and two-sum), so that the error before the final rounding stays near 2^-74
// of the result.
#include "numerics/exponential.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace statistic_functions {
namespace {

struct Pair {
  double hi, lo;
};

// 2^(j/32) for j = 0..31, as hi + lo with |lo| <= ulp(hi)/2.
constexpr Pair kPowers[32] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
};

constexpr double kThirtyTwoOverLn2 = 0x1.71547652b82fep+5;
// ln2/32 = kLn2By32Hi + kLn2By32Lo; the high part has 37 significant bits,
// so that k * kLn2By32Hi is exact for every |k| < 2^16.
constexpr double kLn2By32Hi = 0x1.62e42fefa0000p-6;
constexpr double kLn2By32Lo = 0x1.cf79abc9e3b3ap-45;
// 1/k! for k = 3..8.
constexpr double kInverseFactorial[9] = {0, 0, 0.5, 0x1.5555555555555p-3, 0x1.5555555555555p-5,
                                         0x1.1111111111111p-7, 0x1.6c16c16c16c17p-10,
                                         0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-16};
// Beyond these the result is +inf or rounds to 0.
constexpr double kOverflowBound = 710.0;
constexpr double kUnderflowBound = -746.0;

// s + e = a + b exactly.
Pair two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// hi + lo = a exactly, each half with at most 26 significant bits.
Pair split(double a) {
  const double t = 134217729.0 * a;  // 2^27 + 1
  const double hi = t - (t - a);
  return {hi, a - hi};
}

// p + e = a * b exactly (Dekker), for products far from overflow.
Pair two_product(double a, double b) {
  const double p = a * b;
  const Pair x = split(a);
  const Pair y = split(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

double power_of_two(int n) {
  const std::uint64_t bits = static_cast<std::uint64_t>(n + 1023) << 52;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

}  // namespace

double exponential(double x) {
  if (std::isnan(x)) return x;
  if (x > kOverflowBound) return HUGE_VAL;
  if (x < kUnderflowBound) return 0.0;

  // x = k ln2/32 + r, k = 32 n + j.
  const double kd = std::floor(x * kThirtyTwoOverLn2 + 0.5);
  const int k = static_cast<int>(kd);
  const int j = ((k % 32) + 32) % 32;
  const int n = (k - j) / 32;
  const double r_hi = x - kd * kLn2By32Hi;  // exact
  const Pair r = two_sum(r_hi, -(kd * kLn2By32Lo));

  // e^r - 1 = r + r^2/2 + q, with q = r^3/3! + ... + r^8/8! in plain double;
  // p.hi + p.lo holds the sum to about 2^-75 relative to 1.
  const double t = r.hi;
  double q = kInverseFactorial[8];
  for (int i = 7; i >= 3; --i) q = q * t + kInverseFactorial[i];
  q = q * t * t * t;
  const Pair half_square = two_product(t, t * 0.5);
  const double tail = half_square.lo + r.lo + t * r.lo + q;
  Pair p = two_sum(r.hi, half_square.hi);
  p.lo += tail;

  // 2^(j/32) (1 + p), leading parts exactly.
  const Pair& c = kPowers[j];
  const Pair cp = two_product(c.hi, p.hi);
  const double rest = cp.lo + c.hi * p.lo + c.lo * (1.0 + p.hi);
  const Pair lead = two_sum(c.hi, cp.hi);
  const double y = lead.hi + (lead.lo + rest);

  // 2^n in two steps, so that neither factor overflows and only the last
  // multiplication rounds (into the subnormal range or to infinity).
  const int n1 = n / 2;
  return y * power_of_two(n1) * power_of_two(n - n1);
}

}  // namespace statistic_functions
