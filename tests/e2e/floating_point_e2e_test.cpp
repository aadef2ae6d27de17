// The export on a thread that leaves floating-point exceptions unmasked: the
// first call's settings belong to another thread, or the host unmasked the
// exceptions again after it, and the library's division by zero for an empty
// class must not trap.
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <fenv.h>
#endif

#include "platform/x86_fpu.h"
#include "tests/support/host_fpu.h"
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

// On the thread of the first call: a host that unmasks the x87 and SSE
// exceptions after the first call set its environment relies on the per-call
// guard alone, as does every host on a processor for which the first call
// leaves MXCSR as it is. The call divides by zero for the empty class, must
// not trap, and must give the host its control words and flags back.
TEST(FloatingPoint, ExceptionsUnmaskedAfterTheFirstCallNeverTrapAndComeBackAsTheyWere) {
  namespace x86 = platform::x86;
  test_support::call_export({1, 2}, {3}, 0, 5, 0);  // the first call, if none came before
  test_support::CategorizeFunction categorize = test_support::loaded_categorize();
  ASSERT_NE(categorize, nullptr);
  const std::vector<double> data = {4, 2, 9};
  std::vector<double> categories(3, -7.0);
  const std::int32_t positivityFlag = 0, numCases = 3, numNormal = 3, numAbnormal = 0,
                     maxCategories = 5, idebug = 0;
  std::int32_t numCategories = -99;

  const test_support::HostFpu host;
  const auto unmasked_cw =
      static_cast<std::uint16_t>(host.x87_control_word & ~x86::kX87ExceptionMasks);
  const std::uint32_t unmasked_mxcsr = host.mxcsr & ~(x86::kMxcsrExceptionMasks | 0x3Fu);
  const test_support::FpuAfterCall after =
      test_support::call_with_fpu(unmasked_cw, unmasked_mxcsr, [&] {
        categorize(data.data(), &positivityFlag, &numCases, &numNormal, &numAbnormal,
                   &maxCategories, &idebug, &numCategories, categories.data());
      });

  EXPECT_EQ(numCategories, 1);
  EXPECT_EQ(after.x87_control_word, unmasked_cw) << "x87 control word";
  EXPECT_EQ(after.x87_status_word & x86::kX87ExceptionMasks, 0) << "x87 exception flags";
  EXPECT_EQ(after.mxcsr, unmasked_mxcsr) << "MXCSR, masks and flags";
}

}  // namespace
