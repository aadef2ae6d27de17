// The tail limit of the normal distribution function, shared by the routines
// that go to cumnor inside it and to the asymptotic tail (or a fixed pair)
// beyond it, and Phi with its complement on either side of it.
#ifndef CATEGORIZER_NUMERICS_TAIL_LIMIT_H
#define CATEGORIZER_NUMERICS_TAIL_LIMIT_H

namespace statistic_functions {

// Beyond 38 in magnitude the lower tail of Phi lies far below the smallest
// normal double.
constexpr double kTailLimit = 38.0;

// Where x lies against the tail limit. A NaN is on neither side and within
// no limit, so that each routine sends it where it always went.
enum class Tail { within, above, below, nan };

constexpr Tail tail_of(double x) {
  if (x > kTailLimit) return Tail::above;
  if (x < -kTailLimit) return Tail::below;
  if (x == x) return Tail::within;
  return Tail::nan;
}

// True when x lies beyond the limit on either side (never for a NaN).
constexpr bool beyond_tail_limit(double x) {
  const Tail tail = tail_of(x);
  return tail == Tail::above || tail == Tail::below;
}

// p = Phi(x) and q = 1 - Phi(x): cumnor within the limit; beyond it the tail
// term e(x) on its side and 1 - e(x) on the other (q = e(x) above 38, p = e(x)
// below -38 and for a NaN). phi gives p and one_minus_phi q.
void phi_and_complement(double x, double& p, double& q);

}  // namespace statistic_functions

#endif
