// Speed of the call trace: a whole traced call through the export (the
// engine included), the four trace points of a call alone, and the vector and
// matrix dumps that make up most of a trace. Throughput is the trace file's
// bytes over the time taken, in MB/s.
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>

#include "categorizer.h"
#include "engine/call_trace.h"
#include "textout/debugging.h"
#include "textout/text_file.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory that is the current directory while it lives.
class BenchDirectory {
 public:
  BenchDirectory() : previous_(fs::current_path()) {
    std::random_device seed;
    path_ = fs::temp_directory_path() / ("trace_bench_" + std::to_string(seed()));
    fs::create_directories(path_);
    fs::current_path(path_);
  }
  ~BenchDirectory() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
  }
  // Removes every file written so far and gives their total size.
  std::uintmax_t sweep() const {
    std::uintmax_t bytes = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
      bytes += entry.file_size();
      fs::remove(entry.path());
    }
    return bytes;
  }

 private:
  fs::path previous_;
  fs::path path_;
};

// Half normal, half abnormal cases, the abnormal ones a little larger.
std::vector<double> data_set(std::int32_t n) {
  std::mt19937_64 random(42);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> values(static_cast<std::size_t>(n));
  for (std::int32_t k = 0; k < n; ++k)
    values[static_cast<std::size_t>(k)] = normal(random) + (k >= n / 2 ? 1.0 : 0.0);
  return values;
}

void report(benchmark::State& state, std::uintmax_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["trace_MB"] = static_cast<double>(bytes) / 1e6 /
                               static_cast<double>(state.iterations());
}

void BM_TracedCall(benchmark::State& state) {
  const std::int32_t n = static_cast<std::int32_t>(state.range(0));
  const std::vector<double> values = data_set(n);
  std::vector<double> categories(values.size());
  std::int32_t flag = 0, numCases = n, numNormal = n / 2, numAbnormal = n - n / 2,
               maxCategories = 10, idebug = 2, numCategories = 0;
  BenchDirectory directory;
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    Categorize_(values.data(), &flag, &numCases, &numNormal, &numAbnormal, &maxCategories,
                &idebug, &numCategories, categories.data());
    state.PauseTiming();
    bytes += directory.sweep();
    state.ResumeTiming();
  }
  report(state, bytes);
}

void BM_TracePointsAlone(benchmark::State& state) {
  using namespace categorization::call_trace;
  const std::int32_t n = static_cast<std::int32_t>(state.range(0));
  const std::int32_t half = n / 2;
  const std::vector<double> values = data_set(n);
  std::vector<double> categories(values.size(), 3.0);
  std::vector<double> input(values.begin(), values.end());
  std::vector<std::int32_t> cato(20, 0), case_cat(static_cast<std::size_t>(2 * half), 7);
  const Arguments arguments{values.data(), 0, n, half, n - half, 10, 2, 0, categories.data()};
  const WorkArrays arrays{1, input.data(), cato.data(), case_cat.data(), n - half, 10};
  BenchDirectory directory;
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    at_entry(arguments);
    before_engine(arrays);
    after_engine(arrays);
    at_exit(arguments);
    state.PauseTiming();
    bytes += directory.sweep();
    state.ResumeTiming();
  }
  report(state, bytes);
}

// One dump of a vector (list layout) or of a 2-row matrix (transposed
// layout) into an open trace file.
template <bool kMatrix>
void BM_Dump(benchmark::State& state) {
  const std::int32_t n = static_cast<std::int32_t>(state.range(0));
  const std::vector<double> values = data_set(n);
  BenchDirectory directory;
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    debugging::open_trace_unit("dump.txt");
    if (kMatrix)
      debugging::displaystaterl8array2r("INPUT_DATA", values.data(), 2, n / 2, 1);
    else
      debugging::displaystaterl8array1("CaseDataVector", values.data(), n);
    text_records::close_text_file(debugging::TRACE_UNIT());
    state.PauseTiming();
    bytes += directory.sweep();
    state.ResumeTiming();
  }
  report(state, bytes);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100000)->Arg(1000000)->ArgName("cases")->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_TracedCall)->Apply(sizes);
BENCHMARK(BM_TracePointsAlone)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Dump, false)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Dump, true)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
