// Slow, independent references for the normal distribution tests: Phi from
// the complementary error function in extended precision, its inverse by
// bisection, and Gauss-Legendre quadrature.
#ifndef CATEGORIZER_TESTS_NUMERICS_REFERENCES_H
#define CATEGORIZER_TESTS_NUMERICS_REFERENCES_H

#include <cmath>
#include <vector>

namespace numerics_test {

inline long double reference_phi(long double x) {
  return 0.5L * std::erfc(-x / std::sqrt(2.0L));
}

// The z with reference_phi(z) = p, for 0 < p < 1, by bisection on [-40, 40].
inline long double reference_quantile(long double p) {
  long double lo = -40.0L;
  long double hi = 40.0L;
  for (int i = 0; i < 200; ++i) {
    const long double mid = (lo + hi) / 2;
    const bool below = p < 0.5L ? reference_phi(mid) < p : reference_phi(-mid) > 1.0L - p;
    (below ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// An n-point Gauss-Legendre rule on [-1, 1]: nodes by Newton's method on
// the Legendre polynomial.
struct GaussRule {
  std::vector<double> nodes;
  std::vector<double> weights;

  explicit GaussRule(int n) {
    const double pi = 3.14159265358979323846;
    for (int i = 1; i <= n; ++i) {
      double x = std::cos(pi * (i - 0.25) / (n + 0.5));
      double derivative = 0.0;
      for (int iteration = 0; iteration < 100; ++iteration) {
        double p0 = 1.0;
        double p1 = x;
        for (int k = 2; k <= n; ++k) {
          const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        derivative = n * (x * p1 - p0) / (x * x - 1.0);
        const double step = p1 / derivative;
        x -= step;
        if (std::fabs(step) < 1e-17) break;
      }
      nodes.push_back(x);
      weights.push_back(2.0 / ((1.0 - x * x) * derivative * derivative));
    }
  }

  // The integral of f over [a, b] cut into `panels` equal pieces.
  template <typename F>
  double integrate(F&& f, double a, double b, int panels) const {
    const double width = (b - a) / panels;
    double total = 0.0;
    for (int j = 0; j < panels; ++j) {
      const double left = a + j * width;
      const double mid = left + width / 2;
      double sum = 0.0;
      for (std::size_t i = 0; i < nodes.size(); ++i) sum += weights[i] * f(mid + width / 2 * nodes[i]);
      total += sum * width / 2;
    }
    return total;
  }
};

}  // namespace numerics_test

#endif
