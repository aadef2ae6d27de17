// The report file "categorization.out" that a call with idebug 1 writes.
// Each function writes the lines named in its comment to the report file,
// which must be open between open() and close().
//
// Array arguments are column-major with one column per truth run (run k in
// column k, 1-based in the comments, 0-based in memory).
#ifndef CATEGORIZER_ENGINE_REPORT_H
#define CATEGORIZER_ENGINE_REPORT_H

#include <cstdint>

namespace categorization {
namespace report {

// Opens "categorization.out" in mode overwrite.
void open();
// Closes the report file; does nothing when it is not open.
void close();

// "Total Number of cases" / "... actually abnormal cases" / "... actually
// normal cases" lines.
void write_case_counts(std::int32_t numPooledCases, std::int32_t numAbnormal,
                       std::int32_t numNormal);
// The direction line: smaller values (false) or larger values (true).
void write_direction(bool positiveIsLarge);
// Number of truth runs, the table heading, one table row per run and the end
// line. truthRuns: 3 rows (cut-off in the internal scale, normal count,
// abnormal count); rocPoints: 2 rows (FPF, TPF).
void write_truth_runs(std::int32_t numTruthRuns, const double* truthRuns,
                      const double* rocPoints);
// The line announcing the MIRVEX5 selection for maxCategories categories.
void write_mirvex5_announcement(std::int32_t maxCategories);
// The closest run to the diagonal and its stretched distance.
void write_closest_run(std::int32_t run, double stretchedDistance);
// The account of the grid walk: an empty line, the count of runs marked, the
// column headings, an empty line and one line per run. runSelection: 2 rows
// (city-block distance, selection flag); stretchedDistance: one per run.
void write_grid_selection(std::int32_t markedCount, std::int32_t numTruthRuns,
                          const double* runSelection,
                          const double* stretchedDistance);
// The heading of the gap filling: an empty line, the number of runs still
// missing and the column headings.
void write_gap_filling_header(std::int32_t missing);
// One run added by the gap filling.
void write_added_run(std::int32_t run, double cityBlockDistance,
                     double stretchedDistance);
// The line saying that every truth run becomes a category.
void write_all_runs_used(std::int32_t numTruthRuns);
// The number of categories out of the number of truth runs.
void write_category_count(std::int32_t numCategories, std::int32_t numTruthRuns);
// The list of boundaries: heading lines, one line per boundary
// (numCategories - 1 of them, in the caller's scale) with the counts of the
// category below it, and the line of the last category. cato: 2 rows, one
// column per category. With numCategories below 1 the last line shows the
// counts 0 and 0.
void write_boundaries(std::int32_t numCategories, const double* boundaries,
                      const std::int32_t* cato);

}  // namespace report
}  // namespace categorization

#endif
