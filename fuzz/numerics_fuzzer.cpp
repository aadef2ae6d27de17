// Fuzzes the numerical routines on arbitrary doubles: the normal
// distribution function and its relatives, the bivariate normal
// distribution and Owen's T function, bracketing, minimisation and root
// finding on objectives the input chooses. Every call must return, after a
// bounded number of calls of its function, with its flag in the range its
// contract gives, and without a sanitizer report.
//
// Input layout: a selector byte (which routine), then its arguments, each as
// fuzz::draw_double reads it; the minimisers and the root finder also read
// the objective's shape and coefficients.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "numerics/data_types.h"
#include "numerics/gen_numerics.h"
#include "numerics/statistic_functions.h"

namespace {

namespace sf = statistic_functions;
namespace gn = gen_numerics;

// No routine calls its function this often: brent and zbren stop after 100
// passes, mnbrak after 10000 steps, compute_zdev_plus's bracketing within
// about 10000 steps of 0.005.
constexpr long kCallLimit = 1000000;

[[noreturn]] void violated(const char* what) {
  std::fprintf(stderr, "invariant violated: %s\n", what);
  std::abort();
}

struct Args {
  fuzz::Bytes& in;
  std::vector<double> drawn;
  double next() {
    const double x = fuzz::draw_double(in, drawn);
    drawn.push_back(x);
    return x;
  }
};

// An objective of the input's choice: smooth, flat, kinked, stepped,
// oscillating, NaN somewhere or everywhere, or one that raises the flag
// after some calls.
struct Objective {
  int shape;
  double a, b, c;
  long fail_after;
  long calls = 0;

  double value(double x) const {
    switch (shape) {
      case 0: return (x - a) * (x - a) * b + c;
      case 1: return std::fabs(x - a) + c;
      case 2: return c;
      case 3: return x < a ? b : c;
      case 4: return std::sin(x * a) * b + c;
      case 5: return x == a ? std::nan("") : (x - a) * b;
      case 6: return std::nan("");
      case 7: return sf::phi(x * a) - b;
      case 8: return -sf::g(x - a);
      case 9: return x * x * x - a;
      default: return std::exp(x * a) + b * x;
    }
  }
  double operator()(double x) {
    if (++calls > kCallLimit) violated("function called without end");
    return value(x);
  }
};

Objective read_objective(Args& args) {
  Objective f;
  f.shape = args.in.byte() % 11;
  f.a = args.next();
  f.b = args.next();
  f.c = args.next();
  const std::uint8_t fail = args.in.byte();
  f.fail_after = fail < 200 ? -1 : fail - 200;
  return f;
}

gn::objective with_flag(Objective& f) {
  return [&f](double x, std::int32_t& ierr) {
    const double v = f(x);
    if (f.fail_after >= 0 && f.calls > f.fail_after) ierr = 7;
    return v;
  };
}

bool is_flag(std::int32_t ierr, std::initializer_list<std::int32_t> allowed) {
  for (std::int32_t a : allowed)
    if (ierr == a) return true;
  return false;
}

void normal_distribution(Args& args) {
  const double x = args.next();
  const double p = sf::phi(x);
  if (std::isnan(x) != std::isnan(p)) violated("phi is NaN exactly for NaN");
  if (!std::isnan(p) && !(p >= 0.0 && p <= 1.0)) violated("phi outside [0, 1]");
  double result, ccum, q;
  sf::cumnor(x, result, ccum);
  sf::norm_dist(x, result, q);
  sf::one_minus_phi(x);
  sf::exp_asympthotic_term_for_phi(x);
  sf::g(x);
  sf::phi_a_stegun(x);
  sf::no_zero_or_one(x);
  sf::phi1_minus_phi2(x, args.next());
  sf::spmpar(static_cast<std::int32_t>(args.in.u32()));
  sf::ipmpar(static_cast<std::int32_t>(args.in.u32()));
  data_types::check_number(x);
  data_types::eqsingle(static_cast<float>(x), static_cast<float>(args.next()));
}

void deviates(Args& args) {
  const double p = args.next();
  const double z = sf::zdev(p);
  if (std::isnan(z)) violated("zdev gave NaN");
  double root = 0.0;
  std::int32_t ierr = -5;
  sf::compute_zdev_plus(p, root, ierr);
  if (!is_flag(ierr, {0, 1})) violated("compute_zdev_plus flag");
  if (!(p >= 0.0 && p <= 1.0) && ierr != 1) violated("compute_zdev_plus accepted p outside [0, 1]");
  // A converged deviate meets p to within what the root's tolerance allows.
  if (ierr == 0 && p > 0.0 && p < 1.0 && !(std::fabs(sf::phi(root) - p) <= 1e-9))
    violated("compute_zdev_plus converged away from p");
}

void bivariate(Args& args) {
  const double x = args.next(), y = args.next(), rho = args.next();
  double p = -3.0;
  std::int32_t ier = -5;
  sf::dmdbnor(x, y, rho, p, ier);
  if (!is_flag(ier, {0, 129, 1000})) violated("dmdbnor flag");
  if (ier == 0 && !(p >= 0.0 && p <= 1.0)) violated("dmdbnor probability outside [0, 1]");
  if (ier != 0 && p != -3.0) violated("dmdbnor wrote p on an error");
  p = -3.0;
  ier = -5;
  sf::bivar_normal_distrib(x, y, rho, p, ier);
  if (!is_flag(ier, {0, 1})) violated("bivar_normal_distrib flag");
  if (ier != 0 && p != -3.0) violated("bivar_normal_distrib wrote p on an error");
  // Both approximate the same probability to about 1e-6.
  double owen = -3.0;
  std::int32_t owen_ier = -5;
  sf::dmdbnor(x, y, rho, owen, owen_ier);
  if (ier == 0 && owen_ier == 0 && std::isfinite(x) && std::isfinite(y) && std::isfinite(rho) &&
      !(std::fabs(p - owen) <= 1e-5)) {
    std::fprintf(stderr, "x %a y %a rho %a: %.17g vs %.17g\n", x, y, rho, p, owen);
    violated("the two bivariate normal distributions disagree");
  }
}

void owens_t(Args& args) {
  const double h = args.next(), a = args.next(), eps = args.next();
  double t = 0.0;
  std::int32_t iter = -5;
  sf::dmdtnf(h, a, eps, t, iter);
  if (iter < 0 || iter > 101) violated("dmdtnf pass count");
}

void bracket(Args& args) {
  Objective f = read_objective(args);
  double a = args.next(), b = args.next(), c = 0.0, fa = 0.0, fb = 0.0, fc = 0.0;
  std::int32_t ierr = 0;
  gn::mnbrak(a, b, c, fa, fb, fc, with_flag(f), ierr);
}

void minimise(Args& args) {
  Objective f = read_objective(args);
  const double ax = args.next(), bx = args.next(), cx = args.next(), tol = args.next();
  double xmin = 0.0;
  std::int32_t ierr = 0;
  const double best = gn::brent(ax, bx, cx, with_flag(f), tol, xmin, ierr);
  if (f.fail_after < 0 && !is_flag(ierr, {0, 1})) violated("brent flag");
  // Brent's method never ends on a point worse than the one it started from.
  const double start = f.value(bx);
  if (f.fail_after < 0 && !std::isnan(start) && !(best <= start))
    violated("brent ended above its starting value");
}

void root(Args& args) {
  Objective f = read_objective(args);
  const double y = args.next(), x1 = args.next(), x2 = args.next(), tol = args.next();
  double root = 0.0;
  std::int32_t ierr = -5;
  gn::zbren(y, [&f](double x) { return f(x); }, x1, x2, tol, root, ierr);
  if (!is_flag(ierr, {0, 1})) violated("zbren flag");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes in(data, size);
  Args args{in, {}};
  switch (in.byte() % 7) {
    case 0: normal_distribution(args); break;
    case 1: deviates(args); break;
    case 2: bivariate(args); break;
    case 3: owens_t(args); break;
    case 4: bracket(args); break;
    case 5: minimise(args); break;
    default: root(args); break;
  }
  return 0;
}
