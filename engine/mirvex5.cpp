// MIRVEX5 boundary selection.
//
// Each run's city-block distance s = FPF + TPF is stretched to
// D = (phi(1.96 (s - 1)) - 0.5) / (phi(1.96) - 0.5), which runs from +1
// (run 1) through 0 on the ROC diagonal to -1. A grid of step
// 2 / (numCategories - 1) on that scale is walked outward from the run
// closest to 0; every run taken keeps half a step from the previous one and
// from the ends of the scale.
#include "engine/mirvex5.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/gap_filler.h"
#include "engine/report.h"
#include "engine/work_array.h"
#include "numerics/statistic_functions.h"

namespace categorization {
namespace {

inline double& flag(double* RS, std::int32_t k) { return RS[2 * static_cast<std::size_t>(k - 1) + 1]; }
inline double flag(const double* RS, std::int32_t k) {
  return RS[2 * static_cast<std::size_t>(k - 1) + 1];
}
inline double distance(const double* RS, std::int32_t k) {
  return RS[2 * static_cast<std::size_t>(k - 1)];
}
inline bool marked(const double* RS, std::int32_t k) { return flag(RS, k) > 0.0; }

// What the grid search of one side reads: the stretched distances (1-based)
// and the grid step.
struct Grid {
  const double* D;
  double gridStep;
  double d(std::int32_t k) const { return D[k - 1]; }
};

// Searches one side from `start` toward `end` (direction -1 or +1) for the
// run nearest `target` that keeps half a step from the side's last marked
// run, start - direction, and from both ends of the scale; the end run itself
// is taken only when it lies within half a step of both.
void find_one_boundary(const Grid& grid, std::int32_t& start, std::int32_t end,
                       std::int32_t direction, double target, bool& found) {
  found = false;
  const double h = grid.gridStep * 0.5;
  const std::int32_t steps = (end - start) * direction;
  if (steps < 0) return;
  const double d_reference = grid.d(start - direction);
  std::int32_t i = start;
  for (std::int32_t walked = 0; walked < steps; ++walked, i += direction) {
    double d = grid.d(i);
    if (std::fabs(d - target) <= std::fabs(grid.d(i + direction) - target) &&
        std::fabs(d - d_reference) >= h && 1.0 - std::fabs(d) >= h) {
      start = i;
      found = true;
      return;
    }
  }
  double d_end = grid.d(end);
  if (std::fabs(d_end - d_reference) < h && 1.0 - std::fabs(d_end) < h) {
    start = end;
    found = true;
  }
}

}  // namespace

void find_mirvex5_points(std::int32_t numTruthRuns, std::int32_t numCategories,
                         std::int32_t idebug, double* RUN_SELECTION) {
  const bool reporting = idebug == 1;
  const std::int32_t T = numTruthRuns;
  WorkArray<double> STRETCHED_DISTANCE(1, T);
  if (T >= 1) STRETCHED_DISTANCE(1) = 1.0;
  const double d_low = 0.5 - statistic_functions::phi(-1.96);
  const double d_high = statistic_functions::phi(1.96) - 0.5;
  for (std::int64_t k = 2; k <= T; ++k) {
    double s = distance(RUN_SELECTION, k);
    double z = 1.96 * (s - 1.0);
    STRETCHED_DISTANCE(k) = (statistic_functions::phi(z) - 0.5) / (s < 1.0 ? d_low : d_high);
  }
  const Grid grid{STRETCHED_DISTANCE.data(), 0.0};

  std::int32_t count = 0;
  if (T >= 2) {
    std::int32_t q = 2;
    for (std::int64_t k = 3; k <= T; ++k)
      if (std::fabs(grid.d(k)) < std::fabs(grid.d(q))) q = k;
    flag(RUN_SELECTION, q) = 1.0;
    count = 1;
    if (reporting) report::write_closest_run(q, grid.d(q));

    Grid walk{grid.D, 2.0 / static_cast<double>(std::int64_t{numCategories} - count)};
    const double h = walk.gridStep * 0.5;
    const double lower_cap = 1.0 - h, upper_floor = -1.0 + h;
    std::int32_t next_lower = q - 1, next_upper = q + 1;
    double target_lower = walk.d(q) + walk.gridStep;
    double target_upper = walk.d(q) - walk.gridStep;
    const std::int64_t wanted = std::int64_t{numCategories} - 1;
    while (true) {
      bool any = false, found = false;
      if (count >= wanted) break;
      find_one_boundary(walk, next_lower, 2, -1, target_lower, found);
      if (found) {
        flag(RUN_SELECTION, next_lower) = 1.0;
        ++count;
        any = true;
        next_lower -= 1;
        target_lower = std::min(target_lower + walk.gridStep, lower_cap);
      }
      if (count >= wanted) break;
      if (next_upper <= T) {
        find_one_boundary(walk, next_upper, T, +1, target_upper, found);
        if (found) {
          flag(RUN_SELECTION, next_upper) = 1.0;
          ++count;
          any = true;
          next_upper += 1;
          target_upper = std::max(target_upper - walk.gridStep, upper_floor);
        }
      }
      if (!any) break;
    }
  }

  if (reporting)
    report::write_grid_selection(count, T, RUN_SELECTION, STRETCHED_DISTANCE.data());
  const std::int64_t missing = std::int64_t{numCategories} - 1 - count;
  if (missing > 0) {
    if (reporting) report::write_gap_filling_header(static_cast<std::int32_t>(missing));
    // With finite stretched distances the gap filler keeps its survey from
    // one added run to the next; it marks the same runs in the same order.
    bool finite = true;
    for (std::int64_t k = 1; k <= T; ++k) finite = finite && std::isfinite(STRETCHED_DISTANCE(k));
    if (finite) {
      GapFiller filler(T, RUN_SELECTION, STRETCHED_DISTANCE.data());
      for (std::int64_t added = 0; added < missing; ++added) {
        std::int32_t run = filler.add_one();
        if (run == 0) break;
        if (reporting) report::write_added_run(run, distance(RUN_SELECTION, run), grid.d(run));
      }
    } else {
      for (std::int64_t added = 0; added < missing; ++added)
        add_one_point_in_between(2, T, RUN_SELECTION, STRETCHED_DISTANCE.data(), idebug);
    }
  }
}

void add_one_point_in_between(std::int32_t firstRun, std::int32_t lastRun, double* RUN_SELECTION,
                              const double* STRETCHED_DISTANCE, std::int32_t idebug) {
  const std::int32_t L = lastRun;
  auto D = [&](std::int32_t k) { return STRETCHED_DISTANCE[k - 1]; };

  // Survey of the gaps, maximal stretches of unmarked runs within firstRun..L.
  std::int32_t widest_first = 0, widest_last = 0;
  double widest_width = 0.0;
  std::int32_t best_run = 0;
  double best_balance = 0.0;
  for (std::int64_t a = firstRun; a <= L; ++a) {
    if (marked(RUN_SELECTION, a)) continue;
    std::int32_t b = a;
    while (b < L && !marked(RUN_SELECTION, b + 1)) ++b;
    const double upper = D(a - 1);
    const double width = b == L ? upper + 1.0 : upper - D(b + 1);
    if (width >= widest_width) {
      widest_width = width;
      widest_first = a;
      widest_last = b;
    }
    for (std::int64_t k = a; k <= b; ++k) {
      double balance = b + 1 >= L ? std::min(upper - D(k), D(k) + 1.0)
                                  : std::min(upper - D(k), D(k) - D(b + 1));
      if (balance >= best_balance) {
        best_balance = balance;
        best_run = k;
      }
    }
    a = b;
  }

  // Choice: the most balanced run of the widest gap, unless it is less than
  // half as balanced as the best run found in any gap.
  std::int32_t chosen = best_run;
  if (widest_first != 0) {
    const double upper = D(widest_first - 1);
    const double lower = widest_last == L ? -1.0 : D(widest_last + 1);
    double threshold = best_balance * 0.5;
    for (std::int64_t k = widest_first; k <= widest_last; ++k) {
      double balance = std::min(upper - D(k), D(k) - lower);
      if (balance >= threshold) {
        chosen = k;
        threshold = balance;
      }
    }
  }
  // Stretched distances that are not numbers leave no comparison true; the
  // first unmarked run keeps the count of marked runs right.
  if (chosen == 0)
    for (std::int64_t k = firstRun; k <= L && chosen == 0; ++k)
      if (!marked(RUN_SELECTION, k)) chosen = k;
  if (chosen == 0) return;

  flag(RUN_SELECTION, chosen) = 1.0;
  if (idebug == 1) report::write_added_run(chosen, distance(RUN_SELECTION, chosen), D(chosen));
}

}  // namespace categorization
