// The bivariate standard normal distribution by Owen's formula, and Owen's
// T function by his power series or its asymptotic form.
#include <cmath>
#include <cstdint>

#include "numerics/arctangent.h"
#include "numerics/data_types.h"
#include "numerics/exponential.h"
#include "numerics/statistic_functions.h"

namespace statistic_functions {
namespace {

using data_types::eqdouble;
using data_types::nedouble;

constexpr double kRhoClamp = 0.9999999999;
constexpr double kRhoLimit = 0.99999999999;
constexpr double kExtreme = 6.5;
constexpr double kNearlyOne = 0.9999999999999998;     // 1 - 2^-52
constexpr double kNearlyZero = 2.220446049250313e-16;  // 2^-52
constexpr double kQuarter = 0.25;                     // T(0, +-inf)
constexpr double kNudge = 1e-6;
constexpr double kSnap = 1.193e-07;
constexpr int kTries = 31;
constexpr std::int32_t kMostPasses = 100;

constexpr double kDefaultTolerance = 1e-6;
constexpr double kSeriesLimit = 4.0;
constexpr double kExponentCut = 174.673;
constexpr double kInvTwoPi = 0.1591549;  // seven decimals, not 1/(2 pi)
constexpr std::int32_t kNotConverged = 101;
// Far more terms than any tail sum needs: once k exceeds h^2 (at most 350
// in the series range) each term is below half the one before, so a sum
// that has not stopped by then is lost.
constexpr int kMostTailTerms = 10000;

// T(h', |a|) for h' = h, h -+ 1e-6, ... until dmdtnf accepts; false after
// 31 refusals.
bool owen_t_with_retries(double h, double a, double& t) {
  double shifted = h;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    double value;
    std::int32_t iter;
    dmdtnf(shifted, std::fabs(a), 0.0, value, iter);
    if (iter <= kMostPasses) {
      t = a < 0.0 ? -value : value;
      return true;
    }
    shifted = shifted > 0.0 ? shifted - kNudge : shifted + kNudge;
  }
  return false;
}

}  // namespace

void bivar_normal_distrib(double x, double y, double rho, double& p, std::int32_t& ier) {
  double clamped = rho;
  if (!std::isnan(rho)) {
    const double magnitude = std::fabs(rho) < kRhoClamp ? std::fabs(rho) : kRhoClamp;
    clamped = rho < 0.0 ? -magnitude : magnitude;
  }
  dmdbnor(x, y, clamped, p, ier);
  if (ier != 0) ier = 1;
}

void dmdbnor(double x, double y, double rho, double& p, std::int32_t& ier) {
  ier = 0;
  if (!(std::fabs(rho) < kRhoLimit)) {
    ier = 129;
    return;
  }
  double result;
  // Arguments beyond +-6.5 count as infinite; a NaN fails "<= 6.5".
  if (!(x <= kExtreme)) {
    if (!(y <= kExtreme)) {
      p = kNearlyOne;
      return;
    }
    result = phi(y);
  } else if (!(y <= kExtreme)) {
    result = phi(x);
  } else if (x < -kExtreme || y < -kExtreme) {
    p = kNearlyZero;
    return;
  } else {
    const double rr = 1.0 / std::sqrt(1.0 - rho * rho);
    const double xy = x * y;
    double ax = 0.0;
    double ay = 0.0;
    double tx = 0.0;
    double ty = 0.0;
    bool tx_fixed = false;
    bool ty_fixed = false;
    // Owen's formula subtracts 1/2 where xy < 0 and, on an axis, where the
    // other coordinate is negative. A coordinate that counts as 0 takes no
    // part in that sign: testing x + y < 0 instead would subtract the half
    // for a point at the origin whose "zero" coordinate is a tiny negative
    // number, such as (0, -1e-320) or (1e-300, -1e-10), and return 0 for 1/4.
    bool subtract_half;
    if (nedouble(xy, 0.0)) {
      ax = (y / x - rho) * rr;
      ay = (x / y - rho) * rr;
      subtract_half = xy < 0.0;
    } else if (nedouble(x, 0.0)) {
      ty = x > 0.0 ? kQuarter : -kQuarter;
      ty_fixed = true;
      ax = -rho * rr;
      subtract_half = x < 0.0;
    } else if (nedouble(y, 0.0)) {
      tx = y > 0.0 ? kQuarter : -kQuarter;
      tx_fixed = true;
      ay = -rho * rr;
      subtract_half = y < 0.0;
    } else {
      ax = (1.0 - rho) * rr;
      ay = ax;
      subtract_half = false;
    }
    if (!tx_fixed && !owen_t_with_retries(x, ax, tx)) {
      ier = 1000;
      return;
    }
    if (!ty_fixed && !owen_t_with_retries(y, ay, ty)) {
      ier = 1000;
      return;
    }
    result = (phi(y) + phi(x)) * 0.5 - tx - ty;
    if (subtract_half) result = result - 0.5;
    if (!(result >= 0.0)) {
      result = 0.0;
    } else if (result > 1.0) {
      result = 1.0;
    }
  }
  if (result < kSnap) result = 0.0;
  if (1.0 - result < kSnap) result = 1.0;
  p = result;
}

void dmdtnf(double h, double a, double eps, double& t, std::int32_t& iter) {
  const double big_a = std::fabs(a);
  const double big_h = std::fabs(h);
  iter = 0;
  // A tolerance that is not a positive finite number (0, negative, NaN,
  // infinite) takes the default.
  const double e = eqdouble(eps, 0.0) || !(eps > 0.0) || std::isinf(eps) ? kDefaultTolerance : eps;
  t = 0.0;
  if (eqdouble(big_a, 0.0)) return;

  if (!(big_h * big_a <= kSeriesLimit)) {
    t = (arctangent(big_a) + arctangent(1.0 / big_a)) * kInvTwoPi - 0.5 * (phi(big_h) - 0.5);
  } else {
    const double s2 = big_h * 0.5 * big_h;
    if (s2 > kExponentCut) return;
    // Owen's series, two terms a pass. Powers of A are formed only together
    // with s2, as (A*s2)*A = (A h)^2/2 <= 8 and so on: for a huge A with a
    // tiny h, A^2 alone would overflow and meet an underflowed s2 as
    // infinity times 0.
    const double ex = exponential(-s2);
    const double a2s2 = (big_a * s2) * big_a;
    const double k_factor = a2s2 * a2s2;
    double v = big_a * s2;
    double q = (big_a * s2) * s2 / 2.0;
    double w = 1.0;
    double r = 3.0;
    double z = 0.0;
    const double atan_a = arctangent(big_a);
    for (;;) {
      double sum = 0.0;
      double term = q;
      double k = r;
      for (int n = 0;; ++n) {
        sum = sum + term;
        if (sum * e >= term) break;
        if (n == kMostTailTerms || std::isnan(sum)) {
          iter = kNotConverged;
          return;
        }
        term = term * s2 / k;
        k = k + 1.0;
      }
      const double even = (sum + v) / w;
      const double odd = ((sum * big_a) * big_a) / (w + 2.0);
      z = z + even - odd;
      const double big_t = atan_a - z * ex;
      t = big_t;
      const bool converged = big_t * e > odd * ex;
      v = v * k_factor / ((r - 1.0) * r);
      q = q * k_factor / ((r + 1.0) * r);
      w = w + 4.0;
      r = r + 2.0;
      if (converged) {
        t = big_t * kInvTwoPi;
        break;
      }
      iter = iter + 1;
      if (iter > kMostPasses) {
        iter = kNotConverged;
        return;
      }
    }
  }
  if (a < 0.0) t = -t;
}

}  // namespace statistic_functions
