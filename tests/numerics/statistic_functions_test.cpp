/*
 * Checks the normal distribution functions in three ways: exact bit patterns at special arguments,
 * closeness to the long double reference_phi, and exact symmetry under a change of sign.
 * cumnor_pair turns cumnor's two output arguments into a pair, lower tail first, so that a test
 * can compare both at once. The last tests pin the machine constants that spmpar and ipmpar return
 * for arguments inside and outside their usual range.
 */
#include "numerics/statistic_functions.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/numerics/bit_patterns.h"
#include "tests/numerics/references.h"

namespace {

using numerics_test::bits_of;
using numerics_test::kInf;
using numerics_test::kMaxDouble;
using numerics_test::kNaN;
using numerics_test::pow2;
using statistic_functions::cumnor;
using statistic_functions::exp_asympthotic_term_for_phi;
using statistic_functions::phi;

// Both outputs start at -1, which no probability can be, so one that cumnor left unwritten would
// fail the comparisons.
std::pair<double, double> cumnor_pair(double x) {
  double result = -1.0;
  double ccum = -1.0;
  cumnor(x, result, ccum);
  return {result, ccum};
}

using numerics_test::reference_phi;

TEST(Phi, ExactValues) {
  struct Case {
    double x;
    double expected;
    const char* what;
  };
  const Case cases[] = {
      {0.0, 0.5, "zero"},
      {-0.0, 0.5, "negative zero"},
      {pow2(-1074), 0.5, "smallest subnormal"},
      {10.0, 1.0, "from about 8.3 up the complement rounds away"},
      {37.99, 1.0, "just inside the tail limit"},
      {38.0, 1.0, "tail limit: cumnor, whose tail is cut to 0"},
      {-38.0, 0.0, "negative tail limit: tail near 2.9e-316 is cut to 0"},
      {-38.5, 0.0, "the tail term underflows"},
      {-1000.0, 0.0, "far left"},
      {40.0, 1.0, "tail term beyond the limit"},
      {kMaxDouble, 1.0, "largest double"},
      {-kMaxDouble, 0.0, "lowest double"},
      {kInf, 1.0, "infinity"},
      {-kInf, 0.0, "negative infinity"},
  };
  // Bits are compared because EXPECT_EQ on doubles would take -0.0 for 0.0; the left limits must
  // be +0.
  for (const auto& c : cases) {
    EXPECT_EQ(bits_of(phi(c.x)), bits_of(c.expected)) << c.what << ": " << phi(c.x);
  }
}

TEST(Phi, KnownValues) {
  EXPECT_NEAR(phi(1.96), 0.97500210485178, 5e-15);
  EXPECT_NEAR(phi(-1.96), 0.024997895148220, 5e-16);
  EXPECT_NEAR(phi(1.0), 0.841344746068543, 5e-16);
  // The upper tail is checked as a ratio, since an absolute tolerance says little about a value
  // near 1e-23. It also shows why cumnor returns both tails: the lower one is exactly 1 here, so 1
  // - first would give 0.
  const auto tail = cumnor_pair(10.0);
  EXPECT_EQ(tail.first, 1.0);
  EXPECT_NEAR(tail.second / 7.61985302416e-24, 1.0, 1e-11);
}

TEST(Phi, TinyArgumentsSkipTheSquare) {
  // 0 < |x| <= 2^-53: xsq = 0, and the pair is 0.5 +- x*a(4)/b(4).
  for (double x : {pow2(-53), -pow2(-53), pow2(-1074), pow2(-600), -pow2(-70)}) {
    // The quotient of the two constants is about 0.39894, which is 1/sqrt(2 pi). At x = 2^-53 temp
    // is about 0.4 * 2^-53: the sum rounds back to 0.5, where the spacing above is 2^-53, but the
    // difference rounds to 0.5 - 2^-54.
    const double temp = x * 18154.98125334356 / 45507.789335026726;
    const auto pair = cumnor_pair(x);
    EXPECT_EQ(bits_of(pair.first), bits_of(0.5 + temp)) << x;
    EXPECT_EQ(bits_of(pair.second), bits_of(0.5 - temp)) << x;
  }
  // Above the cut x*x is used; phi moves by about x / sqrt(2 pi), to within
  // the spacing of 0.5.
  const double x = pow2(-40);
  EXPECT_NEAR(phi(x) - 0.5, x * 0.3989422804014327, pow2(-53));
  EXPECT_NEAR(phi(-x) - 0.5, -x * 0.3989422804014327, pow2(-53));
}

// Beyond -38 phi returns the tail term itself, so this result is positive although phi(-38.0) is
// exactly 0. It lies below 2^-1022, the smallest normal double.
TEST(Phi, SubnormalTailBeyondTheLimit) {
  const double left = phi(-38.1);
  EXPECT_GT(left, 0.0);
  EXPECT_LT(left, pow2(-1022));
  EXPECT_NEAR(left / 6.4e-318, 1.0, 0.01);
  EXPECT_EQ(bits_of(left), bits_of(exp_asympthotic_term_for_phi(38.1)));
  EXPECT_EQ(phi(38.1), 1.0);
}

TEST(Phi, NaNPropagates) {
  EXPECT_TRUE(std::isnan(phi(kNaN)));
  const auto pair = cumnor_pair(kNaN);
  EXPECT_TRUE(std::isnan(pair.first));
  EXPECT_TRUE(std::isnan(pair.second));
  EXPECT_TRUE(std::isnan(exp_asympthotic_term_for_phi(kNaN)));
}

TEST(Cumnor, InfiniteAndHugeArgumentsGiveTheLimits) {
  // The spacing of doubles near 38 is 2^-47, so the first entry is the very next double after the
  // limit.
  const double huge[] = {38.0 + pow2(-47), 39.0, 1e10, 1e300, kMaxDouble, kInf};
  for (double x : huge) {
    EXPECT_EQ(cumnor_pair(x), std::make_pair(1.0, 0.0)) << x;
    EXPECT_EQ(cumnor_pair(-x), std::make_pair(0.0, 1.0)) << x;
  }
}

TEST(TailTerm, ValuesAndInfinities) {
  EXPECT_EQ(exp_asympthotic_term_for_phi(kInf), 0.0);
  EXPECT_EQ(exp_asympthotic_term_for_phi(-kInf), 0.0);
  EXPECT_EQ(exp_asympthotic_term_for_phi(39.0), exp_asympthotic_term_for_phi(-39.0));
  // At x = 5 the one-term asymptotic tail overstates Phi(-5) by about 1/x^2.
  const double ratio = exp_asympthotic_term_for_phi(5.0) / static_cast<double>(reference_phi(-5.0));
  // Higher terms of the series bring the true ratio to about 1.037 rather than 1.04, hence the
  // tolerance of 0.005.
  EXPECT_NEAR(ratio, 1.0 + 1.0 / 25.0, 0.005);
}

// Across the three ranges of the approximation, including both ends of each
// range, phi and its complement agree with the error function.
TEST(Cumnor, AgreesWithTheErrorFunction) {
  std::vector<double> xs;
  // The sweep starts at -37.5 because Phi is about 4.6e-308 there, still a normal double. Further
  // left the result turns subnormal and has too few bits for a relative error of 2e-14.
  for (double x = -37.5; x <= 8.5; x += 0.01) xs.push_back(x);
  for (double edge : {0.66291, 5.656854248}) {
    for (double x : {edge, std::nextafter(edge, kInf), std::nextafter(edge, 0.0)}) {
      xs.push_back(x);
      xs.push_back(-x);
    }
  }
  double worst = 0.0;
  for (double x : xs) {
    const auto pair = cumnor_pair(x);
    const long double lower = reference_phi(x);
    // The upper tail is computed as Phi(-x), since 1 - lower would cancel nearly all its digits
    // for large x.
    const long double upper = reference_phi(-x);
    const double r1 = static_cast<double>(std::fabs(pair.first - lower) / lower);
    ASSERT_LT(r1, 2e-14) << "result at " << x;
    if (upper > 1e-300L) {
      const double r2 = static_cast<double>(std::fabs(pair.second - upper) / upper);
      ASSERT_LT(r2, 2e-14) << "ccum at " << x;
      worst = std::fmax(worst, r2);
    }
    worst = std::fmax(worst, r1);
  }
  RecordProperty("worst_relative_error", testing::PrintToString(worst));
}

// The lower tail is built the same way for x and -x, so the pair of -x is
// exactly the pair of x exchanged.
TEST(Cumnor, ExactlySymmetric) {
  // The fixed seed repeats the same engine sequence on each run. Arguments up to 40 also cover the
  // stretch beyond 38, where the pair is cut to 1 and 0.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> spread(0.0, 40.0);
  for (int n = 0; n < 100000; ++n) {
    const double x = spread(random);
    const auto plus = cumnor_pair(x);
    const auto minus = cumnor_pair(-x);
    ASSERT_EQ(bits_of(plus.first), bits_of(minus.second)) << x;
    ASSERT_EQ(bits_of(plus.second), bits_of(minus.first)) << x;
  }
}

TEST(MachineConstants, Spmpar) {
  struct Case {
    std::int32_t i;
    double expected;
  };
  // Arguments of 1 and below select 2^-52, the gap between 1 and the next double; 2 selects the
  // smallest normal double; 3 and above select the largest.
  const Case cases[] = {
      {1, pow2(-52)},  {0, pow2(-52)},     {-7, pow2(-52)},
      {2, pow2(-1022)}, {3, kMaxDouble}, {100, kMaxDouble},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits_of(statistic_functions::spmpar(c.i)), bits_of(c.expected)) << c.i;
  }
}

TEST(MachineConstants, Ipmpar) {
  // ipmpar counts from 1, so its argument i belongs to expected[i - 1].
  const std::int32_t expected[10] = {2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024};
  for (std::int32_t i = 1; i <= 10; ++i) {
    EXPECT_EQ(statistic_functions::ipmpar(i), expected[i - 1]) << i;
  }
  // Outside the table: 0, never a read beyond it.
  for (std::int32_t i : {0, -1, 11, 2147483647}) {
    EXPECT_EQ(statistic_functions::ipmpar(i), 0) << i;
  }
}

}  // namespace
