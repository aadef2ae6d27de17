// Calls through the export of the built library, loaded at run time.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include "tests/support/files.h"
#include "tests/support/library.h"
#include "tests/support/scratch_dir.h"

// Under AddressSanitizer a refused allocation must come back as null, as it
// does from the C library, and very large requests are refused.
#if defined(__SANITIZE_ADDRESS__)
#define CATEGORIZER_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CATEGORIZER_UNDER_ASAN 1
#endif
#endif

#ifdef CATEGORIZER_UNDER_ASAN
// The sanitizer runtime looks this function up by name at start-up. Nothing here calls it, so the
// attributes keep it from being dropped or hidden.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
  // Without the first option a refused allocation would end the process in the sanitizer itself,
  // before the caller saw a null. The 2048 MB cap matches the 2 GiB address-space limit that other
  // builds set in call_with_a_huge_bound.
  return "allocator_may_return_null=1:max_allocation_size_mb=2048";
}
#endif

namespace {

using test_support::call_export;
using test_support::HostCall;

// Sorted, the values form the runs {1, 2}, {3, 4}, {5}, {6}, numbered 1 to 4. Results stand in
// input order, normal cases first, so 5 gives the third element its 3. With a nonzero flag the
// numbering starts at the largest value: 6 gets 1, and 1 and 2 get 4.
TEST(Export, ThreeNormalThreeAbnormalInFourRunsBothDirections) {
  HostCall larger = call_export({1, 2, 5}, {3, 4, 6}, 0, 10, 0);
  EXPECT_EQ(larger.numCategories, 4);
  EXPECT_EQ(larger.categories, std::vector<double>({1, 1, 3, 2, 2, 4}));
  for (std::int32_t flag : {1, -1, 2}) {
    HostCall smaller = call_export({1, 2, 5}, {3, 4, 6}, flag, 10, 0);
    EXPECT_EQ(smaller.numCategories, 4) << flag;
    EXPECT_EQ(smaller.categories, std::vector<double>({4, 4, 2, 3, 3, 1})) << flag;
  }
}

TEST(Export, NumCasesOnlyClearsTheResultVector) {
  // Fewer: every case still gets its category.
  HostCall fewer = call_export({1, 2, 5}, {3, 4, 6}, 0, 10, 0, 2);
  EXPECT_EQ(fewer.categories, std::vector<double>({1, 1, 3, 2, 2, 4}));
  // More: the elements beyond the cases are cleared to +0.0.
  HostCall more = call_export({1, 2, 5}, {3, 4, 6}, 0, 10, 0, 9);
  EXPECT_EQ(more.categories, std::vector<double>({1, 1, 3, 2, 2, 4, 0, 0, 0}));
  // The vector comparison takes -0.0 as equal to 0.0, so the sign needs its own check.
  EXPECT_FALSE(std::signbit(more.categories[8]));
  // None: nothing is cleared.
  HostCall none = call_export({1, 2}, {3}, 0, 10, 0, 0);
  EXPECT_EQ(none.categories, std::vector<double>({1, 1, 2}));
}

TEST(Export, EmptyClasses) {
  HostCall no_normal = call_export({}, {4, 2, 9}, 0, 10, 0);
  EXPECT_EQ(no_normal.numCategories, 1);
  EXPECT_EQ(no_normal.categories, std::vector<double>({1, 1, 1}));
  HostCall no_abnormal = call_export({4, 2}, {}, 0, 10, 0);
  EXPECT_EQ(no_abnormal.numCategories, 1);
  EXPECT_EQ(no_abnormal.categories, std::vector<double>({1, 1}));
  HostCall nothing = call_export({}, {}, 0, 10, 0, 3);
  EXPECT_EQ(nothing.numCategories, 0);
  EXPECT_EQ(nothing.categories, std::vector<double>({0, 0, 0}));
}

TEST(Export, SmallBounds) {
  HostCall one = call_export({1, 2, 5}, {3, 4, 6}, 0, 1, 0);
  EXPECT_EQ(one.numCategories, 1);
  EXPECT_EQ(one.categories, std::vector<double>(6, 1.0));
  HostCall zero = call_export({1, 2, 5}, {3, 4, 6}, 0, 0, 0);
  EXPECT_EQ(zero.numCategories, 0);
  EXPECT_EQ(zero.categories, std::vector<double>(6, 0.0));
  HostCall negative = call_export({1, 2, 5}, {3, 4, 6}, 0, -4, 0);
  // A negative bound comes back unchanged as the count, while the cases get 0.
  EXPECT_EQ(negative.numCategories, -4);
  EXPECT_EQ(negative.categories, std::vector<double>(6, 0.0));
}

TEST(Export, TheMostNegativeBoundWithAReport) {
  test_support::ScratchDir scratch;
  const std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  HostCall call = call_export({1, 2, 5, 7, 9}, {3, 4, 6, 8, 10}, 0, lowest, 1);
  EXPECT_EQ(call.numCategories, lowest);
  EXPECT_EQ(call.categories, std::vector<double>(10, 0.0));
  EXPECT_TRUE(test_support::file_exists("categorization.out"));
}

TEST(Export, NegativeCountsAreEmptyClasses) {
  std::vector<double> data = {7, 8, 9, 10};
  // The -1.0 filling shows which elements the call writes.
  std::vector<double> categories(4, -1.0);
  std::int32_t flag = 0, numCases = 4, numNormal = -3, numAbnormal = 2, maxCategories = 5,
               idebug = 0, numCategories = -99;
  // The export is called directly because the class vectors given to call_export cannot express a
  // negative count.
  test_support::CategorizeFunction categorize = test_support::loaded_categorize();
  ASSERT_NE(categorize, nullptr);
  categorize(data.data(), &flag, &numCases, &numNormal, &numAbnormal, &maxCategories, &idebug,
             &numCategories, categories.data());
  EXPECT_EQ(numCategories, 1);
  // The abnormal cases are the first elements, as the normal class is empty.
  EXPECT_EQ(categories, std::vector<double>({1, 1, 0, 0}));

  // With numCases negative too, nothing is cleared and no case is assigned, so the filling must
  // survive. The count is still written: it goes from 1 to 0.
  numCases = -2;
  numAbnormal = -1;
  categories.assign(4, -1.0);
  categorize(data.data(), &flag, &numCases, &numNormal, &numAbnormal, &maxCategories, &idebug,
             &numCategories, categories.data());
  EXPECT_EQ(numCategories, 0);
  EXPECT_EQ(categories, std::vector<double>(4, -1.0));
}

TEST(Export, RepeatedCallsGiveTheSameResults) {
  // The bound of 3 is below the number of runs, since 0.1, 0.2 and 0.3 alternate in class, and 0.7
  // occurs in both classes.
  HostCall first = call_export({0.3, 0.1, 0.7, 0.7}, {0.2, 0.9, 0.8, 0.7}, 0, 3, 0);
  HostCall second = call_export({0.3, 0.1, 0.7, 0.7}, {0.2, 0.9, 0.8, 0.7}, 0, 3, 0);
  EXPECT_EQ(first.numCategories, second.numCategories);
  EXPECT_EQ(first.categories, second.categories);
}

TEST(Export, NoFileIsWrittenWithoutDebugging) {
  test_support::ScratchDir scratch;
  call_export({1, 2, 5}, {3, 4, 6}, 0, 2, 0);
  EXPECT_TRUE(scratch.files().empty());
}

// Storage that cannot be obtained ends the process with exit code 16.
void call_with_a_huge_bound() {
#if !defined(_WIN32) && !defined(CATEGORIZER_UNDER_ASAN)
  // Soft and hard limit are both lowered, for the whole process, so this may run only in the death
  // test's child.
  struct rlimit limit = {std::size_t{1} << 31, std::size_t{1} << 31};
  setrlimit(RLIMIT_AS, &limit);
#endif
  call_export({1, 2}, {3}, 0, std::numeric_limits<std::int32_t>::max(), 0);
}

TEST(ExportDeathTest, ExhaustedStorageEndsTheProcessWithCode16) {
  // This style starts the test program again for the child, which therefore does not inherit the
  // state earlier tests left in this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(call_with_a_huge_bound(), ::testing::ExitedWithCode(16), "storage");
}

}  // namespace
