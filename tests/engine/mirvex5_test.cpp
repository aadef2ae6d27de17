#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gap_filler.h"
#include "engine/mirvex5.h"
#include "engine/report.h"
#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"

namespace {

using categorization::add_one_point_in_between;
using categorization::find_mirvex5_points;

// RUN_SELECTION for the given city-block distances, every flag -1.
std::vector<double> selection_of(const std::vector<double>& distances) {
  std::vector<double> RS;
  for (double s : distances) RS.insert(RS.end(), {s, -1.0});
  return RS;
}

std::vector<int> marked_runs(const std::vector<double>& RS) {
  std::vector<int> runs;
  for (std::size_t k = 0; k < RS.size() / 2; ++k)
    if (RS[2 * k + 1] > 0) runs.push_back(static_cast<int>(k + 1));
  return runs;
}

const std::vector<double> kEightRuns = {2.0, 1.8, 1.5, 1.2, 0.9, 0.6, 0.35, 0.1};

// Two equal distances nearest a grid point: the inner run, nearer the
// closest run, is taken.
const std::vector<double> kTiedGridRuns = {2.0, 1.6, 1.0, 0.6, 0.6, 0.2, 0.05};

TEST(Mirvex5, SelectionForOneToFiveCategories) {
  struct Case {
    const std::vector<double>& distances;
    std::int32_t categories;
    std::vector<int> marked;
  };
  const std::vector<Case> cases = {
      {kEightRuns, 2, {5}},           // the closest run alone
      {kEightRuns, 3, {4, 5}},        // no grid run; the gap filling adds run 4
      {kEightRuns, 4, {4, 5, 6}},     // run 4 from the lower side, run 6 from the gap filling
      {kEightRuns, 5, {3, 4, 5, 6}},  // all from the grid walk
      {kEightRuns, 1, {5}},           // a single category: the closest run is still marked
      {kTiedGridRuns, 4, {2, 3, 4}},  // runs 4 and 5 tie on the upper side: run 4
  };
  for (const Case& c : cases) {
    std::vector<double> RS = selection_of(c.distances);
    const auto runs = static_cast<std::int32_t>(c.distances.size());
    find_mirvex5_points(runs, c.categories, 0, RS.data());
    EXPECT_EQ(marked_runs(RS), c.marked) << runs << " runs, " << c.categories << " categories";
    for (std::size_t k = 0; k < c.distances.size(); ++k) EXPECT_EQ(RS[2 * k], c.distances[k]);
  }
}

TEST(Mirvex5, MarksExactlyOneRunFewerThanCategoriesAndNeverRunOne) {
  // Distances that fall steadily from 2 to 0.
  for (int runs = 3; runs <= 40; ++runs) {
    std::vector<double> distances;
    for (int k = 0; k < runs; ++k) distances.push_back(2.0 - 2.0 * k / runs);
    for (std::int32_t categories = 2; categories < runs; ++categories) {
      std::vector<double> RS = selection_of(distances);
      find_mirvex5_points(runs, categories, 0, RS.data());
      std::vector<int> marked = marked_runs(RS);
      ASSERT_EQ(marked.size(), static_cast<std::size_t>(categories - 1))
          << runs << " runs, " << categories << " categories";
      EXPECT_NE(marked.front(), 1);
    }
  }
}

TEST(Mirvex5, ClosestRunTiesGoToTheLowerRunAndDistanceOneIsClosest) {
  // Runs 3 and 4 have the same stretched distance.
  std::vector<double> RS = selection_of({2.0, 1.5, 1.25, 1.25, 0.5});
  find_mirvex5_points(5, 2, 0, RS.data());
  EXPECT_EQ(marked_runs(RS), std::vector<int>({3}));

  RS = selection_of({2.0, 1.5, 1.2, 1.0, 0.5});
  find_mirvex5_points(5, 2, 0, RS.data());
  EXPECT_EQ(marked_runs(RS), std::vector<int>({4}));
}

TEST(Mirvex5, FewerThanOneCategoryStaysWithinTheRuns) {
  std::vector<double> RS = selection_of(kEightRuns);
  find_mirvex5_points(8, 0, 0, RS.data());
  EXPECT_EQ(marked_runs(RS), std::vector<int>({5}));
  RS = selection_of(kEightRuns);
  find_mirvex5_points(8, -2147483647 - 1, 0, RS.data());
  EXPECT_EQ(marked_runs(RS), std::vector<int>({5}));
  RS = selection_of({2.0});
  find_mirvex5_points(1, 0, 0, RS.data());
  EXPECT_TRUE(marked_runs(RS).empty());

  // No truth runs: sentinels where runs 1 and 2 would be stay as they are,
  // and a null buffer is not even read.
  const std::vector<double> sentinels(4, -7.5);
  for (std::int32_t categories : {-1, 0, -2147483647 - 1}) {
    RS = sentinels;
    find_mirvex5_points(0, categories, 0, RS.data());
    EXPECT_EQ(RS, sentinels) << categories << " categories";
    find_mirvex5_points(0, categories, 0, nullptr);
  }
  // Its report is a grid selection of no runs: no closest run, no run lines
  // and no gap filling.
  test_support::ScratchDir scratch;
  RS = sentinels;
  categorization::report::open();
  find_mirvex5_points(0, -1, 1, RS.data());
  categorization::report::close();
  EXPECT_EQ(RS, sentinels);
  EXPECT_TRUE(test_support::same_records(
      " \r\n"
      "TRUTH RUNS AFTER UNIFORMLY SPACED GRID SELECTION :  0\r\n"
      " TRUTH     CITY_BLOCK    STRETCHED CITY      SELECTION \r\n"
      " RUN #     DIST.         BLOCK DIST.         STATUS \r\n"
      " \r\n",
      test_support::read_file("categorization.out")));
}

// Gap filling on stretched distances given directly; flags as listed.
std::vector<int> fill_once(const std::vector<double>& D, const std::vector<int>& marked) {
  std::vector<double> RS;
  for (std::size_t k = 0; k < D.size(); ++k) RS.insert(RS.end(), {1.0, -1.0});
  for (int k : marked) RS[2 * (k - 1) + 1] = 1.0;
  add_one_point_in_between(2, static_cast<std::int32_t>(D.size()), RS.data(), D.data(), 0);
  return marked_runs(RS);
}

TEST(Mirvex5, GapFilling) {
  // The eight runs above, stretched, with the closest run 5 marked and 3
  // categories: the widest gap is 2..4 and run 4 the best balanced.
  const std::vector<double> eight = {1,         0.929595,  0.708327,  0.320990,
                                     -0.163568, -0.596797, -0.839298, -0.970804};
  EXPECT_EQ(fill_once(eight, {5}), std::vector<int>({4, 5}));
  // With runs 4 and 5 marked, the widest gap is 6..8, measured down to -1.
  EXPECT_EQ(fill_once(eight, {4, 5}), std::vector<int>({4, 5, 6}));
  // Four gaps of equal width and balance: the last one, at the end of the
  // scale, wins.
  EXPECT_EQ(fill_once({1, 0.75, 0.5, 0.25, 0, -0.25, -0.5, -0.75}, {3, 5, 7}),
            std::vector<int>({3, 5, 7, 8}));
  // A widest gap without a run of half the best balance: the best run overall.
  EXPECT_EQ(fill_once({1, 0.2, 0.15, 0.1, 0.05, 0.0, -0.97, -0.99}, {6}),
            std::vector<int>({2, 6}));
}

}  // namespace

namespace {

// The gap filler against repeated calls of add_one_point_in_between, on
// stretched distances that fall from 1 toward -1 with ties and, now and then,
// a rise of an ulp or two, from random sets of runs already marked.
TEST(Mirvex5, GapFillerMarksWhatRepeatedGapFillingMarks) {
  std::mt19937_64 random(31337);
  std::uniform_real_distribution<double> step(0.0, 0.2);
  for (int trial = 0; trial < 3000; ++trial) {
    std::int32_t runs = 3 + static_cast<std::int32_t>(random() % 60);
    std::vector<double> D(static_cast<std::size_t>(runs));
    D[0] = 1.0;
    for (std::int32_t k = 1; k < runs; ++k) {
      double next = D[k - 1] - (random() % 5 == 0 ? 0.0 : step(random) / runs * 10);
      if (random() % 17 == 0) next = std::nextafter(D[k - 1], 2.0);
      D[k] = std::max(next, -0.999);
    }
    if (trial % 7 == 0) std::fill(D.begin() + 1, D.end(), 0.25);  // all equal
    std::vector<double> literal(2 * static_cast<std::size_t>(runs), -1.0);
    for (std::int32_t k = 2; k <= runs; ++k)
      if (random() % 4 == 0) literal[2 * (k - 1) + 1] = 1.0;
    std::vector<double> filled = literal;
    int unmarked = 0;
    for (std::int32_t k = 2; k <= runs; ++k) unmarked += literal[2 * (k - 1) + 1] < 0;
    categorization::GapFiller filler(runs, filled.data(), D.data());
    for (int added = 0; added < unmarked; ++added) {
      std::vector<int> before = marked_runs(literal);
      add_one_point_in_between(2, runs, literal.data(), D.data(), 0);
      std::vector<int> after = marked_runs(literal);
      int expected = 0;
      for (int k : after)
        if (std::find(before.begin(), before.end(), k) == before.end()) expected = k;
      ASSERT_EQ(filler.add_one(), expected) << "trial " << trial << ", addition " << added;
    }
    EXPECT_EQ(filler.add_one(), 0);
    EXPECT_EQ(marked_runs(filled), marked_runs(literal));
  }
}

TEST(Mirvex5, ManyMissingBoundariesOnManyRuns) {
  // Every run its own truth run and one category fewer than runs: the gap
  // filling adds most boundaries, in one pass over each gap it splits.
  const std::int32_t runs = 200000;
  std::vector<double> RS;
  for (std::int32_t k = 0; k < runs; ++k) RS.insert(RS.end(), {2.0 - 2.0 * k / runs, -1.0});
  find_mirvex5_points(runs, runs - 1, 0, RS.data());
  EXPECT_EQ(marked_runs(RS).size(), static_cast<std::size_t>(runs - 2));
}

}  // namespace
