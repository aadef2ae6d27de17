// A host that takes the library as a plug-in: it loads it, calls it once and
// unloads it again, for every data set. Each cycle must give the same
// results and the first call's floating-point settings; a long run of
// cycles must neither use up the process nor lose a trace; and in a build
// with LeakSanitizer nothing that a cycle allocated may be left behind once
// the library is gone.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "platform/x86_fpu.h"
#include "tests/support/files.h"
#include "tests/support/host_fpu.h"
#include "tests/support/library.h"
#include "tests/support/scratch_dir.h"
#include "tests/textout/trace_capture.h"

#if defined(__SANITIZE_ADDRESS__)
#define CATEGORIZER_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CATEGORIZER_LEAK_CHECK 1
#endif
#endif
#ifdef CATEGORIZER_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

namespace x86 = platform::x86;

// The library loaded afresh, its export found; unloading checks that it is
// really gone, since a library that stayed loaded would hide what a load
// leaves behind.
class Loaded {
 public:
  Loaded() {
#ifdef _WIN32
    handle_ = LoadLibraryA(CATEGORIZER_LIBRARY);
    EXPECT_NE(handle_, nullptr) << "cannot load " << CATEGORIZER_LIBRARY;
    if (handle_ != nullptr)
      categorize_ = reinterpret_cast<test_support::CategorizeFunction>(
          reinterpret_cast<void*>(GetProcAddress(handle_, "Categorize_")));
#else
    handle_ = dlopen(CATEGORIZER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle_, nullptr) << dlerror();
    if (handle_ != nullptr)
      categorize_ =
          reinterpret_cast<test_support::CategorizeFunction>(dlsym(handle_, "Categorize_"));
#endif
    EXPECT_NE(categorize_, nullptr);
  }
  ~Loaded() {
    if (handle_ == nullptr) return;
#ifdef _WIN32
    EXPECT_TRUE(FreeLibrary(handle_));
    EXPECT_EQ(GetModuleHandleA("categorizer.dll"), nullptr)
        << "the library stayed loaded after its last FreeLibrary";
#else
    EXPECT_EQ(dlclose(handle_), 0);
    EXPECT_EQ(dlopen(CATEGORIZER_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the library stayed loaded after its last dlclose";
#endif
  }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;

  test_support::CategorizeFunction categorize() const { return categorize_; }

 private:
#ifdef _WIN32
  HMODULE handle_ = nullptr;
#else
  void* handle_ = nullptr;
#endif
  test_support::CategorizeFunction categorize_ = nullptr;
};

struct Result {
  std::int32_t numCategories = -99;
  std::vector<double> categories;
  std::uint16_t x87_control_word = 0;  // as the call left it
  std::uint32_t mxcsr = 0;
};

// One load, call and unload, on three normal and three abnormal cases. The
// host's x87 unit is at 64-bit precision with every exception unmasked and
// its SSE exceptions are unmasked when the call starts, as a host may leave
// them; what the call left is read at once, and the host's own state is given
// back before anything else runs.
Result load_call_unload(std::int32_t idebug, const std::vector<double>& data,
                        std::int32_t maxCategories) {
  Result result;
  result.categories.assign(data.size(), -7.0);
  Loaded library;
  if (library.categorize() == nullptr) return result;
  const std::int32_t positivityFlag = 0, numCases = static_cast<std::int32_t>(data.size()),
                     numNormal = numCases / 2, numAbnormal = numCases - numNormal;
  const test_support::HostFpu host;
  const test_support::FpuAfterCall after = test_support::call_with_fpu(
      static_cast<std::uint16_t>(
          (host.x87_control_word & ~(x86::kX87ExceptionMasks | x86::kX87PrecisionField)) |
          0x0300u),
      host.mxcsr & ~(x86::kMxcsrExceptionMasks | 0x3Fu), [&] {
        library.categorize()(data.data(), &positivityFlag, &numCases, &numNormal, &numAbnormal,
                             &maxCategories, &idebug, &result.numCategories,
                             result.categories.data());
      });
  result.x87_control_word = after.x87_control_word;
  result.mxcsr = after.mxcsr;
  return result;
}

// Three normal and three abnormal cases in six truth runs with room for three
// categories, so that the MIRVEX5 selection and every line of the report are
// written.
const std::vector<double> kSixRuns = {1, 3, 5, 2, 4, 6};

TEST(LoadUnload, EveryCycleGivesTheSameResultAndLeavesNothingBehind) {
  test_support::ScratchDir scratch;
  const Result first = load_call_unload(0, kSixRuns, 3);
  EXPECT_EQ(first.numCategories, 3);
  for (std::int32_t idebug : {0, 1, 2}) {
    for (int cycle = 0; cycle < 3; ++cycle) {
      const Result again = load_call_unload(idebug, kSixRuns, 3);
      EXPECT_EQ(again.numCategories, first.numCategories) << "idebug " << idebug;
      EXPECT_EQ(again.categories, first.categories) << "idebug " << idebug;
    }
  }
#ifdef CATEGORIZER_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0)
      << "storage of unloaded copies of the library was never released (see the report above)";
#endif
}

// Every cycle's call is the first after a load: it leaves the x87 unit at
// 53-bit precision with every exception masked, and sets the SSE masks only
// on a "GenuineIntel" processor, leaving the rest of MXCSR as the host had it.
TEST(LoadUnload, TheFirstCallOfEveryLoadSetsTheFloatingPointEnvironment) {
  test_support::ScratchDir scratch;
  const std::uint32_t unmasked = x86::mxcsr() & ~(x86::kMxcsrExceptionMasks | 0x3Fu);
  for (std::int32_t idebug : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << "idebug " << idebug);
    const Result call = load_call_unload(idebug, kSixRuns, 3);
    EXPECT_EQ(call.numCategories, 3);
    EXPECT_EQ(call.x87_control_word & x86::kX87ExceptionMasks, x86::kX87ExceptionMasks);
    EXPECT_EQ(call.x87_control_word & x86::kX87PrecisionField, x86::kX87Precision53);
    const std::uint32_t masks = x86::is_intel_with_sse() ? x86::kMxcsrExceptionMasks : 0u;
    EXPECT_EQ(call.mxcsr & ~0x3Fu, unmasked | masks) << std::hex << call.mxcsr;
  }
}

// A plug-in host that traces every data set: 1,200 loads, each with one
// traced call in the same directory, within the same milliseconds as the
// loads before it. Every call keeps its own whole trace file, and the loads
// use up nothing of the process (on Windows, where a process has about a
// thousand thread-local-storage slots, no slot stays taken).
TEST(LoadUnload, ATracedCallInEveryCycleKeepsItsOwnTrace) {
  constexpr int kCycles = 1200;
  test_support::ScratchDir scratch;
#ifdef _WIN32
  const DWORD slot_before = TlsAlloc();
  ASSERT_NE(slot_before, TLS_OUT_OF_INDEXES);
  TlsFree(slot_before);
#endif
  for (int k = 1; k <= kCycles; ++k) {
    const Result call = load_call_unload(2, {1, 2, 3, 1000.0 + k}, 5);
    ASSERT_EQ(call.numCategories, 2) << "cycle " << k;
  }
#ifdef _WIN32
  const DWORD slot_after = TlsAlloc();
  ASSERT_NE(slot_after, TLS_OUT_OF_INDEXES);
  TlsFree(slot_after);
  EXPECT_LE(slot_after, slot_before + 2) << "slots taken by the loads";
#endif

  const std::vector<std::string> files = scratch.files();
  ASSERT_EQ(files.size(), static_cast<std::size_t>(kCycles));
  std::vector<bool> seen(kCycles + 1, false);
  const std::string entry = " ***** Entering categorize.dll *****\r\n";
  const std::string exit = " ***** Exiting categorize.dll *****\r\n";
  for (const std::string& name : files) {
    ASSERT_TRUE(test_support::is_trace_file_name(name)) << name;
    const std::string text = test_support::read_file(scratch.path() + "/" + name);
    ASSERT_EQ(text.rfind(entry), 0u) << name;
    ASSERT_GE(text.size(), exit.size()) << name;
    ASSERT_EQ(text.find(exit), text.size() - exit.size()) << name;
    const std::optional<double> value = test_support::case_data_value(text, 4);
    ASSERT_TRUE(value.has_value()) << name;
    const int k = static_cast<int>(*value) - 1000;
    ASSERT_TRUE(k >= 1 && k <= kCycles) << name;
    EXPECT_FALSE(seen[k]) << name;
    seen[k] = true;
  }
}

}  // namespace
