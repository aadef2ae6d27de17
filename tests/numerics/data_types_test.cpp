/*
 * Checks tolerant equality for double and float, and the test for a usable number. Two values
 * count as equal when their difference is not greater than twice the coarser of their spacings,
 * and zero is given the spacing of the smallest normal. Tables of edge cases run in both argument
 * orders, with the not-equal functions expected to be the exact negation. A random test then sets
 * the double version against a second statement of the rule built from standard library functions.
 */
#include "numerics/data_types.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tests/numerics/bit_patterns.h"

namespace {

using data_types::eqdouble;
using data_types::eqsingle;
using data_types::nedouble;
using data_types::nesingle;
using numerics_test::kInf;
using numerics_test::kMaxDouble;
using numerics_test::kNaN;
using numerics_test::make_double;
using numerics_test::make_float;
using numerics_test::pow2;

struct DoublePair {
  double a;
  double b;
  bool equal;
  const char* what;
};

// Checks a case in both argument orders, and nedouble as its negation.
void check_pair(const DoublePair& c) {
  // Many rows share the four expectations below, so without this trace a failure would not say
  // which row caused it.
  SCOPED_TRACE(c.what);
  EXPECT_EQ(eqdouble(c.a, c.b), c.equal);
  EXPECT_EQ(eqdouble(c.b, c.a), c.equal);
  EXPECT_EQ(nedouble(c.a, c.b), !c.equal);
  EXPECT_EQ(nedouble(c.b, c.a), !c.equal);
}

const double u = pow2(-52);  // the spacing of 1

// The spacing halves below a power of two: doubles just under 1 lie u/2 apart, so 1 - 2u is four
// steps away yet still within the 2u that the coarser side allows.
TEST(EqDouble, TwoUnitsOfTheCoarserSpacing) {
  const DoublePair cases[] = {
      {1.0, 1.0, true, "identical"},
      {1.0, 1.0 + u, true, "one unit above"},
      {1.0, 1.0 + 2 * u, true, "two units above"},
      {1.0, 1.0 + 3 * u, false, "three units above"},
      {1.0, 1.0 - 2 * u, true, "four fine units below: the spacing of 1 governs"},
      {1.0, 1.0 - 2.5 * u, false, "five fine units below"},
      {-1.0, -1.0 - 2 * u, true, "negative side"},
      {-1.0, -1.0 - 3 * u, false, "negative side, three units"},
      {1.0, -1.0, false, "opposite signs"},
      {make_double(0, 1023 + 700, 5), make_double(0, 1023 + 700, 7), true,
       "large binade, two units"},
      {make_double(0, 1023 + 700, 5), make_double(0, 1023 + 700, 8), false,
       "large binade, three units"},
      {kMaxDouble, make_double(0, 2046, (std::uint64_t{1} << 52) - 3), true,
       "largest double and two units below"},
      {kMaxDouble, -kMaxDouble, false, "difference overflows to infinity"},
  };
  for (const auto& c : cases) check_pair(c);
}

// Zero tolerates 2 * 2^-1022 = 2^-1021, but two subnormals tolerate only 2 * 2^-1074 = 2^-1073.
// The relation is therefore not transitive: 2^-1030 and -2^-1030 each equal zero, while their
// difference of 2^-1029 is far too large.
TEST(EqDouble, ZeroHasTheSpacingOfTheSmallestNormal) {
  const DoublePair cases[] = {
      {0.0, -0.0, true, "signed zeros"},
      {pow2(-1021), 0.0, true, "2^-1021 counts as zero"},
      {-pow2(-1021), 0.0, true, "-2^-1021 counts as zero"},
      {pow2(-1021) + pow2(-1073), 0.0, false, "just above 2^-1021"},
      {-(pow2(-1021) + pow2(-1073)), -0.0, false, "just below -2^-1021"},
      {pow2(-1074), 0.0, true, "smallest subnormal"},
      {make_double(0, 0, (std::uint64_t{1} << 52) - 1), 0.0, true,
       "largest subnormal"},
      {pow2(-1074), 3 * pow2(-1074), true, "subnormals two units apart"},
      {pow2(-1074), 4 * pow2(-1074), false, "subnormals three units apart"},
      {pow2(-1030), -pow2(-1030), false,
       "two subnormals that each equal zero, but not each other"},
      {pow2(-1020), 0.0, false, "2^-1020 differs from zero"},
  };
  for (const auto& c : cases) check_pair(c);
}

// As in reference_equal below, a NaN difference is not greater than the tolerance and so counts as
// equal. This makes an infinity equal to itself, and it also makes NaN equal to everything.
TEST(EqDouble, InfinitiesAndNaN) {
  const DoublePair cases[] = {
      {kInf, kInf, true, "same infinity: difference is NaN"},
      {-kInf, -kInf, true, "same negative infinity"},
      {kInf, -kInf, false, "opposite infinities"},
      {kInf, kMaxDouble, false, "infinity and the largest double"},
      {-kInf, -kMaxDouble, false, "negative infinity and the lowest double"},
      {kInf, 0.0, false, "infinity and zero"},
      {kNaN, kNaN, true, "NaN and NaN"},
      {kNaN, 0.0, true, "NaN and zero"},
      {kNaN, 1.0, true, "NaN and one"},
      {kNaN, kInf, true, "NaN and infinity"},
      {-kNaN, kMaxDouble, true, "negative NaN and the largest double"},
  };
  for (const auto& c : cases) check_pair(c);
}

TEST(EqDouble, CountsDifferFromZeroFromOneUp) {
  EXPECT_FALSE(nedouble(0.0, 0.0));
  for (double count : {1.0, 2.0, 3.0, 100.0, 1048576.0, 2147483647.0, 1e15}) {
    EXPECT_TRUE(nedouble(count, 0.0)) << count;
    EXPECT_TRUE(nedouble(0.0, count)) << count;
  }
}

// The spacing of a double, from the standard library's exponent functions:
// an independent way to the same rule.
double reference_spacing(double x) {
  // The exact number hardly matters as long as it is finite: a difference that involves an
  // infinity or a NaN is itself infinite or NaN, and neither outcome depends on the tolerance.
  if (std::isnan(x) || std::isinf(x)) return std::ldexp(1.0, 972);
  // Zero needs its own line because ilogb(0) returns a marker, not an exponent.
  if (x == 0.0) return std::ldexp(1.0, -1022);
  // Subnormals all share one spacing. The formula below would go wrong for them: 2^-1060 would
  // give 2^-1112, which underflows to zero.
  if (std::fpclassify(x) == FP_SUBNORMAL) return std::ldexp(1.0, -1074);
  return std::ldexp(1.0, std::ilogb(x) - 52);
}

bool reference_equal(double a, double b) {
  const double t = 2.0 * std::fmax(reference_spacing(a), reference_spacing(b));
  return !(std::fabs(a - b) > t);
}

// Random values across the whole exponent range, each compared with a
// neighbour a few units away (crossing binade edges), with one of a random
// magnitude and with zero.
TEST(EqDouble, AgreesWithAnIndependentSpacingOnRandomPairs) {
  std::mt19937_64 random(20240611);
  for (int n = 0; n < 200000; ++n) {
    // The remainder stops at 2046, so a is always finite. For c below it reaches 2047, the
    // exponent field of infinities and NaNs.
    const int exponent = static_cast<int>(random() % 2047);
    const double a = make_double(static_cast<int>(random() & 1), exponent,
                                 random() & ((std::uint64_t{1} << 52) - 1));
    const int steps = static_cast<int>(random() % 9) - 4;
    double b = a;
    // Stepping with nextafter counts representable values, so it stays exact where the spacing
    // changes at a power of two. Up to four steps either way cover both sides of the two-unit
    // limit.
    for (int k = 0; k < std::abs(steps); ++k) b = std::nextafter(b, steps > 0 ? kInf : -kInf);
    const double c = make_double(static_cast<int>(random() & 1),
                                 static_cast<int>(random() % 2048), random());
    for (double other : {b, c, 0.0}) {
      ASSERT_EQ(eqdouble(a, other), reference_equal(a, other)) << a << " " << other;
      ASSERT_EQ(nedouble(other, a), !reference_equal(a, other)) << a << " " << other;
    }
  }
}

struct SinglePair {
  float a;
  float b;
  bool equal;
  const char* what;
};

TEST(EqSingle, TwoUnitsOfTheSingleSpacing) {
  const float fu = make_float(0, 127 - 23, 0);  // 2^-23, the spacing of 1
  const float tiny = make_float(0, 0, 1);       // 2^-149
  const float fnan = std::numeric_limits<float>::quiet_NaN();
  const float finf = std::numeric_limits<float>::infinity();
  const float fmax = std::numeric_limits<float>::max();
  // The limits follow the float format: zero tolerates 2 * 2^-126 = 2^-125, and the smallest
  // subnormals of opposite sign lie exactly two units apart, which still counts as equal.
  const SinglePair cases[] = {
      {1.0f, 1.0f + 2 * fu, true, "two units above 1"},
      {1.0f, 1.0f + 3 * fu, false, "three units above 1"},
      {1.0f, 1.0f - 2 * fu, true, "below 1 the spacing of 1 governs"},
      {make_float(0, 2, 0), 0.0f, true, "2^-125 counts as zero"},
      {make_float(0, 2, 1), 0.0f, false, "2^-125 + 2^-148 differs from zero"},
      {tiny, -tiny, true, "subnormals of either sign"},
      {0.0f, -0.0f, true, "signed zeros"},
      {finf, finf, true, "same infinity"},
      {finf, fmax, false, "infinity and the largest single"},
      {finf, -finf, false, "opposite infinities"},
      {fnan, 3.0f, true, "NaN equals every value"},
      {fmax, -fmax, false, "extremes: the difference is exact in double"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(eqsingle(c.a, c.b), c.equal);
    EXPECT_EQ(eqsingle(c.b, c.a), c.equal);
    EXPECT_EQ(nesingle(c.a, c.b), !c.equal);
    EXPECT_EQ(nesingle(c.b, c.a), !c.equal);
  }
}

// The bound is strict and exact. The neighbour of the largest double is accepted although eqdouble
// could not tell the two apart, and NaN is rejected although it equals everything under the
// tolerant comparison.
TEST(CheckNumber, FiniteBelowTheLargestDouble) {
  struct Case {
    double x;
    bool number;
    const char* what;
  };
  const Case cases[] = {
      {0.0, true, "zero"},
      {-0.0, true, "negative zero"},
      {pow2(-1074), true, "smallest subnormal"},
      {-make_double(0, 0, (std::uint64_t{1} << 52) - 1), true, "largest subnormal, negative"},
      {1e308, true, "1e308"},
      {-1e308, true, "-1e308"},
      {std::nextafter(kMaxDouble, 0.0), true, "one below the largest double"},
      {kMaxDouble, false, "largest double"},
      {-kMaxDouble, false, "lowest double"},
      {kInf, false, "infinity"},
      {-kInf, false, "negative infinity"},
      {kNaN, false, "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(data_types::check_number(c.x), c.number) << c.what;
  }
}

}  // namespace
