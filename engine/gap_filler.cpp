#include "engine/gap_filler.h"

#include <algorithm>
#include <cstddef>

namespace categorization {

GapFiller::GapFiller(std::int32_t lastRun, double* RUN_SELECTION, const double* D)
    : L_(lastRun), RS_(RUN_SELECTION), D_(D) {
  auto marked = [&](std::int32_t k) { return RS_[2 * static_cast<std::size_t>(k - 1) + 1] > 0.0; };
  for (std::int32_t a = 2; a <= L_; ++a) {
    if (marked(a)) continue;
    std::int32_t b = a;
    while (b < L_ && !marked(b + 1)) ++b;
    add_gap(a, b);
    a = b;
  }
}

// The survey of one gap a..b: its width, down to the end of the scale at -1
// when it runs to the last run; the balance of each of its runs, measured
// down to -1 when it ends at the last run or just below it; and the balance
// that the choice step measures, down to the run below the gap unless the
// gap runs to the last run.
void GapFiller::add_gap(std::int32_t a, std::int32_t b) {
  Gap gap{a, b, 0.0, false, 0.0, 0, 0.0, 0};
  const double upper = d(a - 1);
  gap.width = b == L_ ? upper + 1.0 : upper - d(b + 1);
  const double survey_lower = b + 1 >= L_ ? -1.0 : d(b + 1);
  const double choice_lower = b == L_ ? -1.0 : d(b + 1);
  bool has_choice = false;
  for (std::int32_t k = a; k <= b; ++k) {
    const double dk = d(k);
    double balance = std::min(upper - dk, dk - survey_lower);
    if (balance >= (gap.has_best ? gap.best_balance : 0.0)) {
      gap.has_best = true;
      gap.best_balance = balance;
      gap.best_run = k;
    }
    double choice = std::min(upper - dk, dk - choice_lower);
    if (!has_choice || choice >= gap.choice_balance) {
      has_choice = true;
      gap.choice_balance = choice;
      gap.choice_run = k;
    }
  }
  gaps_[a] = gap;
  if (gap.width >= 0.0) widths_.insert({gap.width, a});
  if (gap.has_best) bests_.insert({gap.best_balance, gap.best_run});
}

void GapFiller::remove_gap(const Gap& gap) {
  widths_.erase({gap.width, gap.first});
  if (gap.has_best) bests_.erase({gap.best_balance, gap.best_run});
  gaps_.erase(gap.first);
}

std::int32_t GapFiller::add_one() {
  if (gaps_.empty()) return 0;
  // The survey keeps the widest gap (the later one among equal widths) and
  // the best balance of any run (the later run among equals), both starting
  // from 0.
  std::int32_t chosen = bests_.empty() ? 0 : bests_.rbegin()->second;
  const double best_balance = bests_.empty() ? 0.0 : bests_.rbegin()->first;
  if (!widths_.empty()) {
    const Gap& widest = gaps_.at(widths_.rbegin()->second);
    // The choice step takes a run of the widest gap whenever its balance
    // reaches half the best balance, and then the latest run of the largest
    // such balance.
    if (widest.choice_balance >= best_balance * 0.5) chosen = widest.choice_run;
  }
  if (chosen == 0) chosen = gaps_.begin()->second.first;

  auto holder = std::prev(gaps_.upper_bound(chosen));
  const Gap gap = holder->second;
  remove_gap(gap);
  RS_[2 * static_cast<std::size_t>(chosen - 1) + 1] = 1.0;
  if (chosen > gap.first) add_gap(gap.first, chosen - 1);
  if (chosen < gap.last) add_gap(chosen + 1, gap.last);
  return chosen;
}

}  // namespace categorization
