/*
 * Checks how neighbouring categories are joined under shared indices and what trace is written
 * about it. A helper runs the collapser on two vectors of counts and returns the indices, which
 * are compared with fixed tables and, for random counts, with a slow reference. The trace tests
 * call the same helper while a TraceCapture object is alive and compare its contents with the text
 * built by trace_of(). The last cases cover a trace file that is not open and numbers of
 * categories below one.
 */
#include "engine/collapser.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"
#include "tests/textout/trace_capture.h"
#include "textout/debugging.h"

namespace {

using test_support::records;
using test_support::same_records;
using test_support::TraceCapture;
using Counts = std::vector<std::int32_t>;

// Both vectors must have the same length, since only the size of negative is passed on. The preset
// of -99 exposes an index that was not written.
Counts collapse(const Counts& negative, const Counts& positive, std::int32_t idebug = 0) {
  Counts indices(negative.size(), -99);
  categorization::mirvex4_collapser(negative.data(), positive.data(),
                                    static_cast<std::int32_t>(negative.size()), idebug,
                                    indices.data());
  return indices;
}

TEST(Collapser, JoinsNeighboursOfOneTruthAndEmptyCategories) {
  struct Case {
    Counts negative, positive, expected;
  };
  // In the third case, categories 1 and 2 are negative only and share index 1, category 3 is
  // positive only and opens index 2, the empty category 4 stays with it, and category 5 holds both
  // truths and opens index 3. Two mixed neighbours stay apart, as {1, 1, 1} against {1, 1, 1}
  // shows.
  const Case cases[] = {
      {{5}, {3}, {1}},
      {{0}, {0}, {1}},
      {{2, 3, 0, 0, 1}, {0, 0, 4, 0, 1}, {1, 1, 2, 2, 3}},
      {{2, 0, 3}, {0, 0, 0}, {1, 1, 1}},
      {{0, 0, 4}, {0, 0, 0}, {1, 1, 1}},
      // After leading empty categories the next non-empty one opens an index
      // whatever its truth.
      {{0, 3, 5}, {0, 0, 0}, {1, 1, 2}},
      {{0, 0, 0}, {0, 2, 7}, {1, 1, 2}},
      {{1, 2}, {1, 0}, {1, 2}},
      {{2, 1}, {0, 1}, {1, 2}},
      {{0, 2, 0, 0}, {0, 0, 3, 0}, {1, 1, 2, 2}},
      {{0, 0}, {4, 6}, {1, 1}},
      {{1, 1, 1}, {1, 1, 1}, {1, 2, 3}},
      // A negative count counts as non-zero.
      {{-1, 2}, {0, 0}, {1, 1}},
      {{-1, 0}, {0, -3}, {1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(collapse(c.negative, c.positive), c.expected);
}

// A slow reference for the collapser, one category at a time. Category 1
// gets index 1 and is the first reference. A later category keeps the
// current index when it is empty, when it and the reference hold cases of
// the same single truth (it then becomes the reference), or when every
// category before it is empty; otherwise it opens the next index and becomes
// the reference. The emptiness of the earlier categories is scanned afresh
// for each category.
Counts reference_collapse(const Counts& negative, const Counts& positive) {
  // The tests compare with 0 instead of asking for a positive count, so -1 counts as filled.
  auto empty = [&](std::size_t j) { return negative[j] == 0 && positive[j] == 0; };
  auto negative_only = [&](std::size_t j) { return negative[j] != 0 && positive[j] == 0; };
  auto positive_only = [&](std::size_t j) { return positive[j] != 0 && negative[j] == 0; };
  Counts indices(negative.size());
  // Needs at least one category; an empty vector has no element 0.
  indices[0] = 1;
  std::int32_t current = 1;
  std::size_t reference = 0;
  for (std::size_t j = 1; j < negative.size(); ++j) {
    bool all_empty = true;
    // Take {0, 3, 5} against zeros. Category 2 finds only empty ones before it and keeps index 1,
    // but the reference stays at the empty category 1. Category 3 then has no negative-only
    // reference to match and a non-empty category before it, so it opens index 2.
    for (std::size_t i = 0; i < j; ++i) all_empty = all_empty && empty(i);
    if (empty(j)) {
    } else if (positive_only(j) && positive_only(reference)) {
      reference = j;
    } else if (negative_only(j) && negative_only(reference)) {
      reference = j;
    } else if (all_empty) {
    } else {
      // Also reached when the truth is shared only in part: {1, 2} against {1, 0} gives 1, 2,
      // because the mixed reference is not negative only.
      ++current;
      reference = j;
    }
    indices[j] = current;
  }
  return indices;
}

TEST(Collapser, AgreesWithTheRuleOnRandomCounts) {
  std::mt19937 random(20240315);
  std::uniform_int_distribution<int> length(1, 12);
  // Zero has weight 6 of 11, so about three categories in ten are empty in both vectors and the
  // rules for empty ones are exercised often.
  std::discrete_distribution<int> count({6, 3, 1, 1});  // 0, 1, 2, -1
  const std::int32_t values[] = {0, 1, 2, -1};
  for (int trial = 0; trial < 5000; ++trial) {
    std::size_t n = static_cast<std::size_t>(length(random));
    Counts negative(n), positive(n);
    for (std::size_t j = 0; j < n; ++j) {
      negative[j] = values[count(random)];
      positive[j] = values[count(random)];
    }
    Counts indices = collapse(negative, positive);
    ASSERT_EQ(indices, reference_collapse(negative, positive));
    for (std::size_t j = 1; j < n; ++j) {
      // From one category to the next the index stays or rises by one, so no index is skipped.
      ASSERT_GE(indices[j], indices[j - 1]);
      ASSERT_LE(indices[j], indices[j - 1] + 1);
    }
  }
}

// The number n is passed apart from the rows because the header shows it as given, even when it is
// negative and no row follows.
std::vector<std::string> trace_of(const std::vector<std::string>& rows, std::int32_t n) {
  const std::string dashes = " --------------------------------------------------";
  std::vector<std::string> lines = {dashes,
                                    " Start MIRVEX4_Collapser ...",
                                    dashes,
                                    " Number of categories " + std::to_string(n),
                                    " Indices of categories after collapsing,",
                                    " categories with the same index are collapsed",
                                    dashes,
                                    "  Input   # neg.    # pos.   New Cat.     ",
                                    "  cat.      cases     cases    index "};
  lines.insert(lines.end(), rows.begin(), rows.end());
  lines.push_back(dashes);
  return lines;
}

TEST(Collapser, TracesItsTableIntoAnOpenTraceFile) {
  // A negative idebug traces just like a positive one. Each round has its own capture, so its
  // contents come from a single call.
  for (std::int32_t idebug : {2, -1, 1}) {
    TraceCapture trace;
    EXPECT_EQ(collapse({2, 3, 0, 0, 1}, {0, 0, 4, 0, 1}, idebug), (Counts{1, 1, 2, 2, 3}));
    EXPECT_TRUE(same_records(records(trace_of({"     1        2        0        1",
                                               "     2        3        0        1",
                                               "     3        0        4        2",
                                               "     4        0        0        2",
                                               "     5        1        1        3"},
                                              5)),
                             trace.contents()))
        << idebug;
  }
}

TEST(Collapser, CountsWiderThanSixColumnsAreAsterisks) {
  TraceCapture trace;
  // The count fields are six characters wide: 1234567 and -100000 need seven and become asterisks,
  // while -99999 needs exactly six and is printed.
  collapse({1234567, -99999}, {0, -100000}, 2);
  EXPECT_TRUE(same_records(records(trace_of({"     1   ******        0        1",
                                             "     2   -99999   ******        2"},
                                            2)),
                           trace.contents()));
}

TEST(Collapser, WritesNoTraceWithIdebugZero) {
  // A capture is active here, so the empty contents are due to idebug alone.
  TraceCapture trace;
  EXPECT_EQ(collapse({1, 0}, {0, 1}, 0), (Counts{1, 2}));
  EXPECT_EQ(trace.contents(), "");
}

TEST(Collapser, WithoutAnOpenTraceFileWritesNothingAndStillCollapses) {
  test_support::ScratchDir scratch;
  // Guards the premise of the test: with a trace unit left open, the checks below would describe
  // another situation.
  ASSERT_FALSE(debugging::TRACE_UNIT().is_open());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // The value 2 asks for a trace, but the indices must not depend on whether it can be written.
  EXPECT_EQ(collapse({2, 3, 0, 0, 1}, {0, 0, 4, 0, 1}, 2), (Counts{1, 1, 2, 2, 3}));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // The collapser must not create or open a trace file on its own either.
  EXPECT_TRUE(scratch.files().empty());
  EXPECT_FALSE(debugging::TRACE_UNIT().is_open());
}

TEST(Collapser, FewerThanOneCategoryTouchesNoElement) {
  for (std::int32_t n : {0, -1, INT32_MIN}) {
    TraceCapture trace;
    // One variable each takes the place of an array. The index keeps its -99 only if no category
    // is processed, while the trace still gets its header and closing line.
    std::int32_t negative = 5, positive = 6, index = -99;
    categorization::mirvex4_collapser(&negative, &positive, n, 2, &index);
    EXPECT_EQ(index, -99);
    EXPECT_TRUE(same_records(records(trace_of({}, n)), trace.contents())) << n;
  }
}

}  // namespace
