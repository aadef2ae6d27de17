/*
 * Checks the path from pooled normal and abnormal values to truth runs, stretches of neighbouring
 * values that share one truth. truth_runs_of drives the whole chain: sort the cases, collapse
 * equal values into counted groups, then build the runs with their cutoffs and fractions. The
 * order matters, because collapsing works on neighbours and the runs are built from its groups.
 * Other tests call the collapse step or midpoint directly, to place a NaN, a tiny gap or a
 * rounding mode exactly.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/truth_runs.h"
#include "tests/support/rounding.h"

namespace {

using namespace categorization;

// The spacing of doubles between 1 and 2.
const double kU = std::ldexp(1.0, -52);

// The two counts belong to the run itself, while fpf and tpf cover the cases at or above its
// cutoff; distance is their sum.
struct TruthRun {
  double cutoff, normal, abnormal, fpf, tpf, distance;
};

// Sorts and collapses the pooled cases and builds their truth runs.
std::vector<TruthRun> truth_runs_of(const std::vector<double>& normal,
                               const std::vector<double>& abnormal) {
  std::int32_t n = static_cast<std::int32_t>(normal.size() + abnormal.size());
  std::vector<double> X;
  for (double v : normal) X.insert(X.end(), {v, -1.0});
  for (double v : abnormal) X.insert(X.end(), {v, 1.0});
  sort(n, X.data());
  // The filler 99 would surface in a cutoff or count if a needed entry were left unwritten.
  std::vector<double> U(3 * n, 99.0);
  std::int32_t numUnique = -1;
  collapse_identical_values(U.data(), numUnique, X.data(), n);
  std::vector<double> TR(3 * n), RS(2 * n), ROC(2 * n);
  std::int32_t numTruthRuns = -1;
  create_truth_runs(numTruthRuns, RS.data(), TR.data(), static_cast<std::int32_t>(normal.size()),
                    static_cast<std::int32_t>(abnormal.size()), numUnique, U.data(), ROC.data());
  std::vector<TruthRun> runs;
  for (std::int32_t k = 0; k < numTruthRuns; ++k)
    runs.push_back({TR[3 * k], TR[3 * k + 1], TR[3 * k + 2], ROC[2 * k], ROC[2 * k + 1], RS[2 * k]});
  return runs;
}

void expect_runs(const std::vector<TruthRun>& got, const std::vector<TruthRun>& want, const char* name) {
  // A failed size check leaves this function before the loop can index past the shorter list; the
  // calling test goes on.
  ASSERT_EQ(got.size(), want.size()) << name;
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].cutoff, want[k].cutoff) << name << " run " << k + 1;
    EXPECT_EQ(got[k].normal, want[k].normal) << name << " run " << k + 1;
    EXPECT_EQ(got[k].abnormal, want[k].abnormal) << name << " run " << k + 1;
    EXPECT_EQ(got[k].fpf, want[k].fpf) << name << " run " << k + 1;
    EXPECT_EQ(got[k].tpf, want[k].tpf) << name << " run " << k + 1;
    EXPECT_EQ(got[k].distance, want[k].distance) << name << " run " << k + 1;
  }
}

TEST(TruthRuns, RunsOfFourSmallSets) {
  // The value 2 occurs in both classes and forms its own run. The first cutoff is the lowest
  // value, later ones are midpoints such as (1 + 2) / 2 = 1.5.
  expect_runs(truth_runs_of({1, 2}, {2, 3}),
              {{1, 1, 0, 1, 1, 2}, {1.5, 1, 1, 0.5, 1, 1.5}, {2.5, 0, 1, 0, 0.5, 0.5}},
              "1 2 / 2 3");
  expect_runs(truth_runs_of({1, 2}, {3, 4}), {{1, 2, 0, 1, 1, 2}, {2.5, 0, 2, 0, 1, 1}},
              "1 2 / 3 4");
  expect_runs(truth_runs_of({5, 5, 5}, {5, 5}), {{5, 3, 2, 1, 1, 2}}, "all at 5");
  // Fractions summed from the top, one product per distinct value.
  const double r = 1.0 / 3;
  // The comparison is exact, so the terms are added in the order the engine meets them. At cutoff
  // 2.5 one normal case (5) lies above, giving r, and three abnormal ones (6, 4, 3) give all.
  const double all = (r + r) + r;
  expect_runs(truth_runs_of({1, 2, 5}, {3, 4, 6}),
              {{1, 2, 0, all, all, all + all},
               {2.5, 0, 2, r, all, r + all},
               {4.5, 1, 0, r, r, r + r},
               {5.5, 0, 1, 0, r, r}},
              "1 2 5 / 3 4 6");
}

TEST(TruthRuns, AValueOfBothTruthsSeparatesRunsOfOneTruth) {
  // The 2 splits the normal values 1 and 3, which would otherwise share a run.
  std::vector<TruthRun> runs = truth_runs_of({1, 2, 3}, {2});
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].cutoff, 1);
  EXPECT_EQ(runs[1].cutoff, 1.5);
  EXPECT_EQ(runs[2].cutoff, 2.5);
  EXPECT_EQ(runs[0].normal, 1);
  EXPECT_EQ(runs[1].abnormal, 1);
  EXPECT_EQ(runs[2].normal, 1);

  // Two neighbouring values of both truths don't merge with each other either.
  runs = truth_runs_of({2, 3}, {2, 3});
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].cutoff, 2);
  EXPECT_EQ(runs[1].cutoff, 2.5);
}

TEST(TruthRuns, FractionsAreCountsTimesTheReciprocal) {
  std::vector<double> normal = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<TruthRun> runs = truth_runs_of(normal, {11});
  ASSERT_EQ(runs.size(), 2u);
  // Ten distinct normal values add 0.1 ten times, which ends one step below 1; dividing the count
  // 10 by 10 would give exactly 1. Adding the tpf of 1 rounds the distance back to 2.
  EXPECT_EQ(runs[0].fpf, 0.9999999999999999);
  EXPECT_EQ(runs[0].distance, 2.0);
  EXPECT_EQ(runs[1].cutoff, 10.5);
  EXPECT_EQ(runs[1].fpf, 0.0);
  EXPECT_EQ(runs[1].tpf, 1.0);
}

TEST(TruthRuns, GroupsAreMeasuredFromTheirFirstValue) {
  std::vector<double> X;
  // The six values are one spacing apart. 1 + 3 kU opens a new group because it lies three
  // spacings from 1, though just one from its neighbour; comparing neighbours would merge all six.
  for (int i = 0; i < 6; ++i) X.insert(X.end(), {1.0 + i * kU, -1.0});
  std::vector<double> U(18);
  std::int32_t numUnique = 0;
  collapse_identical_values(U.data(), numUnique, X.data(), 6);
  ASSERT_EQ(numUnique, 2);
  EXPECT_EQ(U[0], 1.0);
  EXPECT_EQ(U[1], 3.0);
  EXPECT_EQ(U[3], 1.0 + 3 * kU);
  EXPECT_EQ(U[4], 3.0);
  for (int j = 2; j < 6; ++j) EXPECT_EQ(U[3 * j] + U[3 * j + 1] + U[3 * j + 2], 0.0);
}

TEST(TruthRuns, NaNJoinsTheCurrentGroupOrTakesInEverything) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The NaN joins the group of 1, and 5 is still measured against 1.
  std::vector<double> X = {1.0, -1.0, nan, 1.0, 5.0, 1.0};
  std::vector<double> U(9);
  std::int32_t numUnique = 0;
  collapse_identical_values(U.data(), numUnique, X.data(), 3);
  EXPECT_EQ(numUnique, 2);
  EXPECT_EQ(U[1], 1.0);
  EXPECT_EQ(U[2], 1.0);
  EXPECT_EQ(U[3], 5.0);
  // With the NaN first, comparisons against it are false, so neither 1 nor 5 is found to differ
  // and one group counts one normal and two abnormal cases.
  X = {nan, -1.0, 1.0, 1.0, 5.0, 1.0};
  collapse_identical_values(U.data(), numUnique, X.data(), 3);
  EXPECT_EQ(numUnique, 1);
  EXPECT_EQ(U[1], 1.0);
  EXPECT_EQ(U[2], 2.0);
}

TEST(TruthRuns, AnEmptyClassGivesOneRunWithNaNFractions) {
  // A count of 0 times the reciprocal of 0, which is infinity, gives NaN, and the distance
  // inherits it. The normal side still sums to 1.
  std::vector<TruthRun> runs = truth_runs_of({1, 2, 3}, {});
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].cutoff, 1.0);
  EXPECT_EQ(runs[0].normal, 3.0);
  EXPECT_TRUE(std::isnan(runs[0].tpf));
  EXPECT_TRUE(std::signbit(runs[0].tpf));
  EXPECT_TRUE(std::isnan(runs[0].distance));
  EXPECT_EQ(runs[0].fpf, 1.0);
}

TEST(TruthRuns, MidpointsOfHugeValuesStayFinite) {
  const double big = std::numeric_limits<double>::max();
  // Adding first would overflow to infinity, so (a + b) / 2 can't serve here.
  EXPECT_EQ(midpoint(big, big), big);
  EXPECT_EQ(midpoint(-big, -big), -big);
  EXPECT_EQ(midpoint(big, std::ldexp(1.0, 1023)), big * 0.5 + std::ldexp(1.0, 1022));
  EXPECT_EQ(midpoint(1.0, 2.0), 1.5);
  EXPECT_EQ(midpoint(-big, big), 0.0);
}

// The midpoint in each rounding direction: the exact half-sum rounded once,
// or the upper value next to an infinity.
TEST(TruthRuns, MidpointsInEveryRoundingDirection) {
  using namespace test_support;
  const double inf = std::numeric_limits<double>::infinity();
  const double big = std::numeric_limits<double>::max();
  auto above = [inf](double x) { return std::nextafter(x, inf); };
  auto below = [inf](double x) { return std::nextafter(x, -inf); };
  const double m = 1.6e308;  // odd last bit: a tie next to it rounds away from it
  const double past = above(1.7e308);
  struct Row {
    double a, b;
    double want[4];  // by RoundingIndex
  };
  // A plain half-sum would give NaN for -inf and inf, and -inf for -inf and 5. The expected values
  // are built here, before a rounding mode is set.
  const Row rows[] = {
      {-inf, 5.0, {5.0, 5.0, 5.0, 5.0}},
      {-inf, inf, {inf, inf, inf, inf}},
      {5.0, inf, {inf, inf, inf, inf}},
      {-inf, -big, {-big, -big, -big, -big}},
      // Sums beyond the largest double; the first two are exact.
      {1.5e308, 1.7e308, {m, m, m, m}},
      {-1.7e308, -1.5e308, {-m, -m, -m, -m}},
      // Halfway between m and the double above it.
      {1.5e308, past, {above(m), above(m), m, m}},
      {-past, -1.5e308, {-above(m), -m, -above(m), -m}},
      // A term too small to halve exactly still sets the direction.
      {-0x1p-1074, 1.5e308, {0.75e308, 0.75e308, below(0.75e308), below(0.75e308)}},
      // An ordinary pair, halfway between 1 and the double above it.
      {1.0, above(1.0), {1.0, above(1.0), 1.0, 1.0}},
  };
  for (const Row& row : rows) {
    // The index selects both the mode and the expected column, so want must keep the order of
    // kRoundings: nearest, up, down, toward zero.
    for (int r = kToNearest; r <= kTowardZero; ++r) {
      double got;
      {
        // The inner block ends the scope before the result is compared and printed.
        RoundingScope scope(kRoundings[r].mode);
        // Volatile operands keep the compiler from working out the midpoint ahead of time in the
        // default rounding mode.
        volatile double a = row.a, b = row.b;
        got = midpoint(a, b);
      }
      EXPECT_EQ(got, row.want[r]) << row.a << " and " << row.b << ", rounding "
                                  << kRoundings[r].name;
    }
  }
}

}  // namespace
