// Two ways to the distinct values of data without NaN:
//
// - data with at most a few thousand different exact values are counted in a
//   small hash table, whose keys are then sorted and grouped; every case
//   finds its group again by one lookup, in input order;
// - other data are sorted once as (value, case) records and grouped in that
//   order; the assignment walks the sorted records again.
//
// Both group exactly as the sorted pooled cases would be grouped: a group
// opens at the first value beyond tolerance of the current group's first
// value, and exact duplicates never open one.
#include "engine/fast_road.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/truth_runs.h"
#include "numerics/data_types.h"

namespace categorization {
namespace {

constexpr std::size_t kTableSlots = 8192;
constexpr std::size_t kMaxFewValues = 4096;
constexpr std::uint64_t kEmpty = ~std::uint64_t{0};  // a NaN pattern: never a key here

// Exact value as a key; -0 and +0 are one value.
inline std::uint64_t key_of(double value) {
  if (value == 0.0) value = 0.0;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A mixing hash of all 64 bits (the finalizer of SplitMix64), cut to 13 bits.
inline std::size_t slot_of(std::uint64_t key) {
  key ^= key >> 30;
  key *= 0xBF58476D1CE4E5B9ull;
  key ^= key >> 27;
  key *= 0x94D049BB133111EBull;
  key ^= key >> 31;
  return static_cast<std::size_t>(key >> 51);
}

// Values whose keys still crowd together make the table give up, so that no
// input makes a lookup slow: the cases are then sorted instead.
constexpr std::size_t kMaxProbes = 64;

}  // namespace

struct DistinctValues::Table {
  std::uint64_t keys[kTableSlots];
  std::int32_t group[kTableSlots];
  std::int32_t index[kTableSlots];  // the value's place in `values`
  double values[kMaxFewValues];
  double normal[kMaxFewValues];
  double abnormal[kMaxFewValues];
  std::size_t count = 0;

  Table() { std::fill(keys, keys + kTableSlots, kEmpty); }

  // The slot of `value`, inserting it when new; kTableSlots when the table
  // is full or the value's probe sequence too long.
  std::size_t find_or_add(double value) {
    std::uint64_t key = key_of(value);
    std::size_t slot = slot_of(key);
    for (std::size_t probes = 0; keys[slot] != key; ++probes) {
      if (probes == kMaxProbes) return kTableSlots;
      if (keys[slot] == kEmpty) {
        if (count == kMaxFewValues) return kTableSlots;
        keys[slot] = key;
        index[slot] = static_cast<std::int32_t>(count);
        values[count] = value;
        normal[count] = 0.0;
        abnormal[count] = 0.0;
        ++count;
        return slot;
      }
      slot = (slot + 1) & (kTableSlots - 1);
    }
    return slot;
  }

  std::size_t find(double value) const {
    std::uint64_t key = key_of(value);
    std::size_t slot = slot_of(key);
    while (keys[slot] != key) slot = (slot + 1) & (kTableSlots - 1);
    return slot;
  }
};

DistinctValues::DistinctValues(const double* INPUT_DATA, std::int32_t numNormal,
                               std::int32_t numAbnormal, bool positive)
    : input_(INPUT_DATA), normal_(numNormal), abnormal_(numAbnormal), positive_(positive) {
  if (!group_few_values()) group_sorted_cases();
}

bool DistinctValues::group_few_values() {
  auto table = std::make_shared<Table>();
  for (int row = 0; row < 2; ++row) {
    std::int32_t n = row == 0 ? normal_ : abnormal_;
    double* counts = row == 0 ? table->normal : table->abnormal;
    for (std::int32_t k = 0; k < n; ++k) {
      double v = input_[2 * static_cast<std::size_t>(k) + static_cast<std::size_t>(row)];
      std::size_t slot = table->find_or_add(positive_ ? v : -v);
      if (slot == kTableSlots) return false;
      counts[table->index[slot]] += 1.0;
    }
  }

  std::vector<std::int32_t> order(table->count);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
  std::sort(order.begin(), order.end(),
            [&](std::int32_t a, std::int32_t b) { return table->values[a] < table->values[b]; });
  std::vector<std::int32_t> group_of(table->count);
  double reference = table->values[order[0]];
  U_ = {reference, 0.0, 0.0};
  for (std::int32_t i : order) {
    double value = table->values[i];
    if (data_types::nedouble(value, reference)) {
      U_.insert(U_.end(), {value, 0.0, 0.0});
      reference = value;
    }
    U_[U_.size() - 2] += table->normal[i];
    U_[U_.size() - 1] += table->abnormal[i];
    group_of[static_cast<std::size_t>(i)] = numUnique();
  }
  for (std::size_t slot = 0; slot < kTableSlots; ++slot)
    if (table->keys[slot] != kEmpty) table->group[slot] = group_of[table->index[slot]];
  table_ = std::move(table);
  return true;
}

void DistinctValues::group_sorted_cases() {
  const std::size_t n = static_cast<std::size_t>(normal_) + static_cast<std::size_t>(abnormal_);
  sorted_.reset(new Case[n]);
  for (std::int32_t k = 0; k < normal_; ++k) {
    double v = input_[2 * static_cast<std::size_t>(k)];
    sorted_[static_cast<std::size_t>(k)] = {positive_ ? v : -v, static_cast<std::uint32_t>(k)};
  }
  for (std::int32_t k = 0; k < abnormal_; ++k) {
    double v = input_[2 * static_cast<std::size_t>(k) + 1];
    std::size_t at = static_cast<std::size_t>(normal_) + static_cast<std::size_t>(k);
    sorted_[at] = {positive_ ? v : -v, static_cast<std::uint32_t>(at)};
  }
  {
    std::unique_ptr<Case[]> scratch(new Case[n]);
    sort_cases(sorted_.get(), scratch.get(), n);
  }
  const std::uint32_t first_abnormal = static_cast<std::uint32_t>(normal_);
  double reference = sorted_[0].value;
  U_.reserve(3 * n);
  U_ = {reference, 0.0, 0.0};
  for (std::size_t i = 0; i < n; ++i) {
    double value = sorted_[i].value;
    if (data_types::nedouble(value, reference)) {
      U_.insert(U_.end(), {value, 0.0, 0.0});
      reference = value;
    }
    U_[U_.size() - (sorted_[i].id < first_abnormal ? 2 : 1)] += 1.0;
  }
}

std::vector<std::int32_t> DistinctValues::runs_of_groups() const {
  std::vector<std::int32_t> run(static_cast<std::size_t>(numUnique()) + 1, 1);
  for (std::int64_t g = 2; g <= numUnique(); ++g)
    run[static_cast<std::size_t>(g)] =
        run[static_cast<std::size_t>(g - 1)] + (is_run_boundary(U_.data(), g) ? 1 : 0);
  return run;
}

void DistinctValues::assign(const std::vector<std::int32_t>& category_of_run,
                            std::int32_t* CASE_CAT) const {
  const std::vector<std::int32_t> run = runs_of_groups();
  if (table_) {
    for (int row = 0; row < 2; ++row) {
      std::int32_t n = row == 0 ? normal_ : abnormal_;
      for (std::int32_t k = 0; k < n; ++k) {
        std::size_t cell = 2 * static_cast<std::size_t>(k) + static_cast<std::size_t>(row);
        double v = input_[cell];
        std::int32_t group = table_->group[table_->find(positive_ ? v : -v)];
        CASE_CAT[cell] = category_of_run[static_cast<std::size_t>(run[static_cast<std::size_t>(group)])];
      }
    }
    return;
  }
  const std::size_t n = static_cast<std::size_t>(normal_) + static_cast<std::size_t>(abnormal_);
  const std::uint32_t first_abnormal = static_cast<std::uint32_t>(normal_);
  double reference = sorted_[0].value;
  std::int32_t group = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const Case& one = sorted_[i];
    if (data_types::nedouble(one.value, reference)) {
      ++group;
      reference = one.value;
    }
    std::size_t cell = one.id < first_abnormal
                           ? 2 * static_cast<std::size_t>(one.id)
                           : 2 * static_cast<std::size_t>(one.id - first_abnormal) + 1;
    CASE_CAT[cell] = category_of_run[static_cast<std::size_t>(run[static_cast<std::size_t>(group)])];
  }
}

}  // namespace categorization
