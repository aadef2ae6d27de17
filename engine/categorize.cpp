// The exported entry Categorize_: turns the host's flat vector into the
// per-class work arrays of the engine, runs the engine, and hands every
// case's category back as a double. Traces the call when idebug is non-zero.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <tuple>
#include <type_traits>

// The public header declares Categorize_ without a result; the definition
// below returns 0, so that a host that declares a 32-bit integer result reads
// 0 rather than whatever the register last held. The header's declaration is
// read here under another name, and the compiler checks below that both take
// the same parameters.
#define Categorize_ Categorize_as_declared
#include "categorizer.h"
#undef Categorize_
#include "engine/call_trace.h"
#include "engine/catgrz.h"
#include "engine/work_array.h"
#include "platform/platform.h"
#include "textout/debugging.h"

namespace categorization {
namespace {

// Set by the first call after the library is loaded.
bool floating_point_set = false;

}  // namespace
}  // namespace categorization

namespace {

void categorize(const double* CaseDataVector, const int32_t* positivityFlag,
                const int32_t* numCases, const int32_t* numNormal, const int32_t* numAbnormal,
                const int32_t* maxCategories, const int32_t* idebug, int32_t* numCategories,
                double* CaseCatVector) {
  using namespace categorization;
  using debugging::debugMode;
  const std::int32_t cases = *numCases;
  const std::int32_t normal = *numNormal;
  const std::int32_t abnormal = *numAbnormal;
  const std::int32_t max_categories = *maxCategories;
  const std::int32_t maxClassSize = abnormal > normal ? abnormal : normal;

  // CASE_CAT is cleared too, so that the cells the engine leaves unset (the
  // shorter class's row beyond its size) hold 0 rather than stale storage.
  WorkArray<double> INPUT_DATA(2, maxClassSize);
  WorkArray<std::int32_t> CATO(2, max_categories);
  WorkArray<std::int32_t> CASE_CAT(2, maxClassSize);

  debugMode = *idebug != 0;
  auto arguments = [&] {
    return call_trace::Arguments{CaseDataVector, *positivityFlag, *numCases,   *numNormal,
                                 *numAbnormal,   *maxCategories,  *idebug,     *numCategories,
                                 CaseCatVector};
  };
  auto work_arrays = [&](std::int32_t positive) {
    return call_trace::WorkArrays{positive,        INPUT_DATA.data(), CATO.data(),
                                  CASE_CAT.data(), maxClassSize,      max_categories};
  };
  if (debugMode) call_trace::at_entry(arguments());

  // INPUT_DATA and CATO are cleared already: work arrays are created clear.
  for (std::int32_t k = 0; k < cases; ++k) CaseCatVector[k] = 0.0;

  const std::int32_t POSITIVEISLARGE = *positivityFlag == 0 ? 1 : 0;

  std::size_t p = 0;
  for (std::int64_t k = 1; k <= normal; ++k) INPUT_DATA(1, k) = CaseDataVector[p++];
  for (std::int64_t k = 1; k <= abnormal; ++k) INPUT_DATA(2, k) = CaseDataVector[p++];

  if (debugMode) call_trace::before_engine(work_arrays(POSITIVEISLARGE));

  catgrz(POSITIVEISLARGE, *numNormal, *numAbnormal, *idebug, CATO.data(), INPUT_DATA.data(),
         *numCategories, *maxCategories, CASE_CAT.data());

  if (debugMode) call_trace::after_engine(work_arrays(POSITIVEISLARGE));

  std::size_t q = 0;
  for (std::int64_t k = 1; k <= normal; ++k)
    CaseCatVector[q++] = static_cast<double>(CASE_CAT(1, k));
  for (std::int64_t k = 1; k <= abnormal; ++k)
    CaseCatVector[q++] = static_cast<double>(CASE_CAT(2, k));

  if (debugMode) call_trace::at_exit(arguments());
}

}  // namespace

extern "C" CATEGORIZER_EXPORT std::int32_t Categorize_(
    const double* CaseDataVector, const int32_t* positivityFlag, const int32_t* numCases,
    const int32_t* numNormal, const int32_t* numAbnormal, const int32_t* maxCategories,
    const int32_t* idebug, int32_t* numCategories, double* CaseCatVector) {
  using categorization::floating_point_set;
  if (!floating_point_set) {
    platform::set_floating_point_environment();
    floating_point_set = true;
  }
  const platform::FloatingPointCallGuard guard;

  // Storage that the standard containers cannot obtain ends the process like
  // every other storage failure; nothing is thrown into the host.
  try {
    categorize(CaseDataVector, positivityFlag, numCases, numNormal, numAbnormal, maxCategories,
               idebug, numCategories, CaseCatVector);
  } catch (const std::bad_alloc&) {
    platform::fail_no_storage("categorizer: out of storage");
  } catch (const std::length_error&) {
    platform::fail_no_storage("categorizer: storage size exceeds the address space");
  }
  return 0;
}

namespace {

template <typename Result1, typename... A1, typename Result2, typename... A2>
constexpr bool same_parameters(Result1 (*)(A1...), Result2 (*)(A2...)) {
  return std::is_same_v<std::tuple<A1...>, std::tuple<A2...>>;
}

static_assert(same_parameters(&Categorize_as_declared, &Categorize_),
              "Categorize_ must take the parameters that categorizer.h declares");

}  // namespace
