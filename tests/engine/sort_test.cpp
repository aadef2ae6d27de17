/*
 * Checks the engine's sort on two-row columns, a key above the column's one-based origin.
 * Hand-worked cases fix where tied columns end up. Random inputs are copied, sorted once by the
 * engine and once by a plain selection sort, and compared bit for bit. Since origins travel with
 * their keys, a tie left in another order fails that comparison too.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/truth_runs.h"
#include "tests/engine/literal_sort.h"

namespace {

using categorization::sort;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Column j lies at X[2j] and X[2j + 1], so {3, 1} becomes 3, 1, 1, 2.
std::vector<double> columns(const std::vector<double>& values) {
  std::vector<double> X;
  for (std::size_t j = 0; j < values.size(); ++j) {
    X.push_back(values[j]);
    X.push_back(static_cast<double>(j + 1));  // row 2: the column's origin
  }
  return X;
}

// Bitwise equality, so that -0 and +0 and NaN payloads are told apart.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  // The size test comes first so that memcmp can't read past the shorter vector.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct SortCase {
  const char* name;
  std::vector<double> values;
  std::vector<double> origins_after;  // row 2 after sorting
};

// Ties need not keep their input order. In 3 1 3 1 the first pass exchanges columns 1 and 2, the
// second exchanges the 3 now in place 2 with the last 1, giving origins 2 4 3 1; a stable sort
// would give 2 4 1 3.
TEST(Sort, ExchangeOrderWithTiesInfinitiesNaNAndSignedZeros) {
  const std::vector<SortCase> cases = {
      {"2 2 1", {2, 2, 1}, {3, 2, 1}},
      {"3 1 3 1", {3, 1, 3, 1}, {2, 4, 3, 1}},
      {"1 inf inf", {1, kInf, kInf}, {1, 2, 3}},
      {"inf inf inf", {kInf, kInf, kInf}, {1, 2, 3}},
      {"3 NaN 1 2 stays", {3, kNaN, 1, 2}, {1, 2, 3, 4}},
      {"-0 then +0", {-0.0, 0.0}, {1, 2}},
      {"+0 then -0", {0.0, -0.0}, {1, 2}},
      {"single column", {5}, {1}},
  };
  for (const SortCase& c : cases) {
    std::vector<double> X = columns(c.values);
    sort(static_cast<std::int32_t>(c.values.size()), X.data());
    std::vector<double> origins;
    for (std::size_t j = 0; j < c.values.size(); ++j) origins.push_back(X[2 * j + 1]);
    EXPECT_EQ(origins, c.origins_after) << c.name;
  }
}

TEST(Sort, CountsOfOneOrLessChangeNothing) {
  // The keys start out of order, so a sort that looked past its count would show.
  std::vector<double> X = columns({3, 1});
  const std::vector<double> before = X;
  sort(1, X.data());
  sort(0, X.data());
  sort(-5, X.data());
  EXPECT_TRUE(same_bits(X, before));
}

// Values drawn from a small pool so that ties abound, with signed zeros,
// infinities and, in some inputs, NaNs.
std::vector<double> tie_heavy_values(std::mt19937_64& random, std::size_t n, bool with_nan) {
  const std::vector<double> pool = {-0.0, 0.0, 1.0, -1.0, 2.5, 2.5, kInf, -kInf, 1e-310, 3.0};
  std::vector<double> values(n);
  for (double& v : values) {
    // Picks 0 to 9 index the pool; the rest give whole numbers 0 to 3, except that 15 gives a NaN
    // when asked for.
    std::uint64_t pick = random() % 16;
    if (with_nan && pick == 15)
      v = kNaN;
    else if (pick < pool.size())
      v = pool[pick];
    else
      v = static_cast<double>(random() % 4);
  }
  return values;
}

TEST(Sort, AgreesWithTheLiteralSelectionSortOnTieHeavyInput) {
  std::mt19937_64 random(20241226);
  for (int trial = 0; trial < 4000; ++trial) {
    std::size_t n = 1 + random() % 60;
    bool with_nan = trial % 4 == 3;
    std::vector<double> X = columns(tie_heavy_values(random, n, with_nan));
    std::vector<double> expected = X;
    test_support::literal_sort(static_cast<int>(n), expected.data());
    sort(static_cast<std::int32_t>(n), X.data());
    ASSERT_TRUE(same_bits(X, expected)) << "trial " << trial << ", n " << n;
  }
}

TEST(Sort, AgreesWithTheLiteralSelectionSortOnDistinctAndLargerInput) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> uniform(-1e6, 1e6);
  for (int trial = 0; trial < 20; ++trial) {
    std::size_t n = 500 + random() % 1500;
    std::vector<double> values(n);
    // Odd trials keep the full draws; even ones floor them to about twenty whole numbers, so 500
    // or more columns must tie.
    for (double& v : values) v = trial % 2 ? uniform(random) : std::floor(uniform(random) / 1e5);
    // Trials 4, 9, 14 and 19 get one NaN, which covers both kinds of input.
    if (trial % 5 == 4) values[random() % n] = kNaN;
    std::vector<double> X = columns(values);
    std::vector<double> expected = X;
    test_support::literal_sort(static_cast<int>(n), expected.data());
    sort(static_cast<std::int32_t>(n), X.data());
    ASSERT_TRUE(same_bits(X, expected)) << "trial " << trial;
  }
}

}  // namespace
