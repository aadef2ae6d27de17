// Floating-point control of x86 processors, shared by the POSIX and the
// Win32 side: the x87 control word and, on "GenuineIntel" processors with
// SSE, the exception masks of MXCSR.
#ifndef CATEGORIZER_PLATFORM_X86_FPU_H
#define CATEGORIZER_PLATFORM_X86_FPU_H

#if !(defined(__i386__) || defined(__x86_64__))
#error "floating-point control is written for x86 and x86-64 processors only"
#endif

#include <cpuid.h>

#include <cstdint>
#include <cstring>

namespace platform {
namespace x86 {

constexpr std::uint16_t kX87ExceptionMasks = 0x003F;  // IM DM ZM OM UM PM
constexpr std::uint16_t kX87PrecisionField = 0x0300;
constexpr std::uint16_t kX87Precision53 = 0x0200;
constexpr std::uint32_t kMxcsrExceptionMasks = 0x1F80;  // bits 7..12

inline std::uint16_t x87_control_word() {
  std::uint16_t cw;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  return cw;
}

inline void set_x87_control_word(std::uint16_t cw) {
  __asm__ __volatile__("fldcw %0" : : "m"(cw));
}

inline std::uint32_t mxcsr() {
  std::uint32_t value;
  __asm__ __volatile__("stmxcsr %0" : "=m"(value));
  return value;
}

inline void set_mxcsr(std::uint32_t value) {
  __asm__ __volatile__("ldmxcsr %0" : : "m"(value));
}

// True on a processor whose vendor string is "GenuineIntel" and that
// reports SSE (CPUID leaf 1, EDX bit 25).
inline bool is_intel_with_sse() {
  unsigned int eax, ebx, ecx, edx;
  if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return false;
  char vendor[12];
  std::memcpy(vendor, &ebx, 4);
  std::memcpy(vendor + 4, &edx, 4);
  std::memcpy(vendor + 8, &ecx, 4);
  if (std::memcmp(vendor, "GenuineIntel", 12) != 0) return false;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  return (edx & (1u << 25)) != 0;
}

inline void set_floating_point_environment() {
  std::uint16_t cw = x87_control_word();
  cw = static_cast<std::uint16_t>((cw & ~kX87PrecisionField) | kX87Precision53 |
                                  kX87ExceptionMasks);
  set_x87_control_word(cw);
  if (is_intel_with_sse()) set_mxcsr(mxcsr() | kMxcsrExceptionMasks);
}

// The floating-point state of a thread as a call found it, kept only where
// the call masked exceptions that the thread left unmasked.
struct CallState {
  unsigned char x87_environment[28];  // control, status and tag words and pointers
  std::uint32_t mxcsr;
  bool masked_x87;
  bool masked_mxcsr;
};

inline void mask_exceptions_for_call(CallState& state) {
  state.masked_x87 = (x87_control_word() & kX87ExceptionMasks) != kX87ExceptionMasks;
  // fnstenv stores the whole environment and then masks every exception.
  if (state.masked_x87) __asm__ __volatile__("fnstenv %0" : "=m"(state.x87_environment));
  state.mxcsr = mxcsr();
  state.masked_mxcsr = (state.mxcsr & kMxcsrExceptionMasks) != kMxcsrExceptionMasks;
  if (state.masked_mxcsr) set_mxcsr(state.mxcsr | kMxcsrExceptionMasks);
}

// Gives the thread back the state that mask_exceptions_for_call found, the
// exception flags included, so that nothing raised during the call is left
// pending under the thread's own masks.
inline void restore_after_call(const CallState& state) {
  if (state.masked_x87) __asm__ __volatile__("fldenv %0" : : "m"(state.x87_environment));
  if (state.masked_mxcsr) set_mxcsr(state.mxcsr);
}

}  // namespace x86
}  // namespace platform

#endif
