#include "engine/call_trace.h"
#include "engine/trace_file_name.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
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
  // Normal cases come first, then abnormal ones. run passes bare pointers, so the vectors must
  // match the counts: one element per case for the category vectors, two per case of the larger
  // class for inputData and caseCat, two per allowed category for the cato arrays.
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
    // The exit point gets the same arguments except for the two results, the count and the
    // category vector.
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
  // Pairs of normal and abnormal counts: (2,0), (0,2), (1,0), (0,1), and a fifth pair left at zero
  // because only four of the five allowed categories are used.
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
  // Stamps taken before and after the call bracket the date in the file name, so a run across
  // midnight still passes.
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

// The trace names of the next `count` milliseconds from now, as the library
// forms them; empty when they would run into the next day.
std::vector<std::string> names_of_the_coming_milliseconds(int count) {
  const std::string date = text_records::date_stamp();
  const platform::LocalTime t = platform::local_time();
  std::int64_t ms = ((t.hour * 60 + t.minute) * 60 + std::min(t.second, 59)) * 1000 + t.millisecond;
  std::vector<std::string> names;
  if (ms + count > 24 * 3600 * 1000 || date != text_records::date_stamp()) return names;
  for (int k = 0; k < count; ++k, ++ms) {
    char time[16];
    std::snprintf(time, sizeof(time), "%02d%02d%02d.%03d", static_cast<int>(ms / 3600000),
                  static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                  static_cast<int>(ms % 1000));
    names.push_back(categorization::trace_file_name::assemble(date, time));
  }
  return names;
}

// Traced calls in a row, each on its own value, as fast as they come: many
// fall within one millisecond of the one before. The files of the names the
// clock gives next are already there, as another process or another loaded
// copy of the library would have left them, half of them still open. Every
// call keeps its own trace file and leaves those files as they were, whatever
// the speed of the machine.
TEST(CallTrace, EveryCallInARowKeepsItsOwnTrace) {
  constexpr int kCalls = 300;
  test_support::ScratchDir scratch;
  const std::vector<std::string> taken = names_of_the_coming_milliseconds(200);
  if (taken.empty()) GTEST_SKIP() << "too close to midnight";
  std::vector<platform::FileHandle> held;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    platform::FileHandle file = platform::create_new_file(taken[i].c_str());
    ASSERT_TRUE(file.is_open()) << taken[i];
    const std::string bytes = "another caller's trace " + std::to_string(i);
    platform::write_file(file, bytes.data(), bytes.size());
    if (i % 2 == 0) {
      held.push_back(file);
    } else {
      platform::close_file(file);
    }
  }
  for (int k = 1; k <= kCalls; ++k) single(k).run();
  for (platform::FileHandle file : held) platform::close_file(file);

  std::vector<std::string> files = scratch.files();
  ASSERT_EQ(files.size(), kCalls + taken.size());
  std::vector<int> calls_found;
  for (const std::string& name : files) {
    ASSERT_TRUE(test_support::is_trace_file_name(name)) << name;
    std::string text = test_support::read_file(scratch.path() + "/" + name);
    const auto other = std::find(taken.begin(), taken.end(), name);
    if (other != taken.end()) {
      EXPECT_EQ(text, "another caller's trace " + std::to_string(other - taken.begin()));
      continue;
    }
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

// The choice of a free name, on clocks the test drives and with the names
// that are taken given.
struct ScriptedClock {
  // The name of the k-th reading, from 0.
  std::function<std::string(int)> name_at;
  std::set<std::string> taken;
  std::uint64_t step_us = 1000;  // the steady clock's advance per reading
  int readings = 0;
  int steady_readings = 0;
  std::uint64_t steady_now = 0;
  std::vector<std::string> offered;

  categorization::trace_file_name::Choice choose(std::uint64_t standstill_us,
                                                 std::uint64_t longest_us) {
    return categorization::trace_file_name::first_free(
        [this] { return name_at(readings++); },
        [this](const std::string& name) {
          offered.push_back(name);
          return taken.count(name) == 0;
        },
        [this] {
          ++steady_readings;
          return steady_now += step_us;
        },
        standstill_us, longest_us);
  }
};

// The name of reading k when the clock moves on every `per_name` readings.
std::function<std::string(int)> moving_every(int per_name) {
  return [per_name](int k) { return "n" + std::to_string(k / per_name); };
}

TEST(TraceFileName, WaitsForTheClockOnlyWhileTheNameIsTaken) {
  struct Case {
    const char* what;
    int per_name;                 // readings per name
    std::vector<std::string> taken;
    std::string chosen;
    bool created;
    int readings;
    int steady_readings;
  };
  // A standstill bound of 100 readings and a longest wait of 1000, at 1000 us
  // a reading. The clock is first read at the first refusal.
  const Case cases[] = {
      {"a free name", 1000000, {}, "n0", true, 1, 0},
      {"a taken name, then the next millisecond", 3, {"n0"}, "n1", true, 4, 4},
      {"taken names in a row", 3, {"n0", "n1", "n2"}, "n3", true, 10, 10},
      // The first refusal starts the clock at reading 1; the 100th reading
      // after it ends the wait.
      {"a clock that stands still", 1000000, {"n0"}, "n0", false, 100, 101},
      // Each name lasts 80 readings, within the standstill bound: the wait
      // goes on past it, counted from the last move.
      {"slow moves with taken names", 80, {"n0", "n1", "n2", "n3"}, "n4", true, 321, 321},
  };
  for (const Case& c : cases) {
    ScriptedClock clock;
    clock.name_at = moving_every(c.per_name);
    clock.taken.insert(c.taken.begin(), c.taken.end());
    const auto choice = clock.choose(100000, 1000000);
    EXPECT_EQ(choice.name, c.chosen) << c.what;
    EXPECT_EQ(choice.created, c.created) << c.what;
    EXPECT_EQ(clock.readings, c.readings) << c.what;
    EXPECT_EQ(clock.steady_readings, c.steady_readings) << c.what;
    // Every name is offered once, when it is first read.
    std::set<std::string> distinct(clock.offered.begin(), clock.offered.end());
    EXPECT_EQ(distinct.size(), clock.offered.size()) << c.what;
  }
}

TEST(TraceFileName, NamesTakenAsFastAsTheClockMovesEndTheWaitAtTheLongestBound) {
  // A new name at every reading, each taken by the time it is read.
  ScriptedClock clock;
  std::function<std::string(int)> every = moving_every(1);
  clock.name_at = [every, &clock](int k) {
    std::string name = every(k);
    clock.taken.insert(name);
    return name;
  };
  const auto choice = clock.choose(100000, 1000000);
  EXPECT_FALSE(choice.created);
  EXPECT_EQ(clock.steady_readings, 1001);
  EXPECT_EQ(choice.name, clock.offered.back());
}

TEST(TraceFileName, AStandingClockEndsTheWaitAtTheLibrarysBound) {
  namespace name = categorization::trace_file_name;
  ScriptedClock clock;
  clock.name_at = [](int) { return std::string("categorize_dll_20240315_235959.999.debug.txt"); };
  clock.taken.insert(clock.name_at(0));
  clock.step_us = 1;
  const auto choice = clock.choose(name::kLongestStandstillMicroseconds, name::kLongestWaitMicroseconds);
  EXPECT_FALSE(choice.created);
  EXPECT_EQ(static_cast<std::uint64_t>(clock.steady_readings),
            name::kLongestStandstillMicroseconds + 1);
  EXPECT_GT(name::kLongestWaitMicroseconds, name::kLongestStandstillMicroseconds);
}

}  // namespace
