#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/arctangent.h"
#include "numerics/statistic_functions.h"
#include "tests/numerics/bit_patterns.h"
#include "tests/numerics/references.h"

namespace {

using namespace statistic_functions;
using numerics_test::bits_of;
using numerics_test::GaussRule;
using numerics_test::kInf;
using numerics_test::kMaxDouble;
using numerics_test::kNaN;
using numerics_test::pow2;

const double kPi = 3.14159265358979323846;
const double kNearlyOne = 1.0 - pow2(-52);
const double kNearlyZero = pow2(-52);
const double kUnset = -123.0;

const GaussRule& rule() {
  static const GaussRule r(20);
  return r;
}

double normal_cdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// Owen's T by quadrature of its defining integral, with t = tan(theta):
// T(h, a) = 1/(2 pi) * integral over [0, atan a] of exp(-h^2 / (2 cos^2)).
double reference_owen_t(double h, double a) {
  const double top = std::atan(std::fabs(a));
  const double value = rule().integrate(
      [h](double theta) {
        const double c = std::cos(theta);
        return std::exp(-h * h / (2.0 * c * c));
      },
      0.0, top, 40);
  return (a < 0.0 ? -value : value) / (2.0 * kPi);
}

// P(X <= x, Y <= y) by quadrature of the density of X times the conditional
// probability of Y: the integral over s below x of
// phi(s) * Phi((y - rho s) / sqrt(1 - rho^2)). The conditional probability
// steps from 1 to 0 around s = y / rho over a width sqrt(1 - rho^2) / |rho|;
// a window of 20 widths either side gets panels of half a width.
double reference_bivariate(double x, double y, double rho) {
  const double spread = std::sqrt(1.0 - rho * rho);
  const double lo = -12.0;
  if (x <= lo) return 0.0;
  const auto f = [&](double s) {
    return std::exp(-s * s / 2.0) / std::sqrt(2.0 * kPi) * normal_cdf((y - rho * s) / spread);
  };
  std::vector<double> points = {lo, x};
  double step_width = 1.0;
  if (rho != 0.0) {
    step_width = spread / std::fabs(rho);
    for (double edge : {y / rho - 20.0 * step_width, y / rho + 20.0 * step_width}) {
      if (edge > lo && edge < x) points.push_back(edge);
    }
    std::sort(points.begin(), points.end());
  }
  double total = 0.0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const double a = points[i];
    const double b = points[i + 1];
    const double mid = (a + b) / 2.0;
    const bool in_window = rho != 0.0 && std::fabs(mid - y / rho) < 20.0 * step_width;
    const double width = in_window ? std::fmin(0.125, 0.5 * step_width) : 0.125;
    const int panels = std::max(1, static_cast<int>(std::ceil((b - a) / width)));
    total += rule().integrate(f, a, b, panels);
  }
  return total;
}

struct Result {
  double p;
  std::int32_t ier;
};

Result bivariate(double x, double y, double rho) {
  Result r{kUnset, -1};
  dmdbnor(x, y, rho, r.p, r.ier);
  return r;
}

Result clamped(double x, double y, double rho) {
  Result r{kUnset, -1};
  bivar_normal_distrib(x, y, rho, r.p, r.ier);
  return r;
}

struct OwenT {
  double t;
  std::int32_t iter;
};

OwenT owen_t(double h, double a, double eps = 0.0) {
  OwenT r{kUnset, -1};
  dmdtnf(h, a, eps, r.t, r.iter);
  return r;
}

TEST(Dmdbnor, CorrelationAtTheLimit) {
  for (double rho : {0.99999999999, -0.99999999999, 1.0, -1.0, 2.0, kInf, kNaN}) {
    const Result r = bivariate(0.3, 0.2, rho);
    EXPECT_EQ(r.ier, 129) << rho;
    EXPECT_EQ(r.p, kUnset) << rho;
  }
  // Just below the limit the formula runs.
  EXPECT_EQ(bivariate(0.3, 0.2, 0.9999999999).ier, 0);
}

TEST(BivarNormalDistrib, ClampsTheCorrelation) {
  // rho = 1: Y = X in the limit, P = Phi(min(x, y)).
  Result r = clamped(0.3, 0.2, 1.0);
  EXPECT_EQ(r.ier, 0);
  EXPECT_NEAR(r.p, normal_cdf(0.2), 1e-7);
  r = clamped(0.3, 0.2, 7.0);
  EXPECT_EQ(r.ier, 0);
  EXPECT_NEAR(r.p, normal_cdf(0.2), 1e-7);
  // rho = -1: Y = -X, P = Phi(x) - Phi(-y); the method's error grows to
  // about 1.4e-7 as rho nears -1.
  r = clamped(0.3, 0.2, -1.0);
  EXPECT_EQ(r.ier, 0);
  EXPECT_NEAR(r.p, normal_cdf(0.3) - normal_cdf(-0.2), 1.5e-7);
  // Inside the clamp rho is passed on as it is; -0 as +0.
  EXPECT_EQ(bits_of(clamped(0.3, 0.2, 0.4).p), bits_of(bivariate(0.3, 0.2, 0.4).p));
  EXPECT_EQ(bits_of(clamped(-1.0, 0.5, -0.0).p), bits_of(bivariate(-1.0, 0.5, 0.0).p));
  // A NaN correlation folds into ier = 1, p untouched.
  r = clamped(0.3, 0.2, kNaN);
  EXPECT_EQ(r.ier, 1);
  EXPECT_EQ(r.p, kUnset);
}

TEST(Dmdbnor, ExtremeArguments) {
  struct Case {
    double x, y;
    double p;
    const char* what;
  };
  const Case cases[] = {
      {7.0, 7.0, kNearlyOne, "both beyond 6.5: 1 - 2^-52, not 1"},
      {kInf, kInf, kNearlyOne, "both infinite"},
      {kNaN, kNaN, kNearlyOne, "NaN counts as beyond 6.5"},
      {7.0, 6.5, 1.0, "Phi(6.5), snapped to 1"},
      {6.5, 6.5, 1.0, "the full formula, snapped to 1"},
      {7.0, -7.0, 0.0, "Phi(-7), snapped to 0"},
      {-7.0, 0.0, kNearlyZero, "one below -6.5: 2^-52, not 0"},
      {0.0, -kInf, kNearlyZero, "negative infinity"},
      {-6.5000000001, 6.0, kNearlyZero, "just below -6.5"},
  };
  for (const auto& c : cases) {
    const Result r = bivariate(c.x, c.y, 0.3);
    EXPECT_EQ(r.ier, 0) << c.what;
    EXPECT_EQ(bits_of(r.p), bits_of(c.p)) << c.what << ": " << r.p;
  }
  // One argument beyond 6.5: the other's Phi.
  EXPECT_EQ(bits_of(bivariate(7.0, 0.4, 0.3).p), bits_of(phi(0.4)));
  EXPECT_EQ(bits_of(bivariate(0.4, kInf, -0.3).p), bits_of(phi(0.4)));
  EXPECT_EQ(bits_of(bivariate(kNaN, -1.0, 0.0).p), bits_of(phi(-1.0)));
}

// x = y = 0: P = 1/4 + arcsin(rho)/(2 pi). The method's error there grows
// to about 1.3e-7 as rho nears -1.
TEST(Dmdbnor, ZeroArguments) {
  EXPECT_NEAR(bivariate(0.0, 0.0, 0.5).p, 1.0 / 3.0, 1e-7);
  EXPECT_NEAR(bivariate(0.0, 0.0, 0.0).p, 0.25, 1e-7);
  for (double rho = -0.99; rho <= 0.995; rho += 0.01) {
    const double bound = rho < -0.6 ? 1.5e-7 : 1e-7;
    const Result r = bivariate(0.0, 0.0, rho);
    EXPECT_EQ(r.ier, 0);
    EXPECT_NEAR(r.p, 0.25 + std::asin(rho) / (2.0 * kPi), bound) << rho;
  }
}

TEST(Dmdbnor, QuadrantCorrections) {
  struct Case {
    double x, y, rho;
    double p;
    const char* what;
  };
  const double tiny = 1e-154;
  const Case cases[] = {
      {-1.0, 0.0, 0.0, normal_cdf(-1.0) / 2.0, "x < 0, y = 0: corrected"},
      {1.0, 0.0, 0.0, normal_cdf(1.0) / 2.0, "x > 0, y = 0: no correction"},
      {0.0, -1.0, 0.0, normal_cdf(-1.0) / 2.0, "x = 0, y < 0: corrected"},
      {0.0, 1.0, 0.0, normal_cdf(1.0) / 2.0, "x = 0, y > 0"},
      {-2.0, 1.5, 0.0, normal_cdf(-2.0) * normal_cdf(1.5), "xy < 0: corrected"},
      {-2.0, -1.5, 0.0, normal_cdf(-2.0) * normal_cdf(-1.5), "both negative"},
      {-tiny, -tiny, 0.0, 0.25, "xy positive but equal to 0: as for x = y = 0"},
      {tiny, tiny, 0.0, 0.25, "tiny positives"},
      {tiny, -tiny, 0.0, 0.25, "tiny, opposite signs"},
      {0.0, -1e-320, 0.0, 0.25, "both count as 0, their sum is negative"},
      {-1e-320, 0.0, 0.5, 1.0 / 3.0, "both count as 0, with correlation"},
      {1e-300, -1e-10, 0.0, 0.25, "xy counts as 0, the other coordinate dominates the sum"},
      {-1e-10, 1e-300, 0.0, 0.25, "the same, mirrored"},
      {1e-300, -1e-10, 0.5, 1.0 / 3.0, "the same, with correlation"},
      {-1.0, 0.0, 0.6, reference_bivariate(-1.0, 0.0, 0.6), "y = 0 with correlation"},
      {0.0, -1.0, -0.6, reference_bivariate(0.0, -1.0, -0.6), "x = 0 with negative correlation"},
  };
  for (const auto& c : cases) {
    const Result r = bivariate(c.x, c.y, c.rho);
    EXPECT_EQ(r.ier, 0) << c.what;
    EXPECT_NEAR(r.p, c.p, 1e-7) << c.what;
  }
}

TEST(Dmdbnor, SnapsResultsNearZeroAndOne) {
  // Phi(-5.3)/2 = 2.9e-8 lies within 1.193e-7 of 0; Phi(-5)/2 = 1.43e-7 not.
  EXPECT_EQ(bivariate(-5.3, 0.0, 0.0).p, 0.0);
  EXPECT_NEAR(bivariate(-5.0, 0.0, 0.0).p, normal_cdf(-5.0) / 2.0, 1e-9);
  EXPECT_GT(bivariate(-5.0, 0.0, 0.0).p, 1.193e-7);
  EXPECT_EQ(bivariate(5.4, 6.0, 0.2).p, 1.0);
  EXPECT_LT(bivariate(5.0, 6.0, 0.0).p, 1.0);
}

TEST(Dmdtnf, ShortForms) {
  // a = 0 (or equal to 0): t = 0 at once.
  for (double a : {0.0, -0.0, 1e-310, -pow2(-1021)}) {
    const OwenT r = owen_t(1.5, a);
    EXPECT_EQ(bits_of(r.t), bits_of(0.0)) << a;
    EXPECT_EQ(r.iter, 0) << a;
  }
  // h = 0: arctan(|a|)/(2 pi) with the sign of a, in the first pass.
  for (double a : {0.5, 1.0, 3.0, 1e6, -2.0}) {
    const OwenT r = owen_t(0.0, a);
    EXPECT_EQ(r.iter, 0) << a;
    const double expected = arctangent(std::fabs(a)) * 0.1591549;
    EXPECT_EQ(bits_of(r.t), bits_of(a < 0.0 ? -expected : expected)) << a;
    // 0.1591549 stands 2.7e-8 (relatively) below 1/(2 pi).
    EXPECT_NEAR(r.t, std::atan(a) / (2.0 * kPi), 7e-8) << a;
  }
  // |h a| > 4: the asymptotic form.
  {
    const OwenT r = owen_t(2.0, 3.0);
    EXPECT_EQ(r.iter, 0);
    const double expected =
        (arctangent(3.0) + arctangent(1.0 / 3.0)) * 0.1591549 - 0.5 * (phi(2.0) - 0.5);
    EXPECT_EQ(bits_of(r.t), bits_of(expected));
    EXPECT_NEAR(r.t, reference_owen_t(2.0, 3.0), 1e-6);
  }
  // h^2/2 > 174.673 inside the series range: t = 0.
  for (double h : {18.7, 19.0, -20.0}) {
    const OwenT r = owen_t(h, 0.2);
    EXPECT_EQ(bits_of(r.t), bits_of(0.0)) << h;
    EXPECT_EQ(r.iter, 0) << h;
  }
}

TEST(Dmdtnf, OddInAAndEvenInH) {
  for (double h : {0.0, 0.3, 1.7, 4.0, 9.0}) {
    for (double a : {0.01, 0.4, 1.0, 2.5, 30.0}) {
      const OwenT plus = owen_t(h, a);
      EXPECT_EQ(bits_of(owen_t(h, -a).t), bits_of(-plus.t)) << h << " " << a;
      EXPECT_EQ(bits_of(owen_t(-h, a).t), bits_of(plus.t)) << h << " " << a;
    }
  }
}

// A tolerance that is not a positive number takes the default.
TEST(Dmdtnf, UnusableToleranceTakesTheDefault) {
  const OwenT standard = owen_t(1.3, 0.7);
  for (double eps : {-1e-3, kNaN, kInf, -kInf, 1e-320}) {
    const OwenT r = owen_t(1.3, 0.7, eps);
    EXPECT_EQ(bits_of(r.t), bits_of(standard.t)) << eps;
    EXPECT_EQ(r.iter, standard.iter) << eps;
  }
  // A finer tolerance than the default is honoured: the series then matches
  // the integral up to the seven-digit scale.
  const double scaled_reference = reference_owen_t(1.3, 0.7) * (2.0 * kPi) * 0.1591549;
  EXPECT_NEAR(owen_t(1.3, 0.7, 1e-12).t, scaled_reference, 1e-13);
  EXPECT_GT(std::fabs(standard.t - scaled_reference), 1e-13);
}

// Owen's T against quadrature of its integral, over the series and the
// asymptotic ranges. Worst errors: about 8.4e-8 in the series range, 3.4e-7
// just beyond |h a| = 4, where the asymptotic form takes over.
TEST(Dmdtnf, AgreesWithQuadrature) {
  double worst = 0.0;
  for (double h = -8.0; h <= 8.0; h += 0.25) {
    for (double la = -3.0; la <= 3.0; la += 0.1) {
      for (double sign : {1.0, -1.0}) {
        const double a = sign * std::pow(10.0, la);
        const OwenT r = owen_t(h, a);
        ASSERT_LE(r.iter, 100) << h << " " << a;
        const double error = std::fabs(r.t - reference_owen_t(h, a));
        ASSERT_LT(error, 5e-7) << h << " " << a;
        worst = std::fmax(worst, error);
      }
    }
  }
  for (double h = 0.05; h <= 8.0; h += 0.05) {
    for (double ha = 4.0001; ha <= 12.0; ha *= 1.05) {
      const double error = std::fabs(owen_t(h, ha / h).t - reference_owen_t(h, ha / h));
      ASSERT_LT(error, 5e-7) << h << " " << ha / h;
      worst = std::fmax(worst, error);
    }
  }
  RecordProperty("worst_absolute_error", testing::PrintToString(worst));
}

// The bivariate distribution against quadrature on a grid of x, y in
// [-6, 6] and rho in (-1, 1). The method's worst error is about 3.1e-7
// (two T values near |h a| = 4); a wrong sign, quadrant or term would show
// as 1e-3 or more.
TEST(Dmdbnor, AgreesWithQuadrature) {
  const double rhos[] = {-0.999, -0.99, -0.9, -0.7, -0.45, -0.2, 0.0,
                         0.2,    0.45,  0.7,  0.9,  0.99,  0.999};
  double worst = 0.0;
  for (double x = -6.0; x <= 6.0; x += 0.5) {
    for (double y = -6.0; y <= 6.0; y += 0.5) {
      for (double rho : rhos) {
        const Result r = bivariate(x, y, rho);
        ASSERT_EQ(r.ier, 0);
        const double error = std::fabs(r.p - reference_bivariate(x, y, rho));
        ASSERT_LT(error, 7e-7) << x << " " << y << " " << rho;
        worst = std::fmax(worst, error);
      }
    }
  }
  RecordProperty("worst_absolute_error", testing::PrintToString(worst));
}

// Inputs that once could hang the series: a huge |a| with an h so small
// that h^2/2 underflows. Every combination of extreme magnitudes returns.
TEST(Dmdtnf, ReturnsForExtremeMagnitudes) {
  const double magnitudes[] = {0.0,     1e-320, 1e-300, 1e-200, 1e-154, 1e-20,  0.5,
                               3.0,     18.7,   1e10,   1e300,  pow2(512), pow2(600),
                               kMaxDouble, kInf, kNaN};
  for (double h : magnitudes) {
    for (double a : magnitudes) {
      for (double sh : {1.0, -1.0}) {
        for (double sa : {1.0, -1.0}) {
          const OwenT r = owen_t(sh * h, sa * a);
          ASSERT_TRUE(r.iter >= 0 && r.iter <= 100) << h << " " << a;
          if (!std::isnan(h) && !std::isnan(a)) {
            ASSERT_TRUE(std::isfinite(r.t)) << h << " " << a;
            ASSERT_LE(std::fabs(r.t), 0.25) << h << " " << a;
          }
        }
      }
    }
  }
  // T(1e-200, 2^600) is T(0, infinity) = 1/4 to within the seven-digit scale.
  EXPECT_NEAR(owen_t(1e-200, pow2(600)).t, 0.25, 1e-7);
}

TEST(Dmdbnor, ReturnsForExtremeMagnitudes) {
  const Result r = bivariate(-1e-200, 2.0, 0.0);
  EXPECT_EQ(r.ier, 0);
  EXPECT_NEAR(r.p, 0.5 * normal_cdf(2.0), 1e-7);
  const double values[] = {0.0, 1e-320, 1e-300, 1e-200, 1e-154, 1e-20, 0.5, 3.0, 6.5};
  for (double x : values) {
    for (double y : values) {
      for (double sx : {1.0, -1.0}) {
        for (double sy : {1.0, -1.0}) {
          for (double rho : {0.0, 0.5, -0.9999999999, 0.9999999999}) {
            const Result b = bivariate(sx * x, sy * y, rho);
            ASSERT_EQ(b.ier, 0) << sx * x << " " << sy * y << " " << rho;
            ASSERT_TRUE(b.p >= 0.0 && b.p <= 1.0) << sx * x << " " << sy * y << " " << rho;
            const double ref = reference_bivariate(sx * x, sy * y, rho);
            ASSERT_NEAR(b.p, ref, 7e-7) << sx * x << " " << sy * y << " " << rho;
          }
        }
      }
    }
  }
}

}  // namespace
