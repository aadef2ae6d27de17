// The plain selection sort whose column order sort() reproduces: for each
// position p, scan the columns from the last down to p, let a column replace
// the running minimum unless it is greater, and exchange column p with the
// one found. O(n^2): a reference for the tests only.
#ifndef CATEGORIZER_TESTS_LITERAL_SORT_H
#define CATEGORIZER_TESTS_LITERAL_SORT_H

#include <cstddef>
#include <utility>

namespace test_support {

inline void literal_sort(int n, double* X) {
  for (int p = 1; p <= n - 1; ++p) {
    int found = n;
    double minimum = X[2 * (n - 1)];
    for (int j = n - 1; j >= p; --j) {
      double v = X[2 * (j - 1)];
      if (!(v > minimum)) {
        minimum = v;
        found = j;
      }
    }
    std::swap(X[2 * (p - 1)], X[2 * (found - 1)]);
    std::swap(X[2 * (p - 1) + 1], X[2 * (found - 1) + 1]);
  }
}

}  // namespace test_support

#endif
