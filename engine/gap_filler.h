// Gap filling for many missing boundaries: marks runs one at a time exactly
// as repeated calls of add_one_point_in_between(2, lastRun, ...) do, but keeps
// the survey of every gap between calls, so each call costs the length of
// the one gap it splits plus a logarithm, not a pass over every run. Needs
// finite stretched distances.
#ifndef CATEGORIZER_ENGINE_GAP_FILLER_H
#define CATEGORIZER_ENGINE_GAP_FILLER_H

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace categorization {

class GapFiller {
 public:
  // RUN_SELECTION: 2 rows per run (row 2 the flags, +1.0 marked); D: the
  // stretched distance of each run, run 1 first.
  GapFiller(std::int32_t lastRun, double* RUN_SELECTION, const double* D);

  // Marks one unmarked run among 2..lastRun and returns it; 0 when every
  // run is marked.
  std::int32_t add_one();

 private:
  struct Gap {
    std::int32_t first, last;
    double width;
    bool has_best;        // a run whose balance is at least 0
    double best_balance;  // the survey's balance, latest run among equals
    std::int32_t best_run;
    double choice_balance;  // the balance of the choice step, latest run among equals
    std::int32_t choice_run;
  };

  double d(std::int32_t k) const { return D_[k - 1]; }
  void add_gap(std::int32_t first, std::int32_t last);
  void remove_gap(const Gap& gap);

  std::int32_t L_;
  double* RS_;
  const double* D_;
  std::map<std::int32_t, Gap> gaps_;                  // by first run
  std::set<std::pair<double, std::int32_t>> widths_;  // (width, first run), width >= 0
  std::set<std::pair<double, std::int32_t>> bests_;   // (best balance, its run)
};

}  // namespace categorization

#endif
