// From pooled cases to truth runs: the sort, the merging of values equal
// within tolerance into distinct values, and the truth runs with their
// cut-offs, counts, FPF, TPF and city-block distances.
//
// Matrices are column-major doubles; column j of an r-row matrix X starts at
// X[(j - 1) * r].
#ifndef CATEGORIZER_ENGINE_TRUTH_RUNS_H
#define CATEGORIZER_ENGINE_TRUTH_RUNS_H

#include <cstddef>
#include <cstdint>

#include "numerics/data_types.h"

namespace categorization {

// Sorts columns 1..n of the 2-row matrix X into ascending order of row 1,
// row 2 moving with it, leaving exactly the column order of a selection sort
// that, for each position p, scans the columns from n down to p, lets every
// column replace the running minimum unless its value is greater (so a NaN
// on either side replaces it), and exchanges column p with the one found.
// The exchanges make it unstable; ties go to the lowest-numbered column.
// O(n log n) for any input.
void sort(std::int32_t n, double* X);

// Merges the sorted cases of X (2 x n: value, truth -1 normal / +1 abnormal)
// into distinct values: U (3 x n) gets, per distinct value, the first value
// of its group and its numbers of normal and abnormal cases; the remaining
// columns are 0. A value opens a new group when it differs from the first
// value of the current group by more than the tolerance. Needs n >= 1.
void collapse_identical_values(double* U, std::int32_t& numUnique, const double* X,
                               std::int32_t n);

// Groups the distinct values of U into truth runs, numbered from the lowest.
// Writes row 1 of RUN_SELECTION (2 rows: city-block distance FPF + TPF),
// TRUTH_RUNS (3 rows: cut-off, normal count, abnormal count) and
// RUN_ROC_POINTS (2 rows: FPF, TPF), each numUnique columns at least.
void create_truth_runs(std::int32_t& numTruthRuns, double* RUN_SELECTION, double* TRUTH_RUNS,
                       std::int32_t numNormal, std::int32_t numAbnormal, std::int32_t numUnique,
                       const double* UNIQUE_VALUES, double* RUN_ROC_POINTS);

// True when a truth run boundary lies between distinct values k - 1 and k
// (k >= 2) of U: either of them holds cases of both truths, or they differ in
// holding normal cases.
inline bool is_run_boundary(const double* U, std::int32_t k) {
  auto holds = [](double count) { return data_types::nedouble(count, 0.0); };
  const double* here = U + 3 * static_cast<std::size_t>(k - 1);
  const double* below = here - 3;
  bool normal_here = holds(here[1]), abnormal_here = holds(here[2]);
  bool normal_below = holds(below[1]), abnormal_below = holds(below[2]);
  return (normal_here && abnormal_here) || (normal_below && abnormal_below) ||
         normal_here != normal_below;
}

// (a + b) * 0.5 with the sum formed over a wider exponent range than a
// double's and rounded once in the direction in force, so two finite values
// always have a finite midpoint. When one of the two is infinite and neither
// is a NaN, the upper of the two.
double midpoint(double a, double b);

}  // namespace categorization

#endif
