// A call made from a host whose floating-point state the test sets: the
// state the call leaves is read at once, and the thread's own state is given
// back before anything else runs, so that no test code runs with exceptions
// unmasked.
#ifndef CATEGORIZER_TESTS_HOST_FPU_H
#define CATEGORIZER_TESTS_HOST_FPU_H

#include <cstdint>

#include "platform/x86_fpu.h"

namespace test_support {

// The thread's state as it was on entry; a starting point for the state a
// test hands to call_with_fpu.
struct HostFpu {
  std::uint16_t x87_control_word = platform::x86::x87_control_word();
  std::uint32_t mxcsr = platform::x86::mxcsr();
};

// What a call left.
struct FpuAfterCall {
  std::uint16_t x87_control_word;
  std::uint16_t x87_status_word;
  std::uint32_t mxcsr;
};

// Runs `call` with the x87 exception flags cleared and the given x87 control
// word and MXCSR.
template <typename Call>
FpuAfterCall call_with_fpu(std::uint16_t x87_control_word, std::uint32_t mxcsr, Call call) {
  namespace x86 = platform::x86;
  const HostFpu host;
  __asm__ __volatile__("fnclex");
  x86::set_x87_control_word(x87_control_word);
  x86::set_mxcsr(mxcsr);
  call();
  FpuAfterCall after;
  after.x87_control_word = x86::x87_control_word();
  __asm__ __volatile__("fnstsw %0" : "=m"(after.x87_status_word));
  after.mxcsr = x86::mxcsr();
  x86::set_mxcsr(host.mxcsr);
  __asm__ __volatile__("fnclex");
  x86::set_x87_control_word(host.x87_control_word);
  return after;
}

}  // namespace test_support

#endif
