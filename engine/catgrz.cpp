// The engine driver.
//
// Two roads lead to the same outputs. The literal road pools the cases into
// one 2-row array, sorts it with the exact selection-order sort, and assigns
// the categories by rank after sorting each class. When no value is a NaN,
// the order in which equal values leave a sort changes nothing that the
// engine reports or returns (equal values share a distinct value and so a
// category), so the fast road sorts (value, case) pairs once with a plain
// sort and gives every case the category of the truth run that holds its
// value, in linear passes.
#include "engine/catgrz.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/fast_road.h"
#include "engine/mirvex5.h"
#include "engine/report.h"
#include "engine/truth_runs.h"
#include "engine/work_array.h"
#include "numerics/data_types.h"

namespace categorization {
namespace {

// The class counts the engine works with: a count below 0 holds no case.
struct Classes {
  std::int32_t normal;
  std::int32_t abnormal;
  std::int32_t maxClassSize;  // column extent of the per-class matrices
  std::int32_t numPooledCases;
};

Classes classes_of(std::int32_t numNormal, std::int32_t numAbnormal) {
  Classes c;
  c.normal = std::max(numNormal, 0);
  c.abnormal = std::max(numAbnormal, 0);
  c.maxClassSize = std::max(c.normal, c.abnormal);
  std::int64_t pooled = std::int64_t{c.normal} + c.abnormal;
  if (pooled > std::numeric_limits<std::int32_t>::max())
    platform::fail_no_storage("categorizer: more cases than a count can hold");
  c.numPooledCases = static_cast<std::int32_t>(pooled);
  return c;
}

// The value of case k (1-based) of a class in the internal scale.
inline double internal_value(const double* INPUT_DATA, int row, std::int32_t k, bool positive) {
  double v = INPUT_DATA[2 * static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(row - 1)];
  return positive ? v : -v;
}

bool holds_nan(const double* INPUT_DATA, const Classes& c) {
  for (std::int64_t k = 1; k <= c.normal; ++k)
    if (std::isnan(INPUT_DATA[2 * static_cast<std::size_t>(k - 1)])) return true;
  for (std::int64_t k = 1; k <= c.abnormal; ++k)
    if (std::isnan(INPUT_DATA[2 * static_cast<std::size_t>(k - 1) + 1])) return true;
  return false;
}

// The truth runs of one call, with the arrays they were built in.
struct Runs {
  WorkArray<double> TRUTH_RUNS;
  WorkArray<double> RUN_SELECTION;
  WorkArray<double> RUN_ROC_POINTS;
  std::int32_t numTruthRuns = 0;
  explicit Runs(std::int64_t columns)
      : TRUTH_RUNS(3, columns), RUN_SELECTION(2, columns), RUN_ROC_POINTS(2, columns) {}
};

// Category of every truth run (1-based), by the walk that counts the cases.
std::vector<std::int32_t> run_categories(const Runs& runs, std::int32_t numCategories,
                                         const WorkArray<double>& boundary) {
  const std::int32_t T = runs.numTruthRuns;
  std::vector<std::int32_t> category(static_cast<std::size_t>(T) + 1, 0);
  if (numCategories < 1) return category;
  std::int32_t c = numCategories;
  for (std::int32_t k = T; k >= 1; --k) {
    if (c > 1 && boundary(static_cast<std::size_t>(c - 1)) > runs.TRUTH_RUNS(1, k)) --c;
    category[static_cast<std::size_t>(k)] = c;
  }
  return category;
}

// Case assignment by rank within each class, step by step: sort each class
// with its case numbers, hand out the categories by the counts of CATO, and
// sort the case numbers back into input order.
void assign_by_rank(const double* INPUT_DATA, const Classes& c, bool positive,
                    std::int32_t numCategories, const std::int32_t* CATO, std::int32_t* CASE_CAT) {
  WorkArray<double> CLASS_VALUES(4, c.maxClassSize);
  WorkArray<double> CLASS_CATEGORIES(4, c.maxClassSize);
  for (std::int64_t k = 1; k <= c.normal; ++k) {
    CLASS_VALUES(1, k) = internal_value(INPUT_DATA, 1, k, positive);
    CLASS_VALUES(3, k) = k;
  }
  for (std::int64_t k = 1; k <= c.abnormal; ++k) {
    CLASS_VALUES(2, k) = internal_value(INPUT_DATA, 2, k, positive);
    CLASS_VALUES(4, k) = k;
  }

  // Sorts two rows of a 4-row matrix together over n columns.
  WorkArray<double> pair(2, c.maxClassSize);
  auto sort_rows = [&](WorkArray<double>& M, std::size_t key, std::size_t carried,
                       std::int32_t n) {
    for (std::int64_t k = 1; k <= n; ++k) {
      pair(1, k) = M(key, k);
      pair(2, k) = M(carried, k);
    }
    sort(n, pair.data());
    for (std::int64_t k = 1; k <= n; ++k) {
      M(key, k) = pair(1, k);
      M(carried, k) = pair(2, k);
    }
  };
  sort_rows(CLASS_VALUES, 1, 3, c.normal);
  sort_rows(CLASS_VALUES, 2, 4, c.abnormal);
  for (std::int64_t k = 1; k <= c.normal; ++k) CLASS_CATEGORIES(1, k) = CLASS_VALUES(3, k);
  for (std::int64_t k = 1; k <= c.abnormal; ++k) CLASS_CATEGORIES(2, k) = CLASS_VALUES(4, k);

  std::int64_t normal_at = 1, abnormal_at = 1;
  for (std::int64_t category = 1; category <= numCategories; ++category) {
    const std::int32_t* counts = CATO + 2 * static_cast<std::size_t>(category - 1);
    for (std::int32_t i = 0; i < counts[0] && normal_at <= c.normal; ++i)
      CLASS_CATEGORIES(3, static_cast<std::size_t>(normal_at++)) = category;
    for (std::int32_t i = 0; i < counts[1] && abnormal_at <= c.abnormal; ++i)
      CLASS_CATEGORIES(4, static_cast<std::size_t>(abnormal_at++)) = category;
  }

  sort_rows(CLASS_CATEGORIES, 1, 3, c.normal);
  sort_rows(CLASS_CATEGORIES, 2, 4, c.abnormal);
  for (std::int64_t k = 1; k <= c.normal; ++k)
    CASE_CAT[2 * static_cast<std::size_t>(k - 1)] =
        static_cast<std::int32_t>(CLASS_CATEGORIES(3, k));
  for (std::int64_t k = 1; k <= c.abnormal; ++k)
    CASE_CAT[2 * static_cast<std::size_t>(k - 1) + 1] =
        static_cast<std::int32_t>(CLASS_CATEGORIES(4, k));
}

}  // namespace

void create_ordinal_categories(std::int32_t numTruthRuns, const double* TRUTH_RUNS,
                               std::int32_t numCategories,
                               const double* TST_RES_VAL_CATEGORY_BOUNDARY, std::int32_t* CATO) {
  auto cato = [&](int row, std::int32_t c) -> std::int32_t& {
    return CATO[2 * static_cast<std::size_t>(c - 1) + static_cast<std::size_t>(row - 1)];
  };
  auto run = [&](int row, std::int32_t k) {
    return TRUTH_RUNS[3 * static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(row - 1)];
  };
  for (std::int64_t c = 1; c <= numCategories; ++c) {
    cato(1, c) = 0;
    cato(2, c) = 0;
  }
  if (numCategories < 1) return;

  // Runs 1..uncounted fall into category 1.
  std::int32_t uncounted = numTruthRuns;
  if (numCategories > 1) {
    uncounted = 0;
    std::int32_t c = numCategories;
    for (std::int32_t k = numTruthRuns; k >= 1; --k) {
      if (TST_RES_VAL_CATEGORY_BOUNDARY[c - 2] > run(1, k)) --c;
      if (c == 1) {
        uncounted = k;
        break;
      }
      cato(1, c) += static_cast<std::int32_t>(run(2, k));
      cato(2, c) += static_cast<std::int32_t>(run(3, k));
    }
  }
  double normal = 0.0, abnormal = 0.0;
  for (std::int64_t k = 1; k <= uncounted; ++k) {
    normal += run(2, k);
    abnormal += run(3, k);
  }
  cato(1, 1) = static_cast<std::int32_t>(normal);
  cato(2, 1) = static_cast<std::int32_t>(abnormal);
}

void run_engine(EnginePath path, std::int32_t POSITIVEISLARGE, std::int32_t numNormal,
                std::int32_t numAbnormal, std::int32_t idebug, std::int32_t* CATO,
                const double* INPUT_DATA, std::int32_t& numCategories,
                std::int32_t maxCategories, std::int32_t* CASE_CAT) {
  const bool positive = POSITIVEISLARGE != 0;
  const bool reporting = idebug == 1;
  const Classes c = classes_of(numNormal, numAbnormal);
  const bool literal = path == EnginePath::literal || holds_nan(INPUT_DATA, c);

  if (reporting) {
    report::open();
    report::write_case_counts(c.numPooledCases, c.abnormal, c.normal);
    report::write_direction(positive);
  }

  // Distinct values, by the literal road or the fast one.
  WorkArray<double> UNIQUE_VALUES(3, literal ? c.numPooledCases : 0);
  std::unique_ptr<DistinctValues> distinct;
  std::int32_t numUnique = 0;
  const double* U = nullptr;
  if (c.numPooledCases > 0 && literal) {
    WorkArray<double> SORTED_CASES(2, c.numPooledCases);
    for (std::int64_t k = 1; k <= c.normal; ++k) {
      SORTED_CASES(1, k) = internal_value(INPUT_DATA, 1, k, positive);
      SORTED_CASES(2, k) = -1.0;
    }
    for (std::int64_t k = 1; k <= c.abnormal; ++k) {
      SORTED_CASES(1, c.normal + k) = internal_value(INPUT_DATA, 2, k, positive);
      SORTED_CASES(2, c.normal + k) = 1.0;
    }
    sort(c.numPooledCases, SORTED_CASES.data());
    collapse_identical_values(UNIQUE_VALUES.data(), numUnique, SORTED_CASES.data(), c.numPooledCases);
    U = UNIQUE_VALUES.data();
  } else if (c.numPooledCases > 0) {
    distinct.reset(new DistinctValues(INPUT_DATA, c.normal, c.abnormal, positive));
    numUnique = distinct->numUnique();
    U = distinct->unique_values();
  }

  // Truth runs; the fast road sizes them by the distinct values.
  Runs runs(literal ? c.numPooledCases : numUnique);
  if (numUnique > 0)
    create_truth_runs(runs.numTruthRuns, runs.RUN_SELECTION.data(), runs.TRUTH_RUNS.data(),
                      c.normal, c.abnormal, numUnique, U, runs.RUN_ROC_POINTS.data());
  const std::int32_t T = runs.numTruthRuns;
  if (reporting)
    report::write_truth_runs(T, runs.TRUTH_RUNS.data(), runs.RUN_ROC_POINTS.data());

  // Selection flags and the choice between every run and the selection.
  for (std::size_t k = 1; k <= runs.RUN_SELECTION.cols(); ++k) runs.RUN_SELECTION(2, k) = -1.0;
  std::int32_t categories;
  if (T > maxCategories) {
    categories = maxCategories;
    numCategories = categories;
    if (reporting) report::write_mirvex5_announcement(maxCategories);
    find_mirvex5_points(T, categories, idebug, runs.RUN_SELECTION.data());
  } else {
    categories = T;
    numCategories = categories;
    if (reporting) report::write_all_runs_used(T);
    for (std::int64_t k = 2; k <= T; ++k) runs.RUN_SELECTION(2, k) = 1.0;
  }

  // Boundaries: the cut-offs of the flagged runs, in ascending run order.
  const std::int64_t numBoundaries = std::max<std::int64_t>(std::int64_t{categories} - 1, 0);
  WorkArray<double> TST_RES_VAL_CATEGORY_BOUNDARY(1, numBoundaries);
  std::int64_t j = 0;
  for (std::int64_t k = 1; k <= T; ++k)
    if (runs.RUN_SELECTION(2, k) > 0.0 && j < numBoundaries)
      TST_RES_VAL_CATEGORY_BOUNDARY(static_cast<std::size_t>(++j)) = runs.TRUTH_RUNS(1, k);
  if (reporting) report::write_category_count(categories, T);

  create_ordinal_categories(T, runs.TRUTH_RUNS.data(), categories,
                            TST_RES_VAL_CATEGORY_BOUNDARY.data(), CATO);
  std::vector<std::int32_t> category_of_run;
  if (!literal && CASE_CAT != nullptr)
    category_of_run = run_categories(runs, categories, TST_RES_VAL_CATEGORY_BOUNDARY);

  if (!positive)
    for (std::size_t b = 1; b <= TST_RES_VAL_CATEGORY_BOUNDARY.size(); ++b)
      TST_RES_VAL_CATEGORY_BOUNDARY(b) = -TST_RES_VAL_CATEGORY_BOUNDARY(b);
  if (reporting)
    report::write_boundaries(categories, TST_RES_VAL_CATEGORY_BOUNDARY.data(), CATO);

  if (CASE_CAT != nullptr) {
    if (literal) {
      assign_by_rank(INPUT_DATA, c, positive, categories, CATO, CASE_CAT);
    } else if (distinct) {
      distinct->assign(category_of_run, CASE_CAT);
    }
  }

  report::close();
}

void catgrz(const std::int32_t& POSITIVEISLARGE, const std::int32_t& numNormal,
            const std::int32_t& numAbnormal, const std::int32_t& idebug, std::int32_t* CATO,
            const double* INPUT_DATA, std::int32_t& numCategories,
            const std::int32_t& maxCategories, std::int32_t* CASE_CAT) {
  run_engine(EnginePath::automatic, POSITIVEISLARGE, numNormal, numAbnormal, idebug, CATO,
             INPUT_DATA, numCategories, maxCategories, CASE_CAT);
}

}  // namespace categorization
