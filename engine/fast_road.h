// The engine's fast road to the distinct values and the case assignment,
// for data that hold no NaN. Equal values then always share a distinct
// value, so the order in which a sort leaves them changes nothing, and every
// case can be given the category of the truth run that holds its value
// without the exact selection-order sorts.
#ifndef CATEGORIZER_ENGINE_FAST_ROAD_H
#define CATEGORIZER_ENGINE_FAST_ROAD_H

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/case_sort.h"

namespace categorization {

class DistinctValues {
 public:
  // Groups the cases of INPUT_DATA (2 rows, values in the internal scale
  // after negation when `positive` is false) into distinct values. Needs at
  // least one case.
  DistinctValues(const double* INPUT_DATA, std::int32_t numNormal, std::int32_t numAbnormal,
                 bool positive);

  std::int32_t numUnique() const { return static_cast<std::int32_t>(U_.size() / 3); }
  // 3 rows per distinct value: its first value, its normal and abnormal counts.
  const double* unique_values() const { return U_.data(); }

  // Sets CASE_CAT(1, 1..numNormal) and CASE_CAT(2, 1..numAbnormal) to the
  // category of the truth run (1-based index into category_of_run) that
  // holds each case's value.
  void assign(const std::vector<std::int32_t>& category_of_run, std::int32_t* CASE_CAT) const;

 private:
  bool group_few_values();
  void group_sorted_cases();
  std::vector<std::int32_t> runs_of_groups() const;

  const double* input_;
  std::int32_t normal_, abnormal_;
  bool positive_;
  std::vector<double> U_;

  // Few distinct exact values: an open-addressing table of their keys.
  struct Table;
  std::shared_ptr<Table> table_;
  // Otherwise: every case, sorted by value.
  std::unique_ptr<Case[]> sorted_;
};

}  // namespace categorization

#endif
