// The export on a thread that leaves floating-point exceptions unmasked: the
// first call's settings belong to another thread, and the library's division
// by zero for an empty class must not trap.
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <fenv.h>
#endif

#include "tests/support/library.h"

namespace {

#if defined(__GLIBC__)

void call_on_a_thread_that_traps() {
  // The first call after loading, on another thread.
  std::thread first([] { test_support::call_export({1, 2}, {3}, 0, 5, 0); });
  first.join();

  const int traps = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(traps);
  // An empty abnormal class: its reciprocal is 1/0, its fractions 0 * inf.
  test_support::HostCall call = test_support::call_export({4, 2, 9}, {}, 0, 5, 0);
  bool same_masks = fegetexcept() == traps;
  bool flags_clear = fetestexcept(FE_ALL_EXCEPT) == 0;
  fedisableexcept(FE_ALL_EXCEPT);
  std::exit(call.numCategories == 1 && same_masks && flags_clear ? 0 : 1);
}

TEST(FloatingPointDeathTest, UnmaskedExceptionsOfTheCallingThreadNeverTrap) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(call_on_a_thread_that_traps(), ::testing::ExitedWithCode(0), "");
}

#endif

}  // namespace
