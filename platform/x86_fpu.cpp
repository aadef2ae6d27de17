// Floating-point control of the platform layer, the same on every x86
// system.
#include "platform/platform.h"
#include "platform/x86_fpu.h"

#include <new>

namespace platform {

void set_floating_point_environment() { x86::set_floating_point_environment(); }

static_assert(sizeof(x86::CallState) <= 40, "the call guard's storage holds its state");

FloatingPointCallGuard::FloatingPointCallGuard() {
  x86::mask_exceptions_for_call(*new (state_) x86::CallState);
}

FloatingPointCallGuard::~FloatingPointCallGuard() {
  x86::restore_after_call(*std::launder(reinterpret_cast<x86::CallState*>(state_)));
}

}  // namespace platform
