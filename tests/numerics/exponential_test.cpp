// The library's exponential function against exact values and a slow
// double-double reference.
#include "numerics/exponential.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "tests/numerics/bit_patterns.h"

namespace {

using statistic_functions::exponential;
using numerics_test::bits_of;
using numerics_test::pow2;

constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- A slow reference: double-double arithmetic, about 2^-100 --------------

struct DD {
  double hi, lo;
};

DD two_sum(double a, double b) {
  double s = a + b, bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}
DD normalize(double hi, double lo) { return two_sum(hi, lo); }
DD two_product(double a, double b) {
  double p = a * b;
  double ta = 134217729.0 * a, ah = ta - (ta - a), al = a - ah;
  double tb = 134217729.0 * b, bh = tb - (tb - b), bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}
DD add(DD x, DD y) {
  DD s = two_sum(x.hi, y.hi);
  return normalize(s.hi, s.lo + x.lo + y.lo);
}
DD mul(DD x, DD y) {
  DD p = two_product(x.hi, y.hi);
  return normalize(p.hi, p.lo + x.hi * y.lo + x.lo * y.hi);
}
DD reciprocal(DD x) {
  double q1 = 1.0 / x.hi;
  DD r = add({1.0, 0.0}, mul(x, {-q1, 0.0}));
  double q2 = r.hi / x.hi;
  DD s = add({q1, 0.0}, {q2, 0.0});
  DD r2 = add({1.0, 0.0}, mul(x, {-s.hi, -s.lo}));
  return add(s, {r2.hi / x.hi, 0.0});
}

// e^x for 0 <= x <= 680: u = e^(x/2^20) - 1 by its Taylor series, then
// squared back with (1+u)^2 - 1 = u (2 + u); negative x by the reciprocal.
DD reference_exp(double x) {
  if (x < 0) return reciprocal(reference_exp(-x));
  const double y = x * pow2(-20);
  DD term = {y, 0.0};
  DD u = term;
  for (int k = 2; k <= 14; ++k) {
    term = mul(term, {y, 0.0});
    // term / k in double-double
    double q = term.hi / k;
    DD back = two_product(q, static_cast<double>(k));
    double q2 = ((term.hi - back.hi) - back.lo + term.lo) / k;
    term = normalize(q, q2);
    u = add(u, term);
  }
  for (int i = 0; i < 20; ++i) u = mul(u, add({2.0, 0.0}, u));
  return add({1.0, 0.0}, u);
}

// Distance of `got` from the reference in units of the last place of the
// reference's leading part.
double ulp_error(double got, DD want) {
  int e;
  std::frexp(want.hi, &e);
  const double ulp = std::ldexp(1.0, e - 53);
  return std::fabs((got - want.hi) - want.lo) / ulp;
}

// ---- Tests ----------------------------------------------------------------

TEST(Exponential, ExactAndSpecialValues) {
  struct Case {
    double x, expected;
  };
  const Case cases[] = {
      {0.0, 1.0},
      {-0.0, 1.0},
      {1.0, 0x1.5bf0a8b145769p+1},
      {-1.0, 0x1.78b56362cef38p-2},
      {-0.5, 0x1.368b2fc6f960ap-1},
      {1e-10, 0x1.000000006df38p+0},
      {700.0, 0x1.d945df4f8ec8ep+1009},
      {-700.0, 0x1.14f2b0fb9307fp-1010},
      {pow2(-60), 1.0},
      {-pow2(-60), 1.0},
      {kInf, kInf},
      {-kInf, 0.0},
      {709.79, kInf},                            // above ln(largest double)
      {-745.2, 0.0},                             // below half the smallest subnormal
      {-745.13, std::numeric_limits<double>::denorm_min()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bits_of(exponential(c.x)), bits_of(c.expected)) << c.x << " -> " << exponential(c.x);
  EXPECT_TRUE(std::isnan(exponential(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_TRUE(std::isfinite(exponential(709.78)));
  EXPECT_GT(exponential(709.78), 1.7e308);
}

// Random arguments over the range of normal results and, densely, over the
// arguments the normal distribution function uses: the error never exceeds
// half a unit in the last place by more than a hair, and the result is the
// correctly rounded one in all but a few cases.
TEST(Exponential, AgreesWithTheSlowReference) {
  std::mt19937_64 random(20261226);
  struct Range {
    double lo, hi;
  };
  const Range ranges[] = {{-690.0, 680.0}, {-2.0, 0.0}, {-0.02, 0.02}, {-40.0, 0.0}};
  for (const Range& range : ranges) {
    SCOPED_TRACE(range.lo);
    std::uniform_real_distribution<double> pick(range.lo, range.hi);
    int misrounded = 0;
    double worst = 0.0;
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
      const double x = pick(random);
      const DD want = reference_exp(x);
      const double got = exponential(x);
      const double error = ulp_error(got, want);
      worst = std::max(worst, error);
      if (got != want.hi) ++misrounded;
    }
    EXPECT_LE(worst, 0.5 + 1.0 / 1024) << "worst error in ulp";
    EXPECT_LE(misrounded, 3) << "results that are not the correctly rounded value";
  }
}

// Into the subnormal range the result shrinks steadily and stays within one
// of its own units of e^x.
TEST(Exponential, SubnormalResultsAreMonotoneAndClose) {
  double previous = exponential(-708.0);
  for (double x = -708.0; x > -746.0; x -= 0.0625) {
    const double y = exponential(x);
    EXPECT_LE(y, previous) << x;
    previous = y;
    if (y > 0) {
      const DD want = reciprocal(reference_exp(-x - 100.0));  // e^x * e^100
      const double scaled = want.hi * std::exp(-100.0);
      EXPECT_NEAR(y, scaled, std::max(std::fabs(scaled) * 1e-12,
                                      std::numeric_limits<double>::denorm_min()))
          << x;
    }
  }
}

}  // namespace
