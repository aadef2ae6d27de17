/*
 * Feeds the four trace points of a call with arrays filled in by hand, without running the engine,
 * and reads back the file they write. TracedCall holds the arguments and work arrays, and its run
 * method passes them on in the order entry, before the engine, after the engine, exit. The points
 * share one trace unit, which must be closed once the exit point has run. One test compares a
 * whole trace with a fixture; the other looks for two calls that share a file name.
 */
#include "engine/call_trace.h"

#include <algorithm>
#include <cstdint>
#include <string>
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

TEST(CallTrace, TwoCallsWithinOneMillisecondLeaveTheLaterTrace) {
  int same_name = 0;
  for (int attempt = 0; attempt < 200 && same_name == 0; ++attempt) {
    test_support::ScratchDir scratch;
    single(1.0).run();
    single(2.0).run();
    std::vector<std::string> files = scratch.files();
    for (const std::string& name : files) EXPECT_TRUE(test_support::is_trace_file_name(name)) << name;
    // Two files mean that the calls got different names, so the attempt shows nothing and is
    // repeated.
    if (files.size() != 1) continue;
    ++same_name;
    std::string text = test_support::read_file(scratch.path() + "/" + files[0]);
    EXPECT_NE(text.find("\r\n     2.00000 \r\n"), std::string::npos);
    // Both calls return category 1.0, so the search ties 1.00000 to the positivityFlag text that
    // follows the input value.
    EXPECT_EQ(text.find("1.00000 \r\npositivityFlag"), std::string::npos);
    // The earlier, equally long trace is replaced, not overwritten in part.
    EXPECT_EQ(text.rfind(" ***** Entering"), 0u);
  }
  EXPECT_EQ(same_name, 1) << "no two traced calls fell within one millisecond";
}

}  // namespace
