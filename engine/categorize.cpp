// The exported entry Categorize_.
#include <cstdint>
#include <tuple>
#include <type_traits>

// The public header declares Categorize_ without a result; the definition
// below returns 0, so that a host that declares a 32-bit integer result reads
// 0 instead of whatever the register last held. The header's declaration is
// read here under another name, and the compiler checks that both take the
// same parameters.
#define Categorize_ Categorize_as_declared
#include "categorizer.h"
#undef Categorize_

namespace {

template <typename R1, typename... A1, typename R2, typename... A2>
constexpr bool same_parameters(R1 (*)(A1...), R2 (*)(A2...)) {
  return std::is_same_v<std::tuple<A1...>, std::tuple<A2...>>;
}

}  // namespace

extern "C" CATEGORIZER_EXPORT std::int32_t Categorize_(const double*, const int32_t*,
                                                       const int32_t*, const int32_t*,
                                                       const int32_t*, const int32_t*,
                                                       const int32_t*, int32_t*, double*) {
  return 0;
}

static_assert(same_parameters(&Categorize_as_declared, &Categorize_),
              "Categorize_ must take the parameters that categorizer.h declares");
