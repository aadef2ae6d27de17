// Fuzzes Categorize_ through the export, as a host calls it, and checks what
// must hold for every input: the class counts and the category of every case
// agree with the engine's own counts, every category lies in
// 1..numCategories, the result vector's tail beyond the cases is cleared,
// nothing outside the vectors is touched, the report file exists exactly
// when idebug is 1 and one trace file whenever idebug is non-zero. Without
// NaNs, categories never fall as the value rises, and when both classes hold
// cases no category is empty. On smaller inputs the engine's fast road is
// checked against its literal road, and a call without CASE_CAT against one
// with it.
//
// Input layout: six header bytes (numNormal, numAbnormal, maxCategories,
// numCases, positivityFlag, idebug; see read_call), then one value after
// another as fuzz::draw_double reads them. Run it from a scratch directory,
// one process per directory (not -fork or -jobs): every call removes the
// files the library wrote there and expects no other process to write any.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "categorizer.h"
#include "engine/catgrz.h"
#include "fuzz/fuzz_bytes.h"

namespace {

constexpr const char* kReportFile = "categorization.out";
// The literal road sorts by exchanges; it is compared on inputs up to here.
constexpr std::int32_t kLiteralLimit = 400;

struct Call {
  std::int32_t numNormal, numAbnormal, maxCategories, numCases, positivityFlag, idebug;
  // max(numCases, max(numNormal, 0) + max(numAbnormal, 0), 0) elements
  std::vector<double> CaseDataVector;
};

// A class count: mostly -3..60, now and then (a first byte of 255) up to
// 3000; the large ones cost a hundred times more to run.
std::int32_t read_count(fuzz::Bytes& in) {
  const std::uint8_t b = in.byte();
  if (b < 255) return static_cast<std::int32_t>(b % 64) - 3;
  return 61 + static_cast<std::int32_t>(in.u16() % 2940);
}

Call read_call(fuzz::Bytes& in) {
  Call call;
  call.numNormal = read_count(in);
  call.numAbnormal = read_count(in);
  call.maxCategories = static_cast<std::int32_t>(in.byte() % 54) - 3;
  const std::int32_t n = std::max(call.numNormal, 0) + std::max(call.numAbnormal, 0);
  const std::uint8_t cases = in.byte();
  const std::int32_t offset = (cases >> 2) % 8;
  switch (cases % 4) {
    case 0: call.numCases = n; break;
    case 1: call.numCases = n - 1 - offset; break;
    case 2: call.numCases = n + 1 + offset; break;
    default: call.numCases = static_cast<std::int32_t>(cases >> 2) - 3; break;
  }
  static const std::int32_t kFlags[] = {0, 1, -1, 2, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max(), 0, 1};
  call.positivityFlag = kFlags[in.byte() % 8];
  static const std::int32_t kDebug[] = {0, 0, 0, 1, 1, 2, 2, -1};
  call.idebug = kDebug[in.byte() % 8];

  const std::size_t size = static_cast<std::size_t>(std::max({call.numCases, n, 0}));
  call.CaseDataVector.reserve(size);
  for (std::size_t k = 0; k < size; ++k)
    call.CaseDataVector.push_back(fuzz::draw_double(in, call.CaseDataVector));
  return call;
}

[[noreturn]] void violated(const char* what, const Call& call) {
  std::fprintf(stderr,
               "invariant violated: %s\n  numNormal %d numAbnormal %d maxCategories %d numCases %d "
               "positivityFlag %d idebug %d\n",
               what, call.numNormal, call.numAbnormal, call.maxCategories, call.numCases,
               call.positivityFlag, call.idebug);
  std::abort();
}

bool is_trace_file(const char* name) {
  const std::size_t length = std::strlen(name);
  static const char kPrefix[] = "categorize_dll_";
  static const char kSuffix[] = ".debug.txt";
  return length > sizeof kPrefix + sizeof kSuffix - 2 &&
         std::strncmp(name, kPrefix, sizeof kPrefix - 1) == 0 &&
         std::strcmp(name + length - (sizeof kSuffix - 1), kSuffix) == 0;
}

// Removes the trace files in the current directory; returns how many there were.
int remove_trace_files() {
  DIR* dir = opendir(".");
  if (dir == nullptr) return 0;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir))
    if (is_trace_file(entry->d_name)) names.emplace_back(entry->d_name);
  closedir(dir);
  for (const std::string& name : names) unlink(name.c_str());
  return static_cast<int>(names.size());
}

bool report_exists() { return access(kReportFile, F_OK) == 0; }

constexpr std::int32_t kCatoUntouched = -7;

// The engine's outputs for one call made directly, CATO included.
struct EngineResult {
  std::int32_t numCategories;
  std::vector<std::int32_t> CATO;      // 2 x max(maxCategories, 0)
  std::vector<std::int32_t> CASE_CAT;  // 2 x maxClassSize
};

EngineResult run_engine(const Call& call, categorization::EnginePath path, bool with_cases = true) {
  const std::int32_t normal = std::max(call.numNormal, 0);
  const std::int32_t abnormal = std::max(call.numAbnormal, 0);
  const std::size_t columns = static_cast<std::size_t>(std::max(normal, abnormal));
  std::vector<double> INPUT_DATA(2 * columns, 0.0);
  for (std::int32_t k = 0; k < normal; ++k) INPUT_DATA[2 * k] = call.CaseDataVector[k];
  for (std::int32_t k = 0; k < abnormal; ++k)
    INPUT_DATA[2 * k + 1] = call.CaseDataVector[normal + k];
  EngineResult result;
  result.numCategories = -12345;
  result.CATO.assign(2 * static_cast<std::size_t>(std::max(call.maxCategories, 0)), kCatoUntouched);
  result.CASE_CAT.assign(2 * columns, 0);
  categorization::run_engine(path, call.positivityFlag == 0 ? 1 : 0, call.numNormal,
                             call.numAbnormal, 0, result.CATO.data(), INPUT_DATA.data(),
                             result.numCategories, call.maxCategories,
                             with_cases ? result.CASE_CAT.data() : nullptr);
  return result;
}

// The internal value of a case: negated when smaller values are abnormal.
double internal(const Call& call, std::size_t k) {
  const double v = call.CaseDataVector[k];
  return call.positivityFlag == 0 ? v : -v;
}

void check_call(const Call& call) {
  const std::int32_t normal = std::max(call.numNormal, 0);
  const std::int32_t abnormal = std::max(call.numAbnormal, 0);
  const std::int32_t n = normal + abnormal;
  const std::size_t size = call.CaseDataVector.size();

  // Exactly sized heap vectors, so that a write past them is a sanitizer
  // report; the result vector starts as a NaN pattern that no result has.
  const std::uint64_t kUntouched = 0x7ff4deadbeef0001u;
  std::vector<double> input(call.CaseDataVector);
  std::vector<double> output(size, fuzz::from_bits(kUntouched));
  std::int32_t numCategories = 0x5a5a5a5a;

  unlink(kReportFile);
  remove_trace_files();
  Categorize_(size ? input.data() : nullptr, &call.positivityFlag, &call.numCases, &call.numNormal,
              &call.numAbnormal, &call.maxCategories, &call.idebug, &numCategories,
              size ? output.data() : nullptr);
  const bool report = report_exists();
  unlink(kReportFile);
  const int traces = remove_trace_files();

  if (report != (call.idebug == 1)) violated("report file present unless idebug is 1", call);
  if (traces != (call.idebug != 0 ? 1 : 0)) violated("not one trace file exactly when idebug is non-zero", call);
  for (std::size_t k = 0; k < size; ++k)
    if (fuzz::bits_of(input[k]) != fuzz::bits_of(call.CaseDataVector[k]))
      violated("CaseDataVector changed", call);

  // numCategories: at most the bound, at least 1 when the bound allows it,
  // and with no case at all no category.
  if (n == 0) {
    if (numCategories != std::min(call.maxCategories, 0)) violated("numCategories without cases", call);
  } else {
    if (numCategories > call.maxCategories) violated("numCategories above maxCategories", call);
    if (call.maxCategories >= 1 && (numCategories < 1 || numCategories > n))
      violated("numCategories out of 1..cases", call);
    if (call.maxCategories < 1 && numCategories != call.maxCategories)
      violated("numCategories differs from a bound below 1", call);
  }

  // Categories of the cases, and the cleared tail.
  for (std::int32_t k = 0; k < n; ++k) {
    const double c = output[static_cast<std::size_t>(k)];
    if (numCategories >= 1) {
      if (!(c >= 1.0 && c <= numCategories && c == std::floor(c)))
        violated("category outside 1..numCategories", call);
    } else if (fuzz::bits_of(c) != 0) {
      violated("a case got a category although there is none", call);
    }
  }
  for (std::size_t k = static_cast<std::size_t>(n); k < size; ++k) {
    const bool cleared = static_cast<std::int32_t>(k) < call.numCases;
    const std::uint64_t expected = cleared ? 0 : kUntouched;
    if (fuzz::bits_of(output[k]) != expected)
      violated(cleared ? "tail of CaseCatVector not cleared to +0" : "CaseCatVector written beyond the cases", call);
  }

  // The engine called directly: the same number of categories, counts that
  // add up to the class sizes and agree with the categories handed out.
  const EngineResult engine = run_engine(call, categorization::EnginePath::automatic);
  if (engine.numCategories != numCategories) violated("engine and export disagree on numCategories", call);
  if (numCategories >= 1 && n > 0) {
    std::vector<std::int64_t> seen(2 * static_cast<std::size_t>(numCategories), 0);
    for (std::int32_t k = 0; k < n; ++k) {
      const std::size_t c = static_cast<std::size_t>(output[static_cast<std::size_t>(k)]) - 1;
      ++seen[2 * c + (k < normal ? 0 : 1)];
    }
    std::int64_t normal_sum = 0, abnormal_sum = 0;
    for (std::int32_t c = 0; c < numCategories; ++c) {
      normal_sum += engine.CATO[2 * c];
      abnormal_sum += engine.CATO[2 * c + 1];
      if (engine.CATO[2 * c] != seen[2 * c] || engine.CATO[2 * c + 1] != seen[2 * c + 1])
        violated("CATO differs from the categories handed out", call);
    }
    if (normal_sum != normal || abnormal_sum != abnormal)
      violated("CATO does not add up to the class sizes", call);
    for (std::size_t c = 2 * static_cast<std::size_t>(numCategories); c < engine.CATO.size(); ++c)
      if (engine.CATO[c] != kCatoUntouched) violated("CATO written beyond numCategories", call);
  }

  // Without NaNs the category never falls as the internal value rises, and
  // identical values share their category.
  bool has_nan = false;
  for (std::int32_t k = 0; k < n; ++k) has_nan = has_nan || std::isnan(call.CaseDataVector[k]);
  if (!has_nan && numCategories >= 1) {
    std::vector<std::size_t> order(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return internal(call, a) < internal(call, b);
    });
    for (std::size_t i = 1; i < order.size(); ++i) {
      const double below = output[order[i - 1]], above = output[order[i]];
      if (above < below) violated("category falls as the value rises", call);
      if (internal(call, order[i - 1]) == internal(call, order[i]) && above != below)
        violated("equal values in different categories", call);
    }
  }
  // Each category is a range of truth runs; with both classes present every
  // category from 1 to numCategories holds a case.
  if (!has_nan && normal > 0 && abnormal > 0 && numCategories >= 1) {
    std::vector<bool> held(static_cast<std::size_t>(numCategories) + 1, false);
    for (std::int32_t k = 0; k < n; ++k)
      held[static_cast<std::size_t>(output[static_cast<std::size_t>(k)])] = true;
    for (std::int32_t c = 1; c <= numCategories; ++c)
      if (!held[static_cast<std::size_t>(c)]) violated("a category holds no case", call);
  }

  // The literal road gives the same outputs as the fast one.
  if (n <= kLiteralLimit) {
    const EngineResult literal = run_engine(call, categorization::EnginePath::literal);
    if (literal.numCategories != engine.numCategories || literal.CATO != engine.CATO ||
        literal.CASE_CAT != engine.CASE_CAT)
      violated("literal and fast roads differ", call);
    // Without CASE_CAT the engine counts the same and writes no case.
    const EngineResult counts_only = run_engine(call, categorization::EnginePath::automatic, false);
    if (counts_only.numCategories != engine.numCategories || counts_only.CATO != engine.CATO ||
        counts_only.CASE_CAT != std::vector<std::int32_t>(counts_only.CASE_CAT.size(), 0))
      violated("the engine without CASE_CAT differs", call);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes in(data, size);
  check_call(read_call(in));
  return 0;
}
