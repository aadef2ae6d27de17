// The lines of "categorization.out". Texts are written exactly as they
// stand, blanks included; the fixed-format lines use the formats below.
//
//   truth run row:
//     "   1          0.123456E+03     5         7            0.250000        0.750000"
//   grid selection, selected run:
//     "   4       1.250000      0.300000            SELECTED"
//   category count, out of the truth runs:
//     "     out OF A TOTAL OF  12  TRUTH RUNS"
//   boundaries, last category:
//     " 5   INFINITY              12 34"
#include "engine/report.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "textout/text_file.h"

namespace categorization {
namespace report {
namespace {

using text_records::Format;
using text_records::Item;

// The report of the call in progress: its file and the formats of its
// repeated lines, made by open() and released by close(), so that nothing of
// it outlives the call.
struct Report {
  text_records::TextFile file;
  Format truth_run{"(I4,8X,E14.6,2X,2(I4,6X),2(F14.6,2X))"};
  Format selected{"(I4,3X,2(F12.6,2X),10X,\"SELECTED\")"};
  Format not_taken{"(I4,3X,2(F12.6,2X),10X,\"NOT TAKEN\")"};
};

// Null outside open() ... close(); writes made then are dropped.
Report* current_report = nullptr;

const char kRunHeading[] = "TRUTH     CITY_BLOCK    STRETCHED CITY      SELECTION ";
const char kRunSubheading[] = "RUN #     DIST.         BLOCK DIST.         STATUS ";

// A count held as a double, truncated toward zero. A value outside the
// 32-bit range (or a NaN) gives the integer indefinite -2^31, as the
// processor's own truncating conversion does.
std::int32_t truncated(double count) {
  // The range is tested before the cast because converting an out-of-range double to an integer is
  // undefined in C++. The limits are exclusive: 2147483647.9 passes and becomes 2147483647, while
  // 2147483648.0 gives INT32_MIN. A NaN fails the comparisons, and the negation sends it the same
  // way.
  if (!(count > -2147483649.0 && count < 2147483648.0)) return INT32_MIN;
  return static_cast<std::int32_t>(count);
}

void free_line(std::initializer_list<Item> items) {
  if (current_report) text_records::write_free_record(current_report->file, items);
}

void fixed_line(std::string_view format_text, std::initializer_list<Item> items) {
  if (current_report) text_records::write_fixed_record(current_report->file, format_text, items);
}

}  // namespace

void open() {
  if (current_report == nullptr) current_report = new Report;
  text_records::open_text_file(current_report->file, "categorization.out",
                               text_records::OpenMode::overwrite);
}

void close() {
  if (current_report == nullptr) return;
  text_records::close_text_file(current_report->file);
  delete current_report;
  current_report = nullptr;
}

void write_case_counts(std::int32_t numPooledCases, std::int32_t numAbnormal,
                       std::int32_t numNormal) {
  free_line({"Total Number of cases:                   ", numPooledCases});
  free_line({"Total Number of actually abnormal cases: ", numAbnormal});
  free_line({"Total Number of actually normal cases:   ", numNormal});
}

void write_direction(bool positiveIsLarge) {
  free_line({positiveIsLarge
                 ? "Higher probability of abnormality is for larger values of TEST RESULT VALUEs"
                 : "Higher probability of abnormality is for smaller values of TEST RESULT VALUEs"});
}

void write_truth_runs(std::int32_t numTruthRuns, const double* truthRuns,
                      const double* rocPoints) {
  free_line({"TOTAL NUMBER OF TRUTH RUNS IN DATA: ", numTruthRuns});
  free_line({"LIST OF TRUTH RUNS FOUND"});
  free_line({"  TRUTH    CUTOFF          # ACT.   # ACT.      FALSE POSITIVE  TRUE POSITIVE "});
  free_line({"  RUN      VALUE           NORMAL   ABNORMAL    FRACTION (FPF)  FRACTION (TPF) "});
  if (current_report == nullptr) return;
  Report& r = *current_report;
  for (std::int32_t k = 0; k < numTruthRuns; ++k) {
    const double* run = truthRuns + 3 * static_cast<std::ptrdiff_t>(k);
    const double* roc = rocPoints + 2 * static_cast<std::ptrdiff_t>(k);
    text_records::write_fixed_record(r.file, r.truth_run,
                                     {k + 1, run[0], truncated(run[1]), truncated(run[2]), roc[0], roc[1]});
  }
  free_line({"END OF LIST OF TRUTH RUNS FOUND"});
}

void write_mirvex5_announcement(std::int32_t maxCategories) {
  free_line({"MIRVEX5 ALGORITHM WILL BE USED AIMING FOR A TOTAL OF ", maxCategories, " CATEGORIES "});
}

void write_closest_run(std::int32_t run, double stretchedDistance) {
  free_line({"SELECTED POINT closest to diagonal ", run, stretchedDistance});
}

void write_grid_selection(std::int32_t markedCount, std::int32_t numTruthRuns,
                          const double* runSelection,
                          const double* stretchedDistance) {
  free_line({});
  fixed_line("(\"TRUTH RUNS AFTER UNIFORMLY SPACED GRID SELECTION :\",I3)", {markedCount});
  free_line({kRunHeading});
  free_line({kRunSubheading});
  free_line({});
  if (current_report == nullptr) return;
  Report& r = *current_report;
  for (std::int32_t k = 0; k < numTruthRuns; ++k) {
    const double* selection = runSelection + 2 * static_cast<std::ptrdiff_t>(k);
    text_records::write_fixed_record(r.file, selection[1] > 0 ? r.selected : r.not_taken,
                                     {k + 1, selection[0], stretchedDistance[k]});
  }
}

// Writes no rows itself. Each added run gets its row from write_added_run, so this call has to
// come first for the rows to stand under the headings.
void write_gap_filling_header(std::int32_t missing) {
  free_line({});
  free_line({"TRUTH RUNS ADDED TO THE UNIFORMLY SPACED GRID SELECTION: ", missing});
  free_line({kRunHeading});
  free_line({kRunSubheading});
}

void write_added_run(std::int32_t run, double cityBlockDistance,
                     double stretchedDistance) {
  if (current_report)
    text_records::write_fixed_record(current_report->file, current_report->selected,
                                     {run, cityBlockDistance, stretchedDistance});
}

void write_all_runs_used(std::int32_t numTruthRuns) {
  fixed_line("(\"MIRVEX5 ALGORITHM WILL BE NOT BE USED, ALL THE \",I3,\" TRUTH RUNS WILL BE USED\")",
             {numTruthRuns});
}

void write_category_count(std::int32_t numCategories, std::int32_t numTruthRuns) {
  free_line({"THE TOTAL NUMBER OF CATEGORIES THAT WILL BE USED IS", numCategories});
  free_line({"    out OF A TOTAL OF ", numTruthRuns, " TRUTH RUNS"});
}

void write_boundaries(std::int32_t numCategories, const double* boundaries,
                      const std::int32_t* cato) {
  free_line({"LIST OF BOUNDARIES THAT WILL BE USED IN THE MLE CALCULATION"});
  free_line({"    CATEGORY  cutoff value    ACC. NORMAL CASES      ACC. ABNORMAL CASES"});
  // In 64 bits: numCategories may be the most negative count.
  for (std::int64_t j = 0; j < std::int64_t{numCategories} - 1; ++j) {
    const std::int32_t* counts = cato + 2 * static_cast<std::ptrdiff_t>(j);
    free_line({static_cast<std::int32_t>(j + 1), boundaries[j], counts[0], counts[1]});
  }
  std::int32_t normal = 0, abnormal = 0;
  // The last category has counts but no finite upper boundary, so no element of boundaries is read
  // for it. The guard keeps a count of 0 from indexing the column before the start of cato.
  if (numCategories >= 1) {
    const std::int32_t* counts = cato + 2 * static_cast<std::ptrdiff_t>(numCategories - 1);
    normal = counts[0];
    abnormal = counts[1];
  }
  free_line({numCategories, "  INFINITY             ", normal, abnormal});
}

}  // namespace report
}  // namespace categorization
