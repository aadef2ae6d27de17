// Whole traced calls through the loaded library, compared with trace files
// written by hand.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/library.h"
#include "tests/support/scratch_dir.h"
#include "tests/textout/trace_capture.h"

namespace {

std::string fixture(const std::string& name) {
  return test_support::read_file(std::string(CATEGORIZER_FIXTURES) + "/trace/" + name);
}

// The one trace file of the scratch directory; fails the test when there is
// not exactly one.
std::string only_trace(const test_support::ScratchDir& scratch) {
  std::vector<std::string> traces;
  for (const std::string& name : scratch.files())
    if (test_support::is_trace_file_name(name)) traces.push_back(name);
  EXPECT_EQ(traces.size(), 1u);
  if (traces.size() != 1) return "";
  return test_support::read_file(scratch.path() + "/" + traces[0]);
}

TEST(TraceEndToEnd, ThreeNormalAndThreeAbnormalCases) {
  test_support::ScratchDir scratch;
  test_support::HostCall call = test_support::call_export({1, 2, 5}, {3, 4, 6}, 0, 5, 2);
  EXPECT_EQ(call.numCategories, 4);
  EXPECT_EQ(scratch.files().size(), 1u) << "idebug 2 writes the trace file alone";
  EXPECT_TRUE(test_support::same_records(fixture("call_3_3_idebug2.txt"), only_trace(scratch)));
}

// Five normal and three abnormal cases, smaller values abnormal, numCases 11:
// the vectors in the list layout with the three elements past the cases, the
// zeros of INPUT_DATA and the cells of CASE_CAT that no case sets.
TEST(TraceEndToEnd, UnequalClassesWithMoreElementsThanCases) {
  test_support::ScratchDir scratch;
  test_support::HostCall call =
      test_support::call_export({0.5, 1.25, 2, 3.75, 1}, {4, 2.5, 5.5}, 1, 6, 2, 11);
  EXPECT_EQ(call.numCategories, 4);
  EXPECT_TRUE(test_support::same_records(fixture("call_5_3_cases11.txt"), only_trace(scratch)));
}

// A host that traces small data sets in a loop finds one trace file per
// call, each holding its own call's values.
TEST(TraceEndToEnd, AHostLoopOfTracedCallsKeepsEveryTrace) {
  constexpr int kCalls = 300;
  test_support::ScratchDir scratch;
  for (int k = 1; k <= kCalls; ++k)
    test_support::call_export({1, 2}, {3, 1000.0 + k}, 0, 5, 2);

  std::vector<std::string> files = scratch.files();
  ASSERT_EQ(files.size(), static_cast<std::size_t>(kCalls));
  std::vector<bool> seen(kCalls + 1, false);
  for (const std::string& name : files) {
    ASSERT_TRUE(test_support::is_trace_file_name(name)) << name;
    const std::string text = test_support::read_file(scratch.path() + "/" + name);
    const std::optional<double> value = test_support::case_data_value(text, 4);
    ASSERT_TRUE(value.has_value()) << name;
    const int k = static_cast<int>(*value) - 1000;
    ASSERT_TRUE(k >= 1 && k <= kCalls) << name;
    EXPECT_FALSE(seen[k]) << name;
    seen[k] = true;
  }
}

TEST(TraceEndToEnd, IdebugZeroWritesNoFile) {
  test_support::ScratchDir scratch;
  test_support::call_export({1, 2, 5}, {3, 4, 6}, 0, 5, 0);
  EXPECT_TRUE(scratch.files().empty());
}

}  // namespace
