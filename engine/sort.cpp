// The engine's exact sort. A selection sort that scans from the last column
// down and exchanges is O(n^2) and unstable; this keeps its exact outcome in
// O(n log n):
//
// - when no two values tie and none is a NaN, the outcome is simply the
//   ascending order, so a plain sort gives it;
// - otherwise a tournament tree over the columns not yet placed yields, for
//   each position p, the column that the downward scan would find: the
//   lowest-numbered column holding the minimum, where a NaN resets the scan,
//   so with NaNs present the scan's result is the lowest-numbered minimum
//   among the columns below the lowest-numbered NaN (or that NaN itself when
//   it stands at p).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/truth_runs.h"
#include "engine/work_array.h"

namespace categorization {
namespace {

constexpr std::int32_t kNone = -1;

// Tournament tree over columns 0..n-1 (0-based here). Each node holds the
// winning column of its range among the non-NaN columns still in play (the
// smallest value, the lowest column among equal values, -0 equal to +0) and
// whether its range holds a NaN column still in play.
class Tournament {
 public:
  Tournament(const double* X, std::size_t n) : X_(X), leaves_(1) {
    while (leaves_ < n) leaves_ *= 2;
    best_.assign(2 * leaves_, kNone);
    nan_.assign(2 * leaves_, 0);
    for (std::size_t j = 0; j < n; ++j) set_leaf(j);
    for (std::size_t node = leaves_ - 1; node >= 1; --node) pull(node);
  }

  // Puts column j back into play with its current value.
  void refresh(std::size_t j) {
    set_leaf(j);
    climb(j);
  }

  // Takes column j out of play.
  void remove(std::size_t j) {
    best_[leaves_ + j] = kNone;
    nan_[leaves_ + j] = 0;
    climb(j);
  }

  // The column that the downward scan finds among the columns in play, all
  // of which are p or above.
  std::size_t select(std::size_t p) const {
    if (!nan_[1]) return static_cast<std::size_t>(best_[1]);
    std::size_t first_nan = lowest_nan();
    if (first_nan == p) return p;
    return static_cast<std::size_t>(best_below(first_nan));
  }

 private:
  double value(std::int32_t column) const { return X_[2 * static_cast<std::size_t>(column)]; }

  std::int32_t better(std::int32_t a, std::int32_t b) const {
    if (a == kNone) return b;
    if (b == kNone) return a;
    double va = value(a), vb = value(b);
    if (vb < va) return b;
    if (va < vb) return a;
    return std::min(a, b);
  }

  void set_leaf(std::size_t j) {
    bool is_nan = std::isnan(X_[2 * j]);
    best_[leaves_ + j] = is_nan ? kNone : static_cast<std::int32_t>(j);
    nan_[leaves_ + j] = is_nan ? 1 : 0;
  }

  void pull(std::size_t node) {
    best_[node] = better(best_[2 * node], best_[2 * node + 1]);
    nan_[node] = static_cast<unsigned char>(nan_[2 * node] | nan_[2 * node + 1]);
  }

  void climb(std::size_t j) {
    for (std::size_t node = (leaves_ + j) / 2; node >= 1; node /= 2) pull(node);
  }

  std::size_t lowest_nan() const {
    std::size_t node = 1;
    while (node < leaves_) node = nan_[2 * node] ? 2 * node : 2 * node + 1;
    return node - leaves_;
  }

  // Winner among the columns in play numbered below `end`.
  std::int32_t best_below(std::size_t end) const {
    std::int32_t winner = kNone;
    std::size_t lo = leaves_, hi = leaves_ + end;
    while (lo < hi) {
      if (lo & 1) winner = better(winner, best_[lo++]);
      if (hi & 1) winner = better(winner, best_[--hi]);
      lo /= 2;
      hi /= 2;
    }
    return winner;
  }

  const double* X_;
  std::size_t leaves_;
  std::vector<std::int32_t> best_;
  std::vector<unsigned char> nan_;
};

void exchange(double* X, std::size_t a, std::size_t b) {
  std::swap(X[2 * a], X[2 * b]);
  std::swap(X[2 * a + 1], X[2 * b + 1]);
}

// The plain path: valid when the values are all distinct and none is a NaN.
bool sort_distinct(double* X, std::size_t n) {
  struct Column {
    double value;
    double truth;
  };
  std::vector<Column> columns(n);
  for (std::size_t j = 0; j < n; ++j) {
    if (std::isnan(X[2 * j])) return false;
    columns[j] = {X[2 * j], X[2 * j + 1]};
  }
  std::sort(columns.begin(), columns.end(),
            [](const Column& a, const Column& b) { return a.value < b.value; });
  for (std::size_t j = 1; j < n; ++j)
    if (!(columns[j - 1].value < columns[j].value)) return false;
  for (std::size_t j = 0; j < n; ++j) {
    X[2 * j] = columns[j].value;
    X[2 * j + 1] = columns[j].truth;
  }
  return true;
}

}  // namespace

void sort(std::int32_t n, double* X) {
  if (n <= 1) return;
  std::size_t count = static_cast<std::size_t>(n);
  if (sort_distinct(X, count)) return;
  Tournament tree(X, count);
  for (std::size_t p = 0; p + 1 < count; ++p) {
    std::size_t found = tree.select(p);
    exchange(X, p, found);
    if (found != p) tree.refresh(found);
    tree.remove(p);
  }
}

}  // namespace categorization
