// The built library, loaded at run time and called through its export, as a
// host does.
#ifndef CATEGORIZER_TESTS_LIBRARY_H
#define CATEGORIZER_TESTS_LIBRARY_H

#include <cstdint>
#include <vector>

namespace test_support {

using CategorizeFunction = void (*)(const double*, const std::int32_t*,
                                    const std::int32_t*, const std::int32_t*,
                                    const std::int32_t*, const std::int32_t*,
                                    const std::int32_t*, std::int32_t*, double*);

// Loads the library built beside the tests (once) and returns its export;
// fails the test and returns null when it cannot.
CategorizeFunction loaded_categorize();

// The result of one call made as a host would make it.
struct HostCall {
  std::int32_t numCategories;
  std::vector<double> categories;  // CaseCatVector, max(numCases, n) elements
};

// Calls the loaded export with the normal values followed by the abnormal
// values; numCases defaults to their total.
HostCall call_export(const std::vector<double>& normal,
                     const std::vector<double>& abnormal,
                     std::int32_t positivityFlag, std::int32_t maxCategories,
                     std::int32_t idebug, std::int32_t numCases = -1);

}  // namespace test_support

#endif
