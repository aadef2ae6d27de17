// The DLL as a Windows host sees it: loaded with LoadLibrary, its export
// found with GetProcAddress under its undecorated name and called with the C
// calling convention, from a stack aligned to 4 bytes only.
#include <windows.h>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch_dir.h"

namespace {

using IntCategorize = std::int32_t(__cdecl*)(const double*, const std::int32_t*,
                                             const std::int32_t*, const std::int32_t*,
                                             const std::int32_t*, const std::int32_t*,
                                             const std::int32_t*, std::int32_t*, double*);

HMODULE library() {
  static HMODULE module = LoadLibraryA(CATEGORIZER_LIBRARY);
  return module;
}

void* export_address(const char* name) {
  return library() == nullptr ? nullptr
                              : reinterpret_cast<void*>(GetProcAddress(library(), name));
}

// One data set and its arguments, laid out as a host passes them.
struct DataSet {
  std::vector<double> values;
  std::int32_t positivityFlag, numCases, numNormal, numAbnormal, maxCategories, idebug;
  std::int32_t numCategories = -99;
  std::vector<double> categories;

  DataSet(std::vector<double> normal, const std::vector<double>& abnormal, std::int32_t flag,
          std::int32_t max, std::int32_t debug)
      : values(std::move(normal)),
        positivityFlag(flag),
        numCases(0),
        numNormal(static_cast<std::int32_t>(values.size())),
        numAbnormal(static_cast<std::int32_t>(abnormal.size())),
        maxCategories(max),
        idebug(debug) {
    values.insert(values.end(), abnormal.begin(), abnormal.end());
    numCases = static_cast<std::int32_t>(values.size());
    categories.assign(values.size(), -7.0);
  }
  void* const* arguments() {
    pointers_[0] = values.data();
    pointers_[1] = &positivityFlag;
    pointers_[2] = &numCases;
    pointers_[3] = &numNormal;
    pointers_[4] = &numAbnormal;
    pointers_[5] = &maxCategories;
    pointers_[6] = &idebug;
    pointers_[7] = &numCategories;
    pointers_[8] = categories.data();
    return pointers_;
  }

 private:
  void* pointers_[9];
};

std::vector<DataSet> data_sets() {
  std::vector<double> normal = {1, 2, 2, 3, 4, 5, 5, 6, 7, 9};
  std::vector<double> abnormal = {4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12};
  return {DataSet(normal, abnormal, 0, 25, 0), DataSet(normal, abnormal, 0, 3, 0),
          DataSet(normal, abnormal, 1, 2, 1), DataSet(normal, abnormal, 0, 4, 2),
          DataSet({}, {}, 0, 5, 0)};
}

// What a cdecl call leaves behind, watched from outside the compiler.
struct CallTrace {
  std::uint32_t result;         // EAX after the call
  std::uint32_t callee_popped;  // bytes the callee removed from the stack
  std::uint32_t x87_top;        // x87 stack top after the call
};

// Pushes the nine arguments and calls `function` from a stack whose address
// at the call is `misalign` bytes below a multiple of 16 (after the
// arguments are pushed), as a host that keeps only 4-byte alignment may.
CallTrace raw_call(void* function, void* const* arguments, std::uint32_t misalign) {
  std::uint32_t popped = misalign, result, status;
  void* target = function;
  __asm__ __volatile__(
      "movl %%esp, %%esi\n\t"
      "andl $-16, %%esp\n\t"
      "subl %%edx, %%esp\n\t"
      "subl $12, %%esp\n\t"
      "pushl 32(%%ebx)\n\tpushl 28(%%ebx)\n\tpushl 24(%%ebx)\n\t"
      "pushl 20(%%ebx)\n\tpushl 16(%%ebx)\n\tpushl 12(%%ebx)\n\t"
      "pushl 8(%%ebx)\n\tpushl 4(%%ebx)\n\tpushl (%%ebx)\n\t"
      "movl %%esp, %%edi\n\t"
      "call *%%ecx\n\t"
      "movl %%esp, %%edx\n\t"
      "subl %%edi, %%edx\n\t"
      "movl %%eax, %%edi\n\t"
      "movl %%esi, %%esp\n\t"
      "fnstsw %%ax\n\t"
      "movzwl %%ax, %%eax\n\t"
      : "+d"(popped), "=D"(result), "=a"(status), "+c"(target)
      : "b"(arguments)
      : "esi", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
  return CallTrace{result, popped, (status >> 11) & 7u};
}

TEST(WindowsExport, OneUndecoratedName) {
  ASSERT_NE(library(), nullptr) << "cannot load " << CATEGORIZER_LIBRARY;
  EXPECT_NE(export_address("Categorize_"), nullptr);
  EXPECT_EQ(export_address("_Categorize_"), nullptr);
  EXPECT_EQ(export_address("Categorize_@36"), nullptr);
  EXPECT_EQ(export_address("_Categorize_@36"), nullptr);
}

// A call compiled as a host that declares an integer result.
std::int32_t compiled_call(IntCategorize categorize, DataSet& set) {
  return categorize(set.values.data(), &set.positivityFlag, &set.numCases, &set.numNormal,
                    &set.numAbnormal, &set.maxCategories, &set.idebug, &set.numCategories,
                    set.categories.data());
}

TEST(WindowsExport, CallerRemovesTheArgumentsAtAnyStackAlignment) {
  void* categorize = export_address("Categorize_");
  ASSERT_NE(categorize, nullptr);
  test_support::ScratchDir dir;
  for (std::uint32_t misalign : {0u, 4u, 8u, 12u}) {
    std::vector<DataSet> sets = data_sets();
    std::vector<DataSet> reference = data_sets();
    for (std::size_t i = 0; i < sets.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "misalign " << misalign << ", set " << i);
      CallTrace trace = raw_call(categorize, sets[i].arguments(), misalign);
      EXPECT_EQ(trace.callee_popped, 0u) << "the callee removed arguments";
      EXPECT_EQ(trace.result, 0u);
      EXPECT_EQ(trace.x87_top, 0u) << "the call left values on the x87 stack";
      // The same results as an ordinary call made by the compiler.
      compiled_call(reinterpret_cast<IntCategorize>(categorize), reference[i]);
      EXPECT_EQ(sets[i].numCategories, reference[i].numCategories);
      EXPECT_EQ(sets[i].categories, reference[i].categories);
    }
  }
}

}  // namespace
