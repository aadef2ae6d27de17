// Speed of a whole call through the export with idebug 0, beside a plain
// sort of the same pooled values.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "categorizer.h"

namespace {

// Half normal, half abnormal cases; the abnormal ones a little larger.
// levels 0 gives continuous values, otherwise that many distinct levels.
std::vector<double> data_set(std::int32_t n, int levels) {
  // The fixed seed gives equal arguments equal data, so the engine call and the plain sort are
  // timed on identical values.
  std::mt19937_64 random(42);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> values(static_cast<std::size_t>(n));
  for (std::int32_t k = 0; k < n; ++k) {
    // The shifted values fill the second half because the export expects the normal cases first,
    // and the caller passes n / 2 as their count.
    double v = normal(random) + (k >= n / 2 ? 1.0 : 0.0);
    // With 100 levels, v = 0.5 gives 3.5 / 7 = 0.5, then 49.5, which rounds to 50. Values below -3
    // or above 4 collapse onto levels 0 and 99.
    if (levels > 0) v = std::round(std::clamp((v + 3.0) / 7.0, 0.0, 1.0) * (levels - 1));
    values[static_cast<std::size_t>(k)] = v;
  }
  return values;
}

void BM_Categorize(benchmark::State& state) {
  const std::int32_t n = static_cast<std::int32_t>(state.range(0));
  const std::vector<double> values = data_set(n, static_cast<int>(state.range(1)));
  std::vector<double> categories(values.size());
  // For an odd n the abnormal class takes the extra case, so the two counts still add up to n.
  std::int32_t flag = 0, numCases = n, numNormal = n / 2, numAbnormal = n - n / 2,
               maxCategories = 10, idebug = 0, numCategories = 0;
  for (auto _ : state) {
    Categorize_(values.data(), &flag, &numCases, &numNormal, &numAbnormal, &maxCategories,
                &idebug, &numCategories, categories.data());
    benchmark::DoNotOptimize(categories.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainSort(benchmark::State& state) {
  const std::vector<double> values =
      data_set(static_cast<std::int32_t>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<double> copy;
  for (auto _ : state) {
    // Each pass needs unsorted input again, so the copy is part of the measured time. After the
    // first pass the assignment reuses the vector's storage.
    copy = values;
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int levels : {0, 100})
    for (int n : {1000, 10000, 100000, 1000000}) b->Args({n, levels});
  b->ArgNames({"cases", "levels"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Categorize)->Apply(sizes);
BENCHMARK(BM_PlainSort)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
