// The standard normal distribution function: Cody's rational Chebyshev
// approximation (ACM TOMS Algorithm 715) inside |x| <= 38, the one-term
// asymptotic tail beyond.
#include "numerics/statistic_functions.h"

#include <cmath>
#include <utility>

#include "numerics/exponential.h"
#include "numerics/tail_limit.h"

namespace statistic_functions {
namespace {

constexpr double kRange1 = 0.66291;
constexpr double kRange2 = 5.656854248;  // not sqrt(32) = 5.656854249492381
// One unit in the last place below the double nearest to 1/sqrt(2*pi).
constexpr double kSqrpi = 0.39894228040143265;
// The double square root of the double nearest to 2*pi, one unit in the last
// place below the double nearest to sqrt(2*pi).
constexpr double kTailDivisor = 2.5066282746310002;

constexpr double a[5] = {2.2352520354606837, 161.02823106855587,
                         1067.6894854603709, 18154.98125334356,
                         0.06568233791820745};
constexpr double b[4] = {47.20258190468824, 976.0985517377767,
                         10260.932208618979, 45507.789335026726};
constexpr double c[9] = {0.39894151208813466, 8.883149794388375,
                         93.50665613217785,   597.2702763948002,
                         2494.5375852903726,  6848.190450536283,
                         11602.65143764735,   9842.714838383978,
                         1.0765576773720192e-8};
constexpr double d[8] = {22.266688044328117, 235.387901782625,
                         1519.3775994075547, 6485.558298266761,
                         18615.571640885097, 34900.95272114598,
                         38912.00328609327,  19685.42967685999};
constexpr double p[6] = {0.215898534057957,     0.12740116116024736,
                         0.022235277870649807,  0.0014216191932278934,
                         2.9112874951168793e-5, 0.023073441764940174};
constexpr double q[5] = {1.284260096144911, 0.4682382124808651,
                         0.06598813786892856, 0.0037823963320275824,
                         7.297515550839662e-5};

// Multiplies result by exp(-u*u/2) without the rounding error of u*u:
// s = trunc(u*1.6)*0.625 has few significant bits, so s*s is exact and
// exp(-u^2/2) = exp(-s^2/2) * exp(-(u-s)(u+s)/2).
double split_exp_factor(double u, double result) {
  const double s = std::trunc(u * 1.6) * 0.625;
  const double del = (u - s) * (u + s);
  return (exponential(-(s * s * 0.5)) * exponential(-(del * 0.5))) * result;
}

// b^n for a whole n by binary powering; exact for b = 2 over the range that
// spmpar uses.
double integer_power(double base, int n) {
  double factor = n < 0 ? 1.0 / base : base;
  unsigned int k = n < 0 ? static_cast<unsigned int>(-n) : static_cast<unsigned int>(n);
  double result = 1.0;
  while (k != 0) {
    if (k & 1U) result *= factor;
    factor *= factor;
    k >>= 1;
  }
  return result;
}

constexpr std::int32_t kMachineIntegers[10] = {
    2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024};

}  // namespace

void phi_and_complement(double x, double& p, double& q) {
  switch (tail_of(x)) {
    case Tail::within:
      cumnor(x, p, q);
      return;
    case Tail::above:
      q = exp_asympthotic_term_for_phi(x);
      p = 1.0 - q;
      return;
    case Tail::below:
    case Tail::nan:
      break;
  }
  p = exp_asympthotic_term_for_phi(x);
  q = 1.0 - p;
}

double phi(double x) {
  double p;
  double q;
  phi_and_complement(x, p, q);
  return p;
}

double exp_asympthotic_term_for_phi(double x) {
  const double y = std::fabs(x);
  return exponential(-(y * y * 0.5)) / (y * kTailDivisor);
}

void cumnor(double arg, double& result, double& ccum) {
  const double eps = spmpar(1) * 0.5;
  const double min = spmpar(2);
  const double x = arg;
  const double y = std::fabs(x);

  if (y <= kRange1) {
    const double xsq = y > eps ? x * x : 0.0;
    double xnum = a[4] * xsq;
    double xden = xsq;
    for (int i = 0; i < 3; ++i) {
      xnum = (xnum + a[i]) * xsq;
      xden = (xden + b[i]) * xsq;
    }
    const double temp = x * (xnum + a[3]) / (xden + b[3]);
    result = 0.5 + temp;
    ccum = 0.5 - temp;
  } else if (y <= kRange2) {
    double xnum = c[8] * y;
    double xden = y;
    for (int i = 0; i < 7; ++i) {
      xnum = (xnum + c[i]) * y;
      xden = (xden + d[i]) * y;
    }
    result = (xnum + c[7]) / (xden + d[7]);
    result = split_exp_factor(y, result);
    ccum = 1.0 - result;
    if (x > 0.0) std::swap(result, ccum);
  } else if (y > kTailLimit) {
    // The lower tail lies far below the smallest normal double here and is
    // 0 after the cut below; the splitting step is not evaluated, since for
    // huge or infinite arguments it would turn into NaN.
    result = 0.0;
    ccum = 1.0;
    if (x > 0.0) std::swap(result, ccum);
    return;
  } else {
    const double xsq = 1.0 / (x * x);
    double xnum = p[5] * xsq;
    double xden = xsq;
    for (int i = 0; i < 4; ++i) {
      xnum = (xnum + p[i]) * xsq;
      xden = (xden + q[i]) * xsq;
    }
    result = xsq * (xnum + p[4]) / (xden + q[4]);
    result = (kSqrpi - result) / y;
    result = split_exp_factor(x, result);
    ccum = 1.0 - result;
    if (x > 0.0) std::swap(result, ccum);
  }
  if (result < min) result = 0.0;
  if (ccum < min) ccum = 0.0;
}

double spmpar(std::int32_t i) {
  const double b = static_cast<double>(ipmpar(4));
  if (i <= 1) {
    const int t = ipmpar(8);
    return integer_power(b, 1 - t);
  }
  if (i == 2) {
    const int emin = ipmpar(9);
    const double binv = 1.0 / b;
    const double w = integer_power(b, emin + 2);
    return w * binv * binv * binv;
  }
  const int t = ipmpar(8);
  const int emax = ipmpar(10);
  const double aux = integer_power(b, t - 1);
  const double z = ((aux - 1.0) * b + (b - 1.0)) / (aux * b);
  const double w = integer_power(b, emax - 2);
  return ((w * z) * b) * b;
}

std::int32_t ipmpar(std::int32_t i) {
  if (i < 1 || i > 10) return 0;
  return kMachineIntegers[i - 1];
}

}  // namespace statistic_functions
