/*
 * Tests the functions built around the normal distribution: its density, two inverses, the upper
 * tail, differences between two points and a rational approximation. Results that must come from
 * the same computation are compared bit for bit, while approximations are held to an error bound
 * against slower references. Many edge cases turn on the tolerant comparison, under which tiny
 * values equal zero, values next to one equal one, and NaN equals both. Probabilities outside the
 * open unit interval are expected to give fixed marker values.
 */
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/statistic_functions.h"
#include "tests/numerics/bit_patterns.h"
#include "tests/numerics/references.h"

namespace {

using namespace statistic_functions;
using numerics_test::bits_of;
using numerics_test::kInf;
using numerics_test::kMaxDouble;
using numerics_test::kNaN;
using numerics_test::make_double;
using numerics_test::pow2;
using numerics_test::reference_phi;
using numerics_test::reference_quantile;

// The largest value that still counts as zero under the tolerant comparison. It is also what the
// functions below return in place of zero.
const double kFloor = pow2(-1021);  // 4.450147717014403e-308
// The largest double below one, since doubles just under 1 lie 2^-53 apart.
const double kBelowOne = 1.0 - pow2(-53);

TEST(Density, Values) {
  EXPECT_EQ(bits_of(g(0.0)), bits_of(0.3989422804014327));
  EXPECT_EQ(bits_of(g(-0.0)), bits_of(0.3989422804014327));
  EXPECT_NEAR(g(1.0), 0.241970724519143, 5e-16);
  EXPECT_EQ(g(-1.0), g(1.0));
  // The exponent is -800, far below the point near -745 where the exponential underflows to zero.
  EXPECT_EQ(g(40.0), 0.0);
  EXPECT_EQ(g(kInf), 0.0);
  EXPECT_EQ(g(-kInf), 0.0);
  EXPECT_TRUE(std::isnan(g(kNaN)));
}

TEST(Zdev, ValuesInsideTheInterval) {
  // The true quantile is 1.95996. The expected number pins down the approximation itself, which is
  // off by about 4.3e-4 here.
  EXPECT_NEAR(zdev(0.975), 1.96039491692534, 1e-14);
  EXPECT_NEAR(zdev(0.025), -1.96039491692534, 1e-14);
  // The approximation is not exact at 1/2: a small positive number.
  EXPECT_GT(zdev(0.5), 1.0e-7);
  EXPECT_LT(zdev(0.5), 1.02e-7);
}

TEST(Zdev, MarksProbabilitiesOutsideTheOpenInterval) {
  struct Case {
    double p;
    double z;
    const char* what;
  };
  // The marks at one and zero are tolerant and finite, and anything farther out gives the largest
  // double whatever its sign. NaN equals zero as well as one, so its positive mark shows that one
  // is tested first.
  const Case cases[] = {
      {1.0, 9.9999e37, "one"},
      {1.0 + pow2(-52), 9.9999e37, "equal to one within two units"},
      {0.0, -9.9999e37, "zero"},
      {-0.0, -9.9999e37, "negative zero"},
      {-pow2(-1030), -9.9999e37, "negative, equal to zero"},
      {1.5, kMaxDouble, "above one"},
      {-0.5, kMaxDouble, "below zero: the largest double, positive"},
      {kInf, kMaxDouble, "infinity"},
      {-kInf, kMaxDouble, "negative infinity"},
      {kNaN, 9.9999e37, "NaN equals one under the tolerant comparison"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits_of(zdev(c.p)), bits_of(c.z)) << c.what;
  }
  // The largest double below one is an ordinary probability.
  EXPECT_NEAR(zdev(1.0 - pow2(-53)), 8.2, 0.05);
}

// Abramowitz and Stegun bound the error of 26.2.23 by 4.5e-4; that holds
// down to the smallest subnormal, where q*q needs the wider exponent range.
TEST(Zdev, WithinItsErrorBoundDownToTheSmallestSubnormal) {
  std::vector<double> ps;
  for (int k = 1; k <= 323; ++k) ps.push_back(std::pow(10.0, -k));
  for (int e = -1074; e <= -2; e += 7) ps.push_back(pow2(e));
  ps.push_back(pow2(-1074));
  // The square of 2^-511 is 2^-1022, the smallest normal double. The square of the next value down
  // is subnormal and loses bits, so this pair straddles the switch to the scaled form.
  ps.push_back(pow2(-511));
  ps.push_back(std::nextafter(pow2(-511), 0.0));
  for (double p : ps) {
    const double z = zdev(p);
    ASSERT_TRUE(std::isfinite(z)) << p;
    EXPECT_NEAR(z, static_cast<double>(reference_quantile(p)), 4.5e-4) << p;
    // For much smaller p, 1 - p rounds to 1 and zdev would return its mark instead of a deviate.
    if (p > 1e-16) {
      EXPECT_NEAR(zdev(1.0 - p), -z, 4.5e-4 + 1e-9) << p;
    }
  }
}

// At 2^-600 the scaled square is 1 and r is exactly 1200 ln 2 (rounded once):
// the deviate follows from the formula in extended precision.
TEST(Zdev, WideExponentRangeMatchesTheFormula) {
  const long double r = 831.7766166719343L;
  // Here t is about 28.84. The formula yields the positive deviate of the upper tail, so the sign
  // is reversed below for a p under one half.
  const long double t = std::sqrt(r);
  const long double z = t - ((2.515517L + 0.802853L * t) + 0.010328L * r) /
                                (((1.0L + 1.432788L * t) + 0.189269L * r) + 0.001308L * t * r);
  EXPECT_NEAR(zdev(pow2(-600)), -static_cast<double>(z), 1e-13);
  // Continuous across the switch at 2^-511.
  EXPECT_NEAR(zdev(pow2(-511)), zdev(std::nextafter(pow2(-511), 0.0)), 1e-13);
  EXPECT_NEAR(zdev(pow2(-1074)), -38.4677, 1e-4);
}

// True when phi crosses p within delta of z: the inversion is right to
// within the root finder's tolerance, whatever the spacing of phi's values.
bool phi_crosses_near(double z, double p, double delta) {
  // This relies on phi never decreasing. Comparing z with the exact quantile would be too strict
  // near one: around z = 8.2 the density is about 1e-15, so a single step of 2^-53 in phi spans
  // roughly a tenth in z.
  return phi(z - delta) <= p && p <= phi(z + delta);
}

TEST(ComputeZdevPlus, InvertsPhiWithinItsTolerance) {
  std::vector<double> ps = {0.975, 0.025, 0.5, 0.3, 1.0 - pow2(-53), 1.0 - 1e-16};
  for (int k = 1; k <= 250; ++k) ps.push_back(std::pow(10.0, -k));
  for (int k = 1; k <= 16; ++k) ps.push_back(1.0 - std::pow(10.0, -k));
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  for (int n = 0; n < 300; ++n) ps.push_back(uniform(random));
  for (double p : ps) {
    double z = 0.0;
    std::int32_t ierr = -1;
    compute_zdev_plus(p, z, ierr);
    ASSERT_EQ(ierr, 0) << p;
    // The allowance grows with the size of z: at z = -34 it is about 3.4e-10.
    const double delta = 2e-10 + 4e-12 * std::fabs(z);
    EXPECT_TRUE(phi_crosses_near(z, p, delta)) << p << " " << z;
  }
  double z = 0.0;
  std::int32_t ierr = -1;
  compute_zdev_plus(0.975, z, ierr);
  EXPECT_NEAR(z, 1.959963984540054, 2e-10);
}

// Below about 1e-250 the stopping test (Phi(b) - p equal to 0 within two
// units in the last place) ends the search once the residual is below
// 2^-1021.
TEST(ComputeZdevPlus, StopsEarlyForTinyProbabilities) {
  // For 1e-310 even phi(z) = 0 would pass the residual check, because p itself is below the floor.
  // The comparison with the reference quantile is what ties z to p, and it is loose because the
  // search stops early.
  for (double p : {1e-300, 1e-305, 1e-310, 1e-320, pow2(-1074)}) {
    double z = 0.0;
    std::int32_t ierr = -1;
    compute_zdev_plus(p, z, ierr);
    EXPECT_EQ(ierr, 0) << p;
    EXPECT_LE(std::fabs(phi(z) - p), kFloor) << p;
    EXPECT_NEAR(z, static_cast<double>(reference_quantile(p)), 0.01) << p;
  }
}

TEST(ComputeZdevPlus, EndsAndOutsideTheInterval) {
  struct Case {
    double p;
    double z;
    std::int32_t ierr;
    const char* what;
  };
  // The value follows the tolerant marks of zdev, but the flag follows the exact range: 1 and 1 +
  // 2^-52 give the same z, and only the second is flagged.
  const Case cases[] = {
      {1.0, 9.9999e37, 0, "one: Phi(zdev) equals p at once"},
      {0.0, -9.9999e37, 0, "zero"},
      {-0.0, -9.9999e37, 0, "negative zero"},
      // No bracket can hold a p outside [0, 1]: flagged, z = zdev(p).
      {1.0 + pow2(-52), 9.9999e37, 1, "just above one"},
      {1.5, kMaxDouble, 1, "above one"},
      {-0.5, kMaxDouble, 1, "below zero"},
      {-pow2(-1074), -9.9999e37, 1, "negative subnormal"},
      {kInf, kMaxDouble, 1, "infinity"},
      {-kInf, kMaxDouble, 1, "negative infinity"},
      {kNaN, 9.9999e37, 1, "NaN"},
  };
  for (const auto& c : cases) {
    double z = 0.0;
    std::int32_t ierr = -1;
    compute_zdev_plus(c.p, z, ierr);
    EXPECT_EQ(bits_of(z), bits_of(c.z)) << c.what;
    EXPECT_EQ(ierr, c.ierr) << c.what;
  }
}

// The complement from cumnor is exactly phi(-x), and so are the tails.
TEST(OneMinusPhi, IsPhiOfMinusXBitForBit) {
  std::vector<double> xs = {0.0, -0.0, 0.5, 0.66291, 3.0, 5.656854248, 10.0, 38.0, 38.1,
                            38.5, 40.0, 1e300, kInf};
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> spread(0.0, 45.0);
  for (int n = 0; n < 20000; ++n) xs.push_back(spread(random));
  // Computing 1 - phi(x) could not pass: at x = 10 phi rounds to 1, while the tail is still about
  // 7.6e-24.
  for (double x : xs) {
    ASSERT_EQ(bits_of(one_minus_phi(x)), bits_of(phi(-x))) << x;
    ASSERT_EQ(bits_of(one_minus_phi(-x)), bits_of(phi(x))) << x;
  }
}

TEST(OneMinusPhi, TailValues) {
  EXPECT_EQ(one_minus_phi(38.0), 0.0);
  const double tail = one_minus_phi(38.1);
  EXPECT_GT(tail, 0.0);
  EXPECT_LT(tail, pow2(-1022));
  // The ratio is checked because an absolute tolerance of ordinary size would accept any number
  // this small.
  EXPECT_NEAR(tail / 6.4e-318, 1.0, 0.01);
  EXPECT_EQ(one_minus_phi(-38.1), 1.0);
  EXPECT_EQ(one_minus_phi(kInf), 0.0);
  EXPECT_EQ(one_minus_phi(-kInf), 1.0);
  EXPECT_TRUE(std::isnan(one_minus_phi(kNaN)));
}

TEST(NormDist, Pairs) {
  struct Case {
    double x;
    double p;
    double q;
  };
  const Case cases[] = {
      {38.5, 1.0, 0.0}, {-38.5, 0.0, 1.0}, {0.0, 0.5, 0.5},  {38.0, 1.0, 0.0},
      {-38.0, 0.0, 1.0}, {kInf, 1.0, 0.0}, {-kInf, 0.0, 1.0}, {1e300, 1.0, 0.0},
  };
  for (const auto& c : cases) {
    // Both outputs start outside the range of a probability, so a value left unwritten is noticed.
    double p = -1.0;
    double q = -1.0;
    norm_dist(c.x, p, q);
    EXPECT_EQ(p, c.p) << c.x;
    EXPECT_EQ(q, c.q) << c.x;
  }
  for (double x : {-37.0, -5.0, -0.3, 0.7, 6.0}) {
    double p;
    double q;
    double result;
    double ccum;
    norm_dist(x, p, q);
    cumnor(x, result, ccum);
    EXPECT_EQ(bits_of(p), bits_of(result)) << x;
    EXPECT_EQ(bits_of(q), bits_of(ccum)) << x;
  }
  double p;
  double q;
  norm_dist(kNaN, p, q);
  EXPECT_TRUE(std::isnan(p));
  EXPECT_TRUE(std::isnan(q));
}

TEST(Phi1MinusPhi2, NeverZero) {
  for (double x : {0.0, 1.0, -5.0, 37.0, 38.0, -38.0, 39.0, -39.0, 1e10, kInf, -kInf}) {
    EXPECT_EQ(bits_of(phi1_minus_phi2(x, x)), bits_of(kFloor)) << x;
  }
  struct Case {
    double x1;
    double x2;
    double d;
    const char* what;
  };
  // The replacement ignores the sign: for 38.2 and 38.5 the true difference is a tiny negative
  // number, yet the result is the positive floor. The upper end is one-sided too, since 1 is
  // pulled below one while -1 is kept.
  const Case cases[] = {
      {40.0, 39.0, kFloor, "both tail terms are 0 as doubles"},
      {38.2, 38.5, kFloor, "subnormal tail terms: equal to 0"},
      {-38.5, -38.2, kFloor, "left tails"},
      {39.0, -39.0, kBelowOne, "(1 - e) - e is 1: kept below 1"},
      {-39.0, 39.0, -1.0, "e + (e - 1) is -1: returned as it is"},
      {-39.0, 0.0, -0.5, "one inside the limit, one beyond"},
      {0.0, 39.0, -0.5, "one inside, one beyond to the right"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits_of(phi1_minus_phi2(c.x1, c.x2)), bits_of(c.d)) << c.what;
  }
  EXPECT_EQ(bits_of(phi1_minus_phi2(1.96, -1.96)), bits_of(phi(1.96) - phi(-1.96)));
  EXPECT_NEAR(phi1_minus_phi2(1.96, -1.96), 0.950004209703559, 1e-15);
  EXPECT_TRUE(std::isnan(phi1_minus_phi2(kNaN, 0.0)));
  EXPECT_TRUE(std::isnan(phi1_minus_phi2(1.0, kNaN)));
}

TEST(NoZeroOrOne, KeepsAwayFromZeroAndOne) {
  struct Case {
    double v;
    double expected;
    const char* what;
  };
  // The tolerance around one is 2^-51, so 1 + 2^-51 is replaced and 1 - 2^-50 is not. Both
  // replacement values map to themselves, so applying the function twice changes nothing more.
  const Case cases[] = {
      {0.0, kFloor, "zero"},
      {-0.0, kFloor, "negative zero: the floor is positive"},
      {1e-310, kFloor, "subnormal"},
      {-1e-310, kFloor, "negative subnormal"},
      {kFloor, kFloor, "2^-1021 itself counts as zero"},
      {-kFloor, kFloor, "-2^-1021 counts as zero"},
      {kFloor + pow2(-1073), kFloor + pow2(-1073), "just above: unchanged"},
      {0.5, 0.5, "ordinary value"},
      {-0.25, -0.25, "negative value"},
      {1.0, kBelowOne, "one"},
      {1.0 - pow2(-52), kBelowOne, "equal to one from below"},
      {1.0 + pow2(-51), kBelowOne, "equal to one from above"},
      {1.0 - pow2(-50), 1.0 - pow2(-50), "differs from one: unchanged"},
      {-1.0, -1.0, "minus one: unchanged"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits_of(no_zero_or_one(c.v)), bits_of(c.expected)) << c.what;
  }
  // NaN equals both zero and one under the tolerant comparison, so it has to be let through
  // separately.
  EXPECT_TRUE(std::isnan(no_zero_or_one(kNaN)));
}

TEST(PhiAStegun, ValuesAndEnds) {
  // The approximation misses 0.5 by about 1.5e-7, already more than half of the error allowed in
  // the next test.
  EXPECT_NEAR(phi_a_stegun(0.0), 0.5000001499005, 5e-14);
  EXPECT_EQ(phi_a_stegun(-0.0), phi_a_stegun(0.0));
  for (double x : {18.0, 20.0, 1e300, kInf}) {
    EXPECT_EQ(phi_a_stegun(x), 1.0) << x;
    EXPECT_EQ(phi_a_stegun(-x), 0.0) << x;
  }
  EXPECT_TRUE(std::isnan(phi_a_stegun(kNaN)));
}

TEST(PhiAStegun, WithinItsErrorOfPhi) {
  double worst = 0.0;
  for (double x = -12.0; x <= 12.0; x += 0.001) {
    const double error = std::fabs(phi_a_stegun(x) - static_cast<double>(reference_phi(x)));
    // The assertion ends the scan at the first miss; otherwise one fault could report thousands of
    // points.
    ASSERT_LT(error, 2.2e-7) << x;
    worst = std::fmax(worst, error);
  }
  RecordProperty("worst_absolute_error", testing::PrintToString(worst));
}

}  // namespace
