/*
 * Finds the library's Categorize_ export and calls it with every argument passed by pointer.
 * loaded_categorize does the lookup, and call_export lays out the input, supplies the output
 * storage and returns what the library left there.
 */
#include "tests/support/library.h"

#include <algorithm>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace test_support {

CategorizeFunction loaded_categorize() {
  // The initializer runs once, so a failed load is remembered and reported again on each call
  // without another try. The module is not unloaded here, which keeps the pointer valid.
  static CategorizeFunction function = [] {
    CategorizeFunction found = nullptr;
#ifdef _WIN32
    HMODULE module = LoadLibraryA(CATEGORIZER_LIBRARY);
    if (module != nullptr)
      found = reinterpret_cast<CategorizeFunction>(
          reinterpret_cast<void*>(GetProcAddress(module, "Categorize_")));
#else
    void* handle = dlopen(CATEGORIZER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr)
      found = reinterpret_cast<CategorizeFunction>(dlsym(handle, "Categorize_"));
#endif
    return found;
  }();
  if (function == nullptr) ADD_FAILURE() << "cannot load " << CATEGORIZER_LIBRARY;
  return function;
}

HostCall call_export(const std::vector<double>& normal,
                     const std::vector<double>& abnormal,
                     std::int32_t positivityFlag, std::int32_t maxCategories,
                     std::int32_t idebug, std::int32_t numCases) {
  std::int32_t numNormal = static_cast<std::int32_t>(normal.size());
  std::int32_t numAbnormal = static_cast<std::int32_t>(abnormal.size());
  if (numCases < 0) numCases = numNormal + numAbnormal;
  // The larger count is used: 5 values with numCases = 8 give 8 elements, the last three 0.0,
  // while a smaller numCases still leaves room for all the copies.
  std::size_t size = std::max<std::size_t>(static_cast<std::size_t>(numCases),
                                           normal.size() + abnormal.size());
  std::vector<double> data(size, 0.0);
  std::copy(normal.begin(), normal.end(), data.begin());
  std::copy(abnormal.begin(), abnormal.end(), data.begin() + numNormal);
  // -99 and -7.0 mark outputs that were not written, including after a failed load.
  HostCall call{-99, std::vector<double>(size, -7.0)};
  CategorizeFunction categorize = loaded_categorize();
  if (categorize == nullptr) return call;
  categorize(data.data(), &positivityFlag, &numCases, &numNormal, &numAbnormal,
             &maxCategories, &idebug, &call.numCategories, call.categories.data());
  return call;
}

}  // namespace test_support
