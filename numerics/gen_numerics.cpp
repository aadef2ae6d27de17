/*
 * Searches along one variable by calling a function the caller supplies, for a minimum or for a
 * crossing of a given level. The points mnbrak leaves in a, b and c are the bracket brent expects,
 * so the two run in that order. Both stop on a non-zero flag after an evaluation, so the caller
 * must zero it first; zbren clears its own. Each loop is bounded and reports exhaustion through
 * the flag.
 */
#include "numerics/gen_numerics.h"

#include <cmath>

#include "numerics/data_types.h"

namespace gen_numerics {
namespace {

constexpr double kGold = 1.618034;       // (1 + sqrt 5)/2 to six decimals
constexpr double kGrowLimit = 100.0;
constexpr double kTiny = 1e-20;
constexpr double kGoldenSection = 0.381966;  // (3 - sqrt 5)/2 to six decimals
constexpr double kBrentFloor = 1e-10;
constexpr double kRootPrecision = 2e-12;
constexpr int kMaxPasses = 100;
// Far more steps than any walk over the doubles needs: steps growing by the
// golden ratio span the whole exponent range in about 3000.
constexpr int kMaxWalkSteps = 10000;

// |m| when s >= 0, -|m| when s < 0.
double sign(double m, double s) { return s < 0.0 ? -std::fabs(m) : std::fabs(m); }

double larger(double a, double b) { return a > b ? a : b; }
double smaller(double a, double b) { return a < b ? a : b; }

// Zero has neither sign, so an end that lies exactly on the root still counts as a bracket.
bool strict_same_sign(double a, double b) {
  return (a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0);
}

}  // namespace

void swap_a_b(double& a, double& fa, double& b, double& fb) {
  const double x = a;
  a = b;
  b = x;
  const double f = fa;
  fa = fb;
  fb = f;
}

void mnbrak(double& a, double& b, double& c, double& fa, double& fb, double& fc,
            const objective& func, std::int32_t& ierr) {
  fa = func(a, ierr);
  if (ierr != 0) return;
  fb = func(b, ierr);
  if (ierr != 0) return;
  // Makes a to b the downhill direction. After a swap the walk may run towards smaller x, so a > b
  // > c is a valid result.
  if (!(fa >= fb)) swap_a_b(a, fa, b, fb);
  c = b + kGold * (b - a);
  fc = func(c, ierr);
  if (ierr != 0) return;

  int steps = 0;
  // Equal values keep the walk going, so a constant function ends in the ierr = 1 exit.
  while (fb >= fc) {
    if (++steps > kMaxWalkSteps || !std::isfinite(a) || !std::isfinite(b) ||
        !std::isfinite(c)) {
      ierr = 1;
      return;
    }
    const double r = (b - a) * (fb - fc);
    const double q = (b - c) * (fb - fa);
    // Vertex of the parabola through the three points; kTiny keeps the divisor off zero when they
    // are collinear. For (x - 5)^2 from a = 0, b = 1, c is 2.618 and u comes out as 5.
    double u = b - ((b - c) * q - (b - a) * r) /
                       (2.0 * sign(larger(std::fabs(q - r), kTiny), q - r));
    const double ulim = b + kGrowLimit * (c - b);
    double fu;
    // The products of differences test the order of the points in either walking direction: u
    // between b and c, then between c and ulim, then at or past ulim.
    if ((b - u) * (u - c) > 0.0) {
      fu = func(u, ierr);
      if (ierr != 0) return;
      if (fu < fc) {
        a = b;
        fa = fb;
        b = u;
        fb = fu;
        return;
      }
      if (fu > fb) {
        c = u;
        fc = fu;
        return;
      }
      u = c + kGold * (c - b);
      fu = func(u, ierr);
      if (ierr != 0) return;
    } else if ((c - u) * (u - ulim) > 0.0) {
      fu = func(u, ierr);
      if (ierr != 0) return;
      if (fu < fc) {
        const double old_c = c;
        b = c;
        c = u;
        // c already holds u here, so the step needs old_c. In the example above it goes from 5 to
        // 8.854, and the shift below leaves the bracket 2.618, 5, 8.854.
        u = u + kGold * (u - old_c);
        fb = fc;
        fc = fu;
        fu = func(u, ierr);
        if (ierr != 0) return;
      }
    } else if ((u - ulim) * (ulim - c) >= 0.0) {
      u = ulim;
      fu = func(u, ierr);
      if (ierr != 0) return;
    } else {
      u = c + kGold * (c - b);
      fu = func(u, ierr);
      if (ierr != 0) return;
    }
    a = b;
    b = c;
    c = u;
    fa = fb;
    fb = fc;
    fc = fu;
  }
  // The walk test fails on a NaN as well: then there is no bracket.
  if (!(fc > fb)) ierr = 1;
}

double brent(double ax, double bx, double cx, const objective& f, double tol,
             double& xmin, std::int32_t& ierr) {
  // The bracket may come in descending order; from here on a < b. x is the best point, w the
  // second best and v the earlier w, while d is the last step and e the one before it.
  double a = ax < cx ? ax : cx;
  double b = ax > cx ? ax : cx;
  double x = bx;
  double w = bx;
  double v = bx;
  double d = 0.0;
  double e = 0.0;
  double fx = f(x, ierr);
  if (ierr != 0) return fx;
  double fv = fx;
  double fw = fx;

  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const double xm = (a + b) / 2.0;
    const double tol1 = tol * std::fabs(x) + kBrentFloor;
    const double tol2 = 2.0 * tol1;
    // Equivalent to the farther end of the interval lying within tol2 of x.
    if (std::fabs(x - xm) <= tol2 - (b - a) / 2.0) {
      xmin = x;
      return fx;
    }
    bool golden = true;
    if (std::fabs(e) > tol1) {
      const double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2.0 * (q - r);
      if (q > 0.0) p = -p;
      q = std::fabs(q);
      const double etemp = e;
      e = d;
      // The parabolic step must be under half the step before last and land inside (a, b). A zero
      // q is refused here too, so p / q never divides by zero.
      const bool refused = std::fabs(p) >= std::fabs(q * etemp / 2.0) ||
                           p <= q * (a - x) || p >= q * (b - x);
      if (!refused) {
        d = p / q;
        const double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = sign(tol1, xm - x);
        golden = false;
      }
    }
    if (golden) {
      // Steps into the longer part: with a = 0, b = 1, x = 0.3, e is 0.7 and the trial point about
      // 0.567.
      e = x >= xm ? a - x : b - x;
      d = kGoldenSection * e;
    }
    // A trial point closer than tol1 to x would tell little beyond rounding error.
    const double u = std::fabs(d) >= tol1 ? x + d : x + sign(tol1, d);
    const double fu = f(u, ierr);
    if (ierr != 0) return fu;
    if (fu <= fx) {
      if (u >= x) {
        a = x;
      } else {
        b = x;
      }
      v = w;
      fv = fw;
      w = x;
      fw = fx;
      x = u;
      fx = fu;
    } else {
      if (u < x) {
        a = u;
      } else {
        b = u;
      }
      // w and v start equal to x, so a worse point is still taken while they coincide, to give the
      // parabola distinct points.
      if (fu <= fw || data_types::eqdouble(w, x)) {
        v = w;
        fv = fw;
        w = u;
        fw = fu;
      } else if (fu <= fv || data_types::eqdouble(v, x) || data_types::eqdouble(v, w)) {
        v = u;
        fv = fu;
      }
    }
  }
  ierr = 1;
  xmin = x;
  return fx;
}

void zbren(double y, const function_of_one& func, double x1, double x2, double tol,
           double& root, std::int32_t& ierr) {
  ierr = 0;
  double a = x1;
  double b = x2;
  double c = 0.0;
  double d = 0.0;
  double e = 0.0;
  double fa = func(a) - y;
  double fb = func(b) - y;
  // Ends that lie on one side of y, or where func is NaN, bracket nothing.
  if (strict_same_sign(fa, fb) || std::isnan(fa) || std::isnan(fb)) ierr = 1;
  // Equal to fb, so that the first pass takes the branch below and sets c, d and e, unless fb is
  // zero and b is already the root.
  double fc = fb;

  for (int pass = 0; pass < kMaxPasses; ++pass) {
    if (strict_same_sign(fb, fc)) {
      c = a;
      fc = fa;
      d = b - a;
      e = d;
    }
    // Keeps b the end with the smaller residual, and c the end across the root from it.
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double tol1 = kRootPrecision * std::fabs(b) + tol / 2.0;
    const double xm = (c - b) / 2.0;
    // eqdouble counts a NaN as 0; a NaN value is no root, and ends the
    // search flagged.
    if (std::isnan(fb)) {
      root = b;
      ierr = 1;
      return;
    }
    if (std::fabs(xm) <= tol1 || data_types::eqdouble(fb, 0.0)) {
      root = b;
      return;
    }
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const double s = fb / fa;
      double p;
      double q;
      // With only two distinct points this is a secant step. For func(x) = x, y = 1 on [0, 3], the
      // swap gives b = 0, xm = 1.5, s = -0.5, hence p = q = 1.5 and a step of 1 onto the root.
      if (data_types::eqdouble(a, c)) {
        p = 2.0 * xm * s;
        q = 1.0 - s;
      } else {
        q = fa / fc;
        const double r = fb / fc;
        p = s * (2.0 * xm * q * (q - r) - (b - a) * (r - 1.0));
        q = (q - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0) q = -q;
      p = std::fabs(p);
      // Accepts the step only if it stays within about three quarters of the way to c and under
      // half of e; otherwise bisects.
      if (2.0 * p < smaller(3.0 * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b;
    fa = fb;
    // Moves at least tol1 towards c, so that b cannot stall beside the root without crossing it.
    b = std::fabs(d) > tol1 ? b + d : b + sign(tol1, xm);
    fb = func(b) - y;
  }
  root = b;
  ierr = 1;
}

}  // namespace gen_numerics
