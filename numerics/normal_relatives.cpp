// Relatives of the normal distribution function: the density, normal
// deviates, tails and differences, and Abramowitz and Stegun's short
// approximation.
#include <cmath>
#include <cstdint>
#include <limits>

#include "numerics/data_types.h"
#include "numerics/exponential.h"
#include "numerics/gen_numerics.h"
#include "numerics/statistic_functions.h"
#include "numerics/tail_limit.h"

namespace statistic_functions {
namespace {

constexpr double kDensityFactor = 0.3989422804014327;  // nearest to 1/sqrt(2 pi)
constexpr double kLargestDouble = std::numeric_limits<double>::max();
constexpr double kDeviateAtOne = 9.9999e37;
constexpr double kFloor = 4.450147717014403e-308;  // 2^-1021
constexpr double kBelowOne = 0.9999999999999999;  // 1 - 2^-53

// ln(1/(q*q)) for 0 < q <= 0.5, with q*q and its reciprocal taken over a
// wider exponent range than a double has. Below 2^-511, where q*q is no
// longer a normal double, q is scaled by 2^600 (exactly) and 1200 ln 2 added
// back, so that the square keeps its 53 significant bits.
double log_reciprocal_square(double q) {
  constexpr double kSmallest = 1.4916681462400413e-154;  // 2^-511
  if (q >= kSmallest) return std::log(1.0 / (q * q));
  constexpr double kScale = 4.149515568880993e180;        // 2^600
  constexpr double kLogScaleSquared = 831.7766166719343;  // 1200 ln 2
  const double scaled = q * kScale;
  return std::log(1.0 / (scaled * scaled)) + kLogScaleSquared;
}

}  // namespace

double g(double x) { return exponential(-(x * x * 0.5)) * kDensityFactor; }

double zdev(double p) {
  constexpr double c0 = 2.515517;
  constexpr double c1 = 0.802853;
  constexpr double c2 = 0.010328;
  constexpr double d1 = 1.432788;
  constexpr double d2 = 0.189269;
  constexpr double d3 = 0.001308;
  if (p > 0.0 && p < 1.0) {
    const double q = p <= 0.5 ? p : 1.0 - p;
    const double r = log_reciprocal_square(q);
    const double t = std::sqrt(r);
    const double z = t - ((c0 + c1 * t) + c2 * r) / (((1.0 + d1 * t) + d2 * r) + d3 * t * r);
    return p <= 0.5 ? -z : z;
  }
  if (data_types::eqdouble(p, 1.0)) return kDeviateAtOne;
  if (data_types::eqdouble(p, 0.0)) return -kDeviateAtOne;
  return kLargestDouble;
}

void compute_zdev_plus(double p, double& z, std::int32_t& ierr) {
  constexpr double kFirstStep = 0.001;
  constexpr double kStep = 0.005;
  constexpr double kTolerance = 1.000000013351432e-10;
  if (!(p >= 0.0 && p <= 1.0)) {
    z = zdev(p);
    ierr = 1;
    return;
  }
  const double z0 = zdev(p);
  const double f0 = phi(z0);
  if (f0 == p) {
    z = z0;
    ierr = 0;
    return;
  }
  // Phi reaches 1 from about 8.3 up and 0 from -38.5 down, so for p in
  // (0, 1) both searches end.
  double lo;
  double hi;
  if (f0 < p) {
    lo = z0;
    hi = z0 + kFirstStep;
    while (phi(hi) <= p) hi = hi + kStep;
  } else {
    hi = z0;
    lo = z0 - kFirstStep;
    while (phi(lo) >= p) lo = lo - kStep;
  }
  gen_numerics::zbren(p, scalar_phi, lo, hi, kTolerance, z, ierr);
}

double scalar_phi(double x) { return phi(x); }

double one_minus_phi(double x) {
  double p;
  double q;
  phi_and_complement(x, p, q);
  return q;
}

void norm_dist(double x, double& p, double& q) {
  switch (tail_of(x)) {
    case Tail::above:
      p = 1.0;
      q = 0.0;
      return;
    case Tail::below:
      p = 0.0;
      q = 1.0;
      return;
    case Tail::within:
    case Tail::nan:
      break;
  }
  cumnor(x, p, q);
}

double phi1_minus_phi2(double x1, double x2) {
  const bool tail1 = beyond_tail_limit(x1);
  const bool tail2 = beyond_tail_limit(x2);
  double d;
  if (!(tail1 && tail2)) {
    d = phi(x1) - phi(x2);
  } else {
    // Both beyond the tail limit: from the tail terms, so that two upper
    // tails are not lost in differences of values next to 1.
    const double e1 = exp_asympthotic_term_for_phi(x1);
    const double e2 = exp_asympthotic_term_for_phi(x2);
    if (x1 > 0.0 && x2 > 0.0) {
      d = e2 - e1;
    } else if (x1 < 0.0 && x2 < 0.0) {
      d = e1 - e2;
    } else if (x1 < 0.0) {
      d = e2 + (e1 - 1.0);
    } else {
      d = (1.0 - e1) - e2;
    }
  }
  return no_zero_or_one(d);
}

double no_zero_or_one(double v) {
  if (std::isnan(v)) return v;
  if (data_types::eqdouble(v, 1.0)) return kBelowOne;
  if (data_types::eqdouble(v, 0.0)) return kFloor;
  return v;
}

double phi_a_stegun(double x) {
  constexpr double b1 = 0.3193815;
  constexpr double b2 = -0.3565638;
  constexpr double b3 = 1.781478;
  constexpr double b4 = -1.821256;
  constexpr double b5 = 1.330274;
  const double t = 1.0 / (1.0 + 0.2316419 * std::fabs(x));
  const double density = std::fabs(x) < 18.0 ? 0.3989423 * exponential(-(x * x * 0.5)) : 0.0;
  const double s = t * (((b5 * t + b4) * t + b3) * t + b2) + b1;
  const double p = 1.0 - (density * t) * s;
  return x >= 0.0 ? p : 1.0 - p;
}

}  // namespace statistic_functions
