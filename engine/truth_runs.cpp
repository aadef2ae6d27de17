// Distinct values and truth runs of the pooled, sorted cases.
#include "engine/truth_runs.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "numerics/data_types.h"

namespace categorization {
namespace {

// Column-major element (i, j), 1-based, of a matrix with `rows` rows.
inline double& at(double* M, std::size_t rows, std::size_t i, std::size_t j) {
  return M[(j - 1) * rows + (i - 1)];
}
inline double at(const double* M, std::size_t rows, std::size_t i, std::size_t j) {
  return M[(j - 1) * rows + (i - 1)];
}

}  // namespace

double midpoint(double a, double b) {
  // Next to an infinity the midpoint would be that infinity (or a NaN), equal
  // to the cut-off below it; the upper value keeps the cut-offs increasing.
  if ((std::isinf(a) || std::isinf(b)) && !std::isnan(a) && !std::isnan(b)) return a < b ? b : a;
  // From 2^1023 up the sum may leave the double range: halve first. The
  // halves of such a value are exact, and a term too small to halve exactly
  // only decides the direction of the one rounding, which it does unhalved.
  constexpr double kHuge = 0x1p1023;
  if (std::fabs(a) >= kHuge || std::fabs(b) >= kHuge) {
    auto half = [](double x) { return std::fabs(x) < 0x1p-1021 ? x : x * 0.5; };
    return half(a) + half(b);
  }
  return (a + b) * 0.5;
}

void collapse_identical_values(double* U, std::int32_t& numUnique, const double* X,
                               std::int32_t n) {
  for (std::int64_t j = 1; j <= n; ++j) {
    at(U, 3, 1, j) = 0.0;
    at(U, 3, 2, j) = 0.0;
    at(U, 3, 3, j) = 0.0;
  }
  numUnique = 1;
  double reference = at(X, 2, 1, 1);
  at(U, 3, 1, 1) = reference;
  for (std::int64_t i = 1; i <= n; ++i) {
    double value = at(X, 2, 1, i);
    if (data_types::nedouble(value, reference)) {
      ++numUnique;
      at(U, 3, 1, numUnique) = value;
      reference = value;
    }
    if (at(X, 2, 2, i) < 0.0)
      at(U, 3, 2, numUnique) += 1.0;
    else
      at(U, 3, 3, numUnique) += 1.0;
  }
}

void create_truth_runs(std::int32_t& numTruthRuns, double* RUN_SELECTION, double* TRUTH_RUNS,
                       std::int32_t numNormal, std::int32_t numAbnormal, std::int32_t numUnique,
                       const double* U, double* RUN_ROC_POINTS) {
  // An empty class gives an infinite reciprocal and NaN fractions.
  const double rN = 1.0 / static_cast<double>(numNormal);
  const double rA = 1.0 / static_cast<double>(numAbnormal);
  double fpf = 0.0, tpf = 0.0, cN = 0.0, cA = 0.0;
  numTruthRuns = 0;

  auto close_run = [&](double cutoff) {
    std::int32_t j = ++numTruthRuns;
    at(RUN_ROC_POINTS, 2, 1, j) = fpf;
    at(RUN_ROC_POINTS, 2, 2, j) = tpf;
    at(RUN_SELECTION, 2, 1, j) = fpf + tpf;
    at(TRUTH_RUNS, 3, 1, j) = cutoff;
    at(TRUTH_RUNS, 3, 2, j) = cN;
    at(TRUTH_RUNS, 3, 3, j) = cA;
    cN = 0.0;
    cA = 0.0;
  };
  auto add_value = [&](std::int32_t k) {
    fpf = fpf + at(U, 3, 2, k) * rN;
    tpf = tpf + at(U, 3, 3, k) * rA;
    cN = cN + at(U, 3, 2, k);
    cA = cA + at(U, 3, 3, k);
  };

  for (std::int32_t k = numUnique; k >= 2; --k) {
    add_value(k);
    if (is_run_boundary(U, k)) close_run(midpoint(at(U, 3, 1, k - 1), at(U, 3, 1, k)));
  }
  add_value(1);
  close_run(at(U, 3, 1, 1));

  // Runs were numbered from the top; turn them into ascending order.
  for (std::int32_t lo = 1, hi = numTruthRuns; lo < hi; ++lo, --hi) {
    for (std::size_t row = 1; row <= 3; ++row)
      std::swap(at(TRUTH_RUNS, 3, row, lo), at(TRUTH_RUNS, 3, row, hi));
    for (std::size_t row = 1; row <= 2; ++row)
      std::swap(at(RUN_ROC_POINTS, 2, row, lo), at(RUN_ROC_POINTS, 2, row, hi));
    std::swap(at(RUN_SELECTION, 2, 1, lo), at(RUN_SELECTION, 2, 1, hi));
  }
}

}  // namespace categorization
