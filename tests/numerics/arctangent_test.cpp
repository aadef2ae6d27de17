/*
 * Checks arctangent bit for bit at special arguments, then against std::atan on a large sample of
 * positive values, whose negatives must give exactly the negated result.
 */
#include "numerics/arctangent.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/numerics/bit_patterns.h"

namespace {

using numerics_test::bits_of;
using numerics_test::kInf;
using numerics_test::kMaxDouble;
using numerics_test::kNaN;
using numerics_test::pow2;
using statistic_functions::arctangent;

TEST(Arctangent, ExactValues) {
  struct Case {
    double x;
    double expected;
    const char* what;
  };
  const Case cases[] = {
      {0.0, 0.0, "zero"},
      {-0.0, -0.0, "negative zero keeps its sign"},
      {pow2(-1074), pow2(-1074), "smallest subnormal"},
      {1e-300, 1e-300, "tiny: the series adds nothing"},
      {1.0, 0.7853981633974483, "one: pi/4"},
      {-1.0, -0.7853981633974483, "minus one"},
      {kInf, 1.5707963267948966, "infinity: pi/2"},
      {-kInf, -1.5707963267948966, "negative infinity"},
      {kMaxDouble, 1.5707963267948966, "largest double"},
  };
  for (const auto& c : cases) {
    // Comparing bits tells -0 from +0, which == would not.
    EXPECT_EQ(bits_of(arctangent(c.x)), bits_of(c.expected)) << c.what;
  }
  // NaN is tested apart because its bit pattern is not pinned.
  EXPECT_TRUE(std::isnan(arctangent(kNaN)));
}

// Within one unit in the last place of the C library's arctangent, at the
// edges of the reduction intervals and on random values of every magnitude;
// exactly odd.
TEST(Arctangent, AgreesWithTheLibraryWithinOneUnit) {
  std::vector<double> xs;
  for (double edge : {pow2(-27), 0.4375, 0.6875, 1.1875, 2.4375}) {
    // Both neighbours of an edge are added, so each side of the switch is exercised.
    for (double x : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, kInf)}) xs.push_back(x);
  }
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> exponent(-40.0, 40.0);
  // Drawing the exponent evenly gives each power of two from 2^-40 to 2^40 an equal share; drawing
  // x evenly would leave small values almost untested.
  for (int n = 0; n < 300000; ++n) xs.push_back(std::exp2(exponent(random)));
  for (double x : xs) {
    const double mine = arctangent(x);
    const double library = std::atan(x);
    // The gap to the next double above; library is positive here, so this leads away from zero.
    const double unit = std::nextafter(library, kInf) - library;
    ASSERT_LE(std::fabs(mine - library), unit) << x;
    ASSERT_EQ(bits_of(arctangent(-x)), bits_of(-mine)) << x;
  }
}

}  // namespace
