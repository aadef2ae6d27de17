// Speed of the text writer: numbers edited per second in free format and in
// F12.5 and E14.6 fields, beside snprintf with "%.15E" and "%12.5f" on the
// same values; records per second written to a file; and the bytes per
// second of the report's truth-run table for a million runs.
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/report.h"
#include "textout/decimal.h"
#include "textout/text_file.h"

namespace {

// A power of two, so that masking with kValues - 1 wraps an index without a division.
constexpr std::size_t kValues = 1 << 16;

// "wide": every finite bit pattern alike, so every exponent; "moderate":
// random significands between 10^-3 and 10^5, both signs, the values that
// F12.5 fields show.
const std::vector<double>& values(bool wide) {
  // Both sets are built once, on the first call, and live until the program ends, so the returned
  // references stay valid.
  static const std::vector<std::vector<double>> sets = [] {
    std::vector<double> w, m;
    std::mt19937_64 random(7);
    // Random bits can form an infinity or a NaN. Those are dropped and drawn again until the set
    // is full.
    while (w.size() < kValues) {
      std::uint64_t bits = random();
      double x;
      std::memcpy(&x, &bits, sizeof x);
      if (std::isfinite(x)) w.push_back(x);
    }
    std::uniform_real_distribution<double> exponent(-3.0, 5.0);
    while (m.size() < kValues) {
      // The exponent is uniform, not the value, so each decade from 10^-3 to 10^5 gets about the
      // same share; an exponent of 2 gives 100. The sign comes from the low bit of a further draw.
      double x = std::pow(10.0, exponent(random));
      m.push_back(random() & 1 ? -x : x);
    }
    // The order matters: index 0 is the moderate set and index 1 the wide one, as the return below
    // picks them.
    return std::vector<std::vector<double>>{m, w};
  }();
  return sets[wide ? 1 : 0];
}

// The edit is a template parameter, so each lambda has its own loop and can be inlined rather than
// called through a pointer.
template <typename Edit>
void edit_numbers(benchmark::State& state, bool wide, Edit edit) {
  const std::vector<double>& v = values(wide);
  char out[64];
  std::size_t i = 0;
  for (auto _ : state) {
    edit(v[i], out);
    benchmark::DoNotOptimize(out);
    // After index 65535 the sum is 65536, which the mask turns into 0.
    i = (i + 1) & (kValues - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FreeDouble(benchmark::State& state) {
  edit_numbers(state, state.range(0) != 0, [](double x, char* out) { text_records::edit_free_double(x, out); });
}
void BM_Snprintf_15E(benchmark::State& state) {
  edit_numbers(state, state.range(0) != 0, [](double x, char* out) { std::snprintf(out, 64, "%.15E", x); });
}
void BM_FieldF12_5(benchmark::State& state) {
  edit_numbers(state, state.range(0) != 0, [](double x, char* out) { text_records::edit_f_field(x, 12, 5, out); });
}
void BM_Snprintf_12_5f(benchmark::State& state) {
  edit_numbers(state, state.range(0) != 0, [](double x, char* out) { std::snprintf(out, 64, "%12.5f", x); });
}
void BM_FieldE14_6(benchmark::State& state) {
  edit_numbers(state, state.range(0) != 0, [](double x, char* out) { text_records::edit_e_field(x, 14, 6, out); });
}
void BM_Snprintf_14_6E(benchmark::State& state) {
  edit_numbers(state, state.range(0) != 0, [](double x, char* out) { std::snprintf(out, 64, "%14.6E", x); });
}

BENCHMARK(BM_FreeDouble)->ArgName("wide")->Arg(0)->Arg(1);
BENCHMARK(BM_Snprintf_15E)->ArgName("wide")->Arg(0)->Arg(1);
BENCHMARK(BM_FieldF12_5)->ArgName("wide")->Arg(0)->Arg(1);
// Only the moderate set runs here. Near 10^308 this format produces over 300 digits before the
// point, far more than a 12-character field, so the times would not compare.
BENCHMARK(BM_Snprintf_12_5f)->ArgName("wide")->Arg(0);
BENCHMARK(BM_FieldE14_6)->ArgName("wide")->Arg(0)->Arg(1);
BENCHMARK(BM_Snprintf_14_6E)->ArgName("wide")->Arg(0)->Arg(1);

// Whole records written to a file: range(0) numbers per record.
template <typename Write>
void write_records(benchmark::State& state, Write write) {
  const std::vector<double>& v = values(false);
  const std::size_t per_record = static_cast<std::size_t>(state.range(0));
  text_records::TextFile file;
  text_records::open_text_file(file, "records.out", text_records::OpenMode::replace);
  std::size_t i = 0;
  for (auto _ : state) {
    write(file, &v[i], per_record);
    // The mask alone wraps a record of one number. With ten, i reaches 65530, where a record would
    // run past the last value at 65535, so the next line starts again at 0.
    i = (i + per_record) & (kValues - 1);
    if (i + per_record > kValues) i = 0;
  }
  text_records::close_text_file(file);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(per_record));
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FreeRecords(benchmark::State& state) {
  // The vector outlives the loop so that its storage is reused from record to record. Turning the
  // doubles into items is still part of the measured time.
  std::vector<text_records::Item> items;
  write_records(state, [&](text_records::TextFile& f, const double* x, std::size_t n) {
    items.assign(x, x + n);
    text_records::write_free_record(f, items.data(), n);
  });
}
void BM_FixedRecordsF12_5(benchmark::State& state) {
  // The format is built once, outside the timed loop. Its group repeats ten times, enough for the
  // largest record registered below.
  text_records::Format format("(10(F12.5,1X))");
  std::vector<text_records::Item> items;
  write_records(state, [&](text_records::TextFile& f, const double* x, std::size_t n) {
    items.assign(x, x + n);
    text_records::write_fixed_record(f, format, items.data(), n);
  });
}
void BM_FixedRecordsE14_6(benchmark::State& state) {
  text_records::Format format("(10(E14.6,2X))");
  std::vector<text_records::Item> items;
  write_records(state, [&](text_records::TextFile& f, const double* x, std::size_t n) {
    items.assign(x, x + n);
    text_records::write_fixed_record(f, format, items.data(), n);
  });
}
BENCHMARK(BM_FreeRecords)->ArgName("numbers")->Arg(1)->Arg(10);
BENCHMARK(BM_FixedRecordsF12_5)->ArgName("numbers")->Arg(1)->Arg(10);
BENCHMARK(BM_FixedRecordsE14_6)->ArgName("numbers")->Arg(1)->Arg(10);

// The truth-run table of a report with a million runs (78-byte lines).
void BM_ReportTruthRuns(benchmark::State& state) {
  const std::int32_t runs = static_cast<std::int32_t>(state.range(0));
  std::vector<double> truth(3 * static_cast<std::size_t>(runs)), roc(2 * static_cast<std::size_t>(runs));
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (std::int32_t k = 0; k < runs; ++k) {
    // Three cells per run, laid out as the engine's TRUTH_RUNS: the cut-off, then the normal and
    // the abnormal count. Even runs hold one normal case and odd runs one abnormal case.
    truth[3 * k] = 100.0 * unit(random) + k;
    truth[3 * k + 1] = k % 2 == 0 ? 1.0 : 0.0;
    truth[3 * k + 2] = k % 2 == 0 ? 0.0 : 1.0;
    // Both coordinates start at 1 and fall steadily, the second half as fast: halfway through a
    // million runs they are 0.5 and 0.75.
    roc[2 * k] = 1.0 - static_cast<double>(k) / runs;
    roc[2 * k + 1] = 1.0 - static_cast<double>(k) / runs * 0.5;
  }
  std::int64_t bytes = 0;
  for (auto _ : state) {
    categorization::report::open();
    categorization::report::write_truth_runs(runs, truth.data(), roc.data());
    categorization::report::close();
    // The size is read with the clock stopped, and only after the report is closed, so that the
    // whole file is counted.
    state.PauseTiming();
    FILE* f = std::fopen("categorization.out", "rb");
    std::fseek(f, 0, SEEK_END);
    bytes += std::ftell(f);
    std::fclose(f);
    state.ResumeTiming();
  }
  // The bytes were already summed over the iterations, so they are not multiplied by the iteration
  // count as the items are.
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations() * runs);
}
BENCHMARK(BM_ReportTruthRuns)->ArgName("runs")->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

// The files go to a scratch directory of their own.
int main(int argc, char** argv) {
  // mkdtemp writes the final name over the six X characters, so this has to be a writable array.
  // The same array later names the directory to remove.
  char directory[] = "/tmp/textout_bench.XXXXXX";
  // The benchmarks open their files by relative names, so the change of directory has to come
  // before any of them runs.
  if (::mkdtemp(directory) == nullptr || ::chdir(directory) != 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // rmdir removes only an empty directory, so the files go first. If a filter skipped a benchmark,
  // its file is absent and the remove simply fails.
  std::remove("records.out");
  std::remove("categorization.out");
  if (::chdir("/") == 0) ::rmdir(directory);
  return 0;
}
