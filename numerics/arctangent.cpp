// Argument reduction to |t| < 7/16 around the anchor points 0, 1/2, 1, 3/2
// and infinity (atan x = atan c + atan((x - c)/(1 + c x))), then the Taylor
// series of atan t, whose terms fall below 2^-56 of t within 24 terms there.
// The anchor values are split into a double and its remainder.
#include "numerics/arctangent.h"

#include <cmath>

namespace statistic_functions {
namespace {

constexpr int kTerms = 24;

struct Anchor {
  double hi;
  double lo;
};
constexpr Anchor kAtanHalf = {0.4636476090008061, 2.2698777452961687e-17};
constexpr Anchor kAtanOne = {0.7853981633974483, 3.061616997868383e-17};
constexpr Anchor kAtanThreeHalves = {0.982793723247329, 1.3903311031230998e-17};
constexpr Anchor kHalfPi = {1.5707963267948966, 6.123233995736766e-17};

// t * (s * P(s)) with s = t*t, so that atan t = t + t * (s * P(s)):
// P(s) = -1/3 + s/5 - s^2/7 + ... by Horner's rule.
double series_correction(double t) {
  const double s = t * t;
  double p = 0.0;
  for (int k = kTerms; k >= 1; --k) {
    const double coefficient = (k % 2 == 0 ? 1.0 : -1.0) / (2.0 * k + 1.0);
    p = p * s + coefficient;
  }
  return t * (s * p);
}

}  // namespace

double arctangent(double x) {
  if (std::isnan(x)) return x;
  const double ax = std::fabs(x);
  double result;
  if (ax < 0.4375) {
    if (ax < 7.450580596923828e-09) return x;  // 2^-27: the series adds nothing
    result = ax + series_correction(ax);
  } else {
    Anchor anchor;
    double t;
    if (ax < 0.6875) {
      anchor = kAtanHalf;
      t = (2.0 * ax - 1.0) / (2.0 + ax);
    } else if (ax < 1.1875) {
      anchor = kAtanOne;
      t = (ax - 1.0) / (ax + 1.0);
    } else if (ax < 2.4375) {
      anchor = kAtanThreeHalves;
      t = (ax - 1.5) / (1.0 + 1.5 * ax);
    } else {
      anchor = kHalfPi;
      t = -1.0 / ax;  // -0 at infinity
    }
    result = anchor.hi + (t + (series_correction(t) + anchor.lo));
  }
  return x < 0.0 ? -result : result;
}

}  // namespace statistic_functions
