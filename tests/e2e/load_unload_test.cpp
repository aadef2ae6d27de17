// A host that takes the library as a plug-in: it loads it, calls it once and
// unloads it again, for every data set. Each cycle must give the same
// results, and in a build with LeakSanitizer nothing that a cycle allocated
// may be left behind once the library is gone.
#include <cstdint>
#include <vector>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tests/support/library.h"
#include "tests/support/scratch_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define CATEGORIZER_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CATEGORIZER_LEAK_CHECK 1
#endif
#endif
#ifdef CATEGORIZER_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct Result {
  std::int32_t numCategories;
  std::vector<double> categories;
};

// One load, call and unload. Three normal and three abnormal cases in six
// truth runs with room for three categories, so that the MIRVEX5 selection
// and every line of the report are written.
Result load_call_unload(std::int32_t idebug) {
  Result result{-99, std::vector<double>(6, -7.0)};
  void* handle = dlopen(CATEGORIZER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(handle, nullptr) << dlerror();
  if (handle == nullptr) return result;
  auto categorize =
      reinterpret_cast<test_support::CategorizeFunction>(dlsym(handle, "Categorize_"));
  EXPECT_NE(categorize, nullptr);
  if (categorize != nullptr) {
    const double data[] = {1, 3, 5, 2, 4, 6};
    const std::int32_t positivityFlag = 0, numCases = 6, numNormal = 3, numAbnormal = 3,
                       maxCategories = 3;
    categorize(data, &positivityFlag, &numCases, &numNormal, &numAbnormal, &maxCategories,
               &idebug, &result.numCategories, result.categories.data());
  }
  EXPECT_EQ(dlclose(handle), 0);
  EXPECT_EQ(dlopen(CATEGORIZER_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr)
      << "the library stayed loaded after its last dlclose";
  return result;
}

TEST(LoadUnload, EveryCycleGivesTheSameResultAndLeavesNothingBehind) {
  test_support::ScratchDir scratch;
  const Result first = load_call_unload(0);
  EXPECT_EQ(first.numCategories, 3);
  for (std::int32_t idebug : {0, 1, 2}) {
    for (int cycle = 0; cycle < 3; ++cycle) {
      const Result again = load_call_unload(idebug);
      EXPECT_EQ(again.numCategories, first.numCategories) << "idebug " << idebug;
      EXPECT_EQ(again.categories, first.categories) << "idebug " << idebug;
    }
  }
#ifdef CATEGORIZER_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0)
      << "storage of unloaded copies of the library was never released (see the report above)";
#endif
}

}  // namespace
