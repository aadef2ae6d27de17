// Ascending sort of (value, case) records by value, for values that hold no
// NaN. The order among equal values is unspecified (-0 may come before +0).
#ifndef CATEGORIZER_ENGINE_CASE_SORT_H
#define CATEGORIZER_ENGINE_CASE_SORT_H

#include <cstddef>
#include <cstdint>

namespace categorization {

struct Case {
  double value;     // in the internal scale
  std::uint32_t id;  // the normal cases first (0-based), then the abnormal ones
};

// Sorts cases[0..n); `scratch` has room for n records.
void sort_cases(Case* cases, Case* scratch, std::size_t n);

}  // namespace categorization

#endif
