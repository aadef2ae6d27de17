/*
 * Tests the categorization engine through one helper, which packs two classes of values into the
 * engine's two-row input, presets the outputs and returns what the call left in them. Small data
 * sets pin down the number of categories, the table of counts and the category of each case, with
 * bounds above, at and below the number of truth runs. Random data sets go through the engine
 * twice, by the automatic path and by the literal one, and both outcomes must be equal. Data with
 * a NaN is held only to totals and ranges.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catgrz.h"

namespace {

using namespace categorization;

// What one engine call returns.
struct Outcome {
  std::int32_t numCategories;
  // Each column holds the normal count of a category, then its abnormal count.
  std::vector<std::int32_t> cato;      // 2 x maxCategories
  std::vector<std::int32_t> case_cat;  // 2 x maxClassSize
  // Compares the preset cells as well, so a cell written by one path and left alone by the other
  // can show up as a difference.
  bool operator==(const Outcome& o) const {
    return numCategories == o.numCategories && cato == o.cato && case_cat == o.case_cat;
  }
};

Outcome run(const std::vector<double>& normal, const std::vector<double>& abnormal,
            bool positive, std::int32_t maxCategories,
            EnginePath path = EnginePath::automatic, bool with_case_cat = true) {
  std::int32_t nN = static_cast<std::int32_t>(normal.size());
  std::int32_t nA = static_cast<std::int32_t>(abnormal.size());
  // One column per case of the larger class. The shorter row is padded with 0.0, and only nN and
  // nA tell the engine where each row ends: 2 normal and 3 abnormal cases give 3 columns with one
  // padding cell in row 1.
  std::size_t columns = std::max(normal.size(), abnormal.size());
  std::vector<double> input(2 * columns, 0.0);
  for (std::size_t k = 0; k < normal.size(); ++k) input[2 * k] = normal[k];
  for (std::size_t k = 0; k < abnormal.size(); ++k) input[2 * k + 1] = abnormal[k];
  // The presets make untouched cells visible: -5 is no category and -99 is a count that no test
  // expects. The count table starts at 0, so columns beyond the returned count add nothing to a
  // sum. A negative bound is clamped here because it would otherwise turn into a huge vector size.
  Outcome out{-99, std::vector<std::int32_t>(2 * std::max(maxCategories, 0), 0),
              std::vector<std::int32_t>(2 * columns, -5)};
  // With a bound of 0 or less there is no count table to pass, hence the null pointer. The bound
  // itself goes through unclamped.
  run_engine(path, positive ? 1 : 0, nN, nA, 0, out.cato.empty() ? nullptr : out.cato.data(),
             input.data(), out.numCategories, maxCategories,
             with_case_cat ? out.case_cat.data() : nullptr);
  return out;
}

// In ascending order the cases are 1 and 2 normal, 3 and 4 abnormal, 5 normal, 6 abnormal. The
// truth changes three times, so the four runs become categories 1 to 4.
TEST(Engine, ThreeNormalThreeAbnormalInFourRunsLargerIsPositive) {
  Outcome out = run({1, 2, 5}, {3, 4, 6}, true, 10);
  EXPECT_EQ(out.numCategories, 4);
  EXPECT_EQ(std::vector<std::int32_t>(out.cato.begin(), out.cato.begin() + 8),
            std::vector<std::int32_t>({2, 0, 0, 2, 1, 0, 0, 1}));
  // Row 1 (normal) 1, 1, 3 and row 2 (abnormal) 2, 2, 4, interleaved by column.
  EXPECT_EQ(out.case_cat, std::vector<std::int32_t>({1, 2, 1, 2, 3, 4}));
}

// The numbering now starts at the largest value: 6 is category 1, 5 is category 2, 3 and 4 are
// category 3, 1 and 2 are category 4. The columns of counts are reversed in the same way.
TEST(Engine, ThreeNormalThreeAbnormalInFourRunsSmallerIsPositive) {
  Outcome out = run({1, 2, 5}, {3, 4, 6}, false, 10);
  EXPECT_EQ(out.numCategories, 4);
  EXPECT_EQ(std::vector<std::int32_t>(out.cato.begin(), out.cato.begin() + 8),
            std::vector<std::int32_t>({0, 1, 1, 0, 0, 2, 2, 0}));
  EXPECT_EQ(out.case_cat, std::vector<std::int32_t>({4, 3, 4, 3, 2, 1}));
}

TEST(Engine, TheBoundDecidesBetweenEveryRunAndTheSelection) {
  // Four truth runs.
  Outcome all = run({1, 2, 5}, {3, 4, 6}, true, 4);
  EXPECT_EQ(all.numCategories, 4);
  // One category too few for the four runs. The selection must still fill the bound exactly and
  // lose no case, so the counts add up to 3 + 3.
  Outcome selected = run({1, 2, 5}, {3, 4, 6}, true, 3);
  EXPECT_EQ(selected.numCategories, 3);
  int total = 0;
  for (std::int32_t count : selected.cato) total += count;
  EXPECT_EQ(total, 6);

  Outcome one = run({1, 2, 5}, {3, 4, 6}, true, 1);
  EXPECT_EQ(one.numCategories, 1);
  EXPECT_EQ(one.cato, std::vector<std::int32_t>({3, 3}));
  EXPECT_EQ(one.case_cat, std::vector<std::int32_t>(6, 1));
}

// A single run arises when all values tie across the classes, or when one class is empty, even if
// the other holds distinct values. The -5 entries are padding cells that belong to no case.
TEST(Engine, ASingleTruthRunIsOneCategory) {
  Outcome equal = run({5, 5}, {5, 5, 5}, true, 7);
  EXPECT_EQ(equal.numCategories, 1);
  EXPECT_EQ(equal.cato[0], 2);
  EXPECT_EQ(equal.cato[1], 3);
  EXPECT_EQ(equal.case_cat, std::vector<std::int32_t>({1, 1, 1, 1, -5, 1}));

  Outcome empty_class = run({3, 1, 2}, {}, true, 5);
  EXPECT_EQ(empty_class.numCategories, 1);
  EXPECT_EQ(empty_class.cato[0], 3);
  EXPECT_EQ(empty_class.cato[1], 0);
  EXPECT_EQ(empty_class.case_cat, std::vector<std::int32_t>({1, -5, 1, -5, 1, -5}));
}

TEST(Engine, BoundsBelowOneAndEmptyDataAreDefined) {
  // Fewer than one category: the count is the bound, every case category 0.
  Outcome zero = run({1, 2, 5}, {3, 4, 6}, true, 0);
  EXPECT_EQ(zero.numCategories, 0);
  EXPECT_EQ(zero.case_cat, std::vector<std::int32_t>(6, 0));
  // Three cases in two columns: the cells of real cases get 0, while the padding cell in row 2
  // keeps its -5.
  Outcome negative = run({1, 2}, {3}, true, -3);
  EXPECT_EQ(negative.numCategories, -3);
  EXPECT_EQ(negative.case_cat, std::vector<std::int32_t>({0, 0, 0, -5}));
  // No case at all: no truth run and no category.
  EXPECT_EQ(run({}, {}, true, 10).numCategories, 0);
  EXPECT_EQ(run({}, {}, true, -2).numCategories, -2);
}

// Calls the engine directly because run() takes its counts from vector sizes, which cannot be
// negative. With -4 normal cases only the abnormal values 2 and 4 remain, and they form one
// category with the counts 0 and 2.
TEST(Engine, NegativeCountsHoldNoCase) {
  std::vector<double> input = {1, 2, 3, 4};
  std::vector<std::int32_t> cato(20, 0), case_cat(4, -5);
  std::int32_t numCategories = -99;
  run_engine(EnginePath::automatic, 1, -4, 2, 0, cato.data(), input.data(), numCategories, 10,
             case_cat.data());
  EXPECT_EQ(numCategories, 1);
  EXPECT_EQ(cato[0], 0);
  EXPECT_EQ(cato[1], 2);
  EXPECT_EQ(case_cat, std::vector<std::int32_t>({-5, 1, -5, 1}));
}

// These nine cases form six truth runs, so the bound of 3 takes both calls through the selection.
TEST(Engine, WithoutCaseCategoriesEverythingElseIsTheSame) {
  Outcome with = run({1, 2, 5, 7, 7}, {3, 4, 6, 8}, true, 3);
  Outcome without = run({1, 2, 5, 7, 7}, {3, 4, 6, 8}, true, 3, EnginePath::automatic, false);
  EXPECT_EQ(with.numCategories, without.numCategories);
  EXPECT_EQ(with.cato, without.cato);
  EXPECT_EQ(without.case_cat, std::vector<std::int32_t>(without.case_cat.size(), -5));
}

TEST(Engine, EqualAndMergedValuesShareACategory) {
  // The spacing of doubles just above 1, so 1, 1 + u and 1 + 2u are direct neighbours. They are
  // unequal but must share a category. The bound of 10 exceeds the eight cases, so the selection
  // cannot be what joins them.
  const double u = std::ldexp(1.0, -52);
  Outcome out = run({1.0, 1.0 + u, 1.0 + 2 * u, 3, 3}, {2, 4, 1.0 + u}, true, 10);
  EXPECT_EQ(out.case_cat[0], out.case_cat[2]);
  EXPECT_EQ(out.case_cat[0], out.case_cat[4]);
  EXPECT_EQ(out.case_cat[0], out.case_cat[5]);
  EXPECT_EQ(out.case_cat[6], out.case_cat[8]);
}

// Random data sets heavy with ties, values within a few ulps, signed zeros
// and infinities.
std::vector<double> random_values(std::mt19937_64& random, std::size_t n, int levels) {
  std::vector<double> values(n);
  const double inf = std::numeric_limits<double>::infinity();
  for (double& v : values) {
    // Of 100 picks, one each gives inf, -inf and -0.0, seven give a value just above an integer,
    // and 90 give a multiple of 0.5. With levels = 4 these multiples are 0, 0.5, 1 and 1.5, so
    // ties are frequent and +0.0 can meet -0.0.
    std::uint64_t pick = random() % 100;
    if (pick == 0)
      v = inf;
    else if (pick == 1)
      v = -inf;
    else if (pick == 2)
      v = -0.0;
    else if (pick < 10)
      v = std::nextafter(static_cast<double>(random() % levels), inf);
    else
      v = static_cast<double>(random() % levels) * 0.5;
  }
  return values;
}

TEST(Engine, FastAndLiteralRoadsGiveTheSameOutputs) {
  // The fixed seed makes a failing trial repeatable.
  std::mt19937_64 random(12345);
  for (int trial = 0; trial < 3000; ++trial) {
    int levels = 2 + static_cast<int>(random() % 40);
    std::vector<double> normal = random_values(random, random() % 40, levels);
    std::vector<double> abnormal = random_values(random, random() % 40, levels);
    bool positive = random() % 2 == 0;
    // Runs from -1 to 25, so bounds below one are compared too.
    std::int32_t maxCategories = static_cast<std::int32_t>(random() % 27) - 1;
    Outcome fast = run(normal, abnormal, positive, maxCategories);
    Outcome literal = run(normal, abnormal, positive, maxCategories, EnginePath::literal);
    ASSERT_TRUE(fast == literal) << "trial " << trial;
  }
}

TEST(Engine, FastAndLiteralRoadsAgreeWithManyDistinctValues) {
  // More distinct values than the fast road counts in its table, so that it
  // sorts the cases instead.
  std::mt19937_64 random(777);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (int trial = 0; trial < 12; ++trial) {
    std::vector<double> a(3000 + random() % 3000), b(2000 + random() % 3000);
    for (double& v : a) v = normal(random);
    for (double& v : b) v = normal(random) + 0.8;
    // Ties, merges within a few ulps and signed zeros among them.
    for (int i = 0; i < 200; ++i) {
      a[random() % a.size()] = b[random() % b.size()];
      b[random() % b.size()] = std::nextafter(a[random() % a.size()], 10.0);
    }
    // The two zeros have different bits but compare equal, which makes a tie across the classes.
    a[0] = -0.0;
    b[0] = 0.0;
    bool positive = trial % 2 == 0;
    std::int32_t maxCategories = 1 + static_cast<std::int32_t>(random() % 25);
    Outcome fast = run(a, b, positive, maxCategories);
    Outcome literal = run(a, b, positive, maxCategories, EnginePath::literal);
    ASSERT_TRUE(fast == literal) << "trial " << trial;
  }
}

// A NaN compares false with every value, so no exact categories are expected here, only properties
// that must hold for whatever order results.
TEST(Engine, NaNValuesTakeTheLiteralRoadAndStayInRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937_64 random(99);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<double> normal = random_values(random, 1 + random() % 20, 5);
    std::vector<double> abnormal = random_values(random, 1 + random() % 20, 5);
    normal[random() % normal.size()] = nan;
    std::int32_t maxCategories = 1 + static_cast<std::int32_t>(random() % 8);
    Outcome out = run(normal, abnormal, true, maxCategories);
    ASSERT_GE(out.numCategories, 1);
    ASSERT_LE(out.numCategories, maxCategories);
    int normal_total = 0, abnormal_total = 0;
    // Each case must be counted once within the returned categories, the NaN case included.
    for (std::int32_t c = 0; c < out.numCategories; ++c) {
      normal_total += out.cato[2 * c];
      abnormal_total += out.cato[2 * c + 1];
    }
    EXPECT_EQ(normal_total, static_cast<int>(normal.size()));
    EXPECT_EQ(abnormal_total, static_cast<int>(abnormal.size()));
    for (std::size_t k = 0; k < normal.size(); ++k) {
      EXPECT_GE(out.case_cat[2 * k], 1);
      EXPECT_LE(out.case_cat[2 * k], out.numCategories);
    }
  }
}

}  // namespace
