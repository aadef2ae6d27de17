#include "engine/call_trace.h"
#include "engine/trace_file_name.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"
#include "tests/textout/trace_capture.h"
#include "textout/debugging.h"
#include "textout/text_file.h"

namespace {

using categorization::call_trace::Arguments;
using categorization::call_trace::WorkArrays;

// The four trace points of one call, with the arrays the entry and the
// engine would hand them.
struct TracedCall {
  std::vector<double> data;
  std::int32_t positivityFlag = 0;
  std::int32_t numNormal = 0;
  std::int32_t numAbnormal = 0;
  std::int32_t maxCategories = 0;
  std::int32_t idebug = 2;
  std::int32_t numCategoriesIn = -99;
  std::int32_t numCategoriesOut = 0;
  std::vector<double> categoriesIn, categoriesOut;
  std::vector<double> inputData;
  std::vector<std::int32_t> catoBefore, catoAfter, caseCat;

  void run() const {
    const std::int32_t numCases = static_cast<std::int32_t>(data.size());
    const std::int32_t maxClassSize = std::max(numNormal, numAbnormal);
    Arguments in{data.data(), positivityFlag, numCases, numNormal, numAbnormal,
                 maxCategories, idebug, numCategoriesIn, categoriesIn.data()};
    categorization::call_trace::at_entry(in);
    std::int32_t positiveIsLarge = positivityFlag == 0;
    categorization::call_trace::before_engine(WorkArrays{positiveIsLarge, inputData.data(),
                                                         catoBefore.data(), caseCat.data(),
                                                         maxClassSize, maxCategories});
    categorization::call_trace::after_engine(WorkArrays{positiveIsLarge, inputData.data(),
                                                        catoAfter.data(), caseCat.data(),
                                                        maxClassSize, maxCategories});
    Arguments out = in;
    out.numCategories = numCategoriesOut;
    out.CaseCatVector = categoriesOut.data();
    categorization::call_trace::at_exit(out);
  }
};

// Normal values 1, 2, 5 and abnormal values 3, 4, 6, larger values
// abnormal, at most 5 categories: four truth runs, one category each.
TracedCall three_and_three() {
  TracedCall call;
  call.data = {1, 2, 5, 3, 4, 6};
  call.numNormal = 3;
  call.numAbnormal = 3;
  call.maxCategories = 5;
  call.categoriesIn.assign(6, -7.0);
  call.numCategoriesOut = 4;
  call.categoriesOut = {1, 1, 3, 2, 2, 4};
  call.inputData = {1, 3, 2, 4, 5, 6};
  call.catoBefore.assign(10, 0);
  call.catoAfter = {2, 0, 0, 2, 1, 0, 0, 1, 0, 0};
  call.caseCat = {1, 2, 1, 2, 3, 4};
  return call;
}

// A call of one normal case with the given value.
TracedCall single(double value) {
  TracedCall call;
  call.data = {value};
  call.numNormal = 1;
  call.maxCategories = 1;
  call.categoriesIn = {0.0};
  call.numCategoriesOut = 1;
  call.categoriesOut = {1.0};
  call.inputData = {value, 0.0};
  call.catoBefore = {0, 0};
  call.catoAfter = {1, 0};
  call.caseCat = {1, 0};
  return call;
}

TEST(CallTrace, WritesEveryItemIntoOneNamedFile) {
  test_support::ScratchDir scratch;
  std::string date_before = text_records::date_stamp();
  three_and_three().run();
  std::string date_after = text_records::date_stamp();
  EXPECT_FALSE(debugging::TRACE_UNIT().is_open());

  std::vector<std::string> files = scratch.files();
  ASSERT_EQ(files.size(), 1u);
  ASSERT_TRUE(test_support::is_trace_file_name(files[0])) << files[0];
  EXPECT_EQ(files[0].size(), 44u);
  EXPECT_GE(files[0].substr(15, 8), date_before);
  EXPECT_LE(files[0].substr(15, 8), date_after);

  std::string expected =
      test_support::read_file(std::string(CATEGORIZER_FIXTURES) + "/trace/call_3_3_idebug2.txt");
  EXPECT_TRUE(test_support::same_records(expected,
                                         test_support::read_file(scratch.path() + "/" + files[0])));
}

// Traced calls in a row, each on its own value, as fast as they come: many
// fall within one millisecond of the one before. Every call keeps its own
// trace file, whatever the speed of the machine.
TEST(CallTrace, EveryCallInARowKeepsItsOwnTrace) {
  constexpr int kCalls = 300;
  test_support::ScratchDir scratch;
  for (int k = 1; k <= kCalls; ++k) single(k).run();

  std::vector<std::string> files = scratch.files();
  ASSERT_EQ(files.size(), static_cast<std::size_t>(kCalls));
  std::vector<int> calls_found;
  for (const std::string& name : files) {
    ASSERT_TRUE(test_support::is_trace_file_name(name)) << name;
    std::string text = test_support::read_file(scratch.path() + "/" + name);
    EXPECT_EQ(text.rfind(" ***** Entering categorize.dll *****\r\n"), 0u) << name;
    const std::string exit_banner = " ***** Exiting categorize.dll *****\r\n";
    EXPECT_EQ(text.find(exit_banner), text.size() - exit_banner.size()) << name;
    // The value of the call, in the vector dumps on entry and on exit.
    const std::string header = "CaseDataVector\r\n           1 \r\n";
    std::size_t at = text.find(header);
    ASSERT_NE(at, std::string::npos) << name;
    const int value = std::stoi(text.substr(at + header.size(), 12));
    char line[32];
    std::snprintf(line, sizeof(line), "%12.5f \r\n", static_cast<double>(value));
    EXPECT_EQ(text.find(header + line), at) << name;
    EXPECT_NE(text.find(header + line, at + 1), std::string::npos) << name;
    calls_found.push_back(value);
  }
  std::sort(calls_found.begin(), calls_found.end());
  for (int k = 1; k <= kCalls; ++k) EXPECT_EQ(calls_found[k - 1], k);
}

// The choice of a name unlike the last trace's, on clocks the test drives.
struct ScriptedClock {
  std::vector<std::string> names;  // one per reading; the last one repeats
  std::uint64_t step_us = 1000;    // the steady clock's advance per reading
  int readings = 0;
  int steady_readings = 0;
  std::uint64_t steady_now = 0;

  std::string choose(std::string_view last, std::uint64_t longest_wait_us) {
    return categorization::trace_file_name::unlike_last(
        last,
        [this] {
          const std::size_t k = std::min<std::size_t>(readings++, names.size() - 1);
          return names[k];
        },
        [this] {
          ++steady_readings;
          return steady_now += step_us;
        },
        longest_wait_us);
  }
};

TEST(TraceFileName, WaitsForTheClockOnlyWhileTheNameIsTheLastOne) {
  const std::string a = "categorize_dll_20240315_141503.250.debug.txt";
  const std::string b = "categorize_dll_20240315_141503.251.debug.txt";
  struct Case {
    const char* what;
    std::string last;
    std::vector<std::string> names;
    std::string chosen;
    int readings;
    int steady_readings;
  };
  const Case cases[] = {
      {"first traced call", "", {a}, a, 1, 0},
      {"another millisecond", a, {b}, b, 1, 0},
      {"same millisecond, then the next", a, {a, a, a, b}, b, 4, 4},
      // 1000 us per reading against a bound of 100000 us: the clock is given
      // up on after 101 readings, and the name stays as read.
      {"a clock that stands still", a, {a}, a, 101, 101},
  };
  for (const Case& c : cases) {
    ScriptedClock clock;
    clock.names = c.names;
    EXPECT_EQ(clock.choose(c.last, 100000), c.chosen) << c.what;
    EXPECT_EQ(clock.readings, c.readings) << c.what;
    EXPECT_EQ(clock.steady_readings, c.steady_readings) << c.what;
  }
}

TEST(TraceFileName, AStandingClockEndsTheWaitAtTheLibrarysBound) {
  ScriptedClock clock;
  const std::string a = "categorize_dll_20240315_235959.999.debug.txt";
  clock.names = {a};
  clock.step_us = 1;
  EXPECT_EQ(clock.choose(a, categorization::trace_file_name::kLongestWaitMicroseconds), a);
  EXPECT_EQ(static_cast<std::uint64_t>(clock.readings),
            categorization::trace_file_name::kLongestWaitMicroseconds + 1);
}

}  // namespace
