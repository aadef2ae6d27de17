/*
 * Tests a bracketing walk, a minimum finder and a root finder that all work on functions passed in
 * by the caller. The first two report trouble through an error flag that the objective itself can
 * also set, so a counting wrapper raises it on a chosen call and shows how far the routine went.
 * One test feeds the bracket found by the walk straight into the minimum finder. The rest cover
 * hard shapes, NaN values and running out of passes, where the routines must still return.
 */
#include "numerics/gen_numerics.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "numerics/statistic_functions.h"
#include "tests/numerics/bit_patterns.h"

namespace {

using gen_numerics::brent;
using gen_numerics::mnbrak;
using gen_numerics::objective;
using gen_numerics::zbren;
using numerics_test::bits_of;
using numerics_test::kNaN;

// An objective that counts its calls and can set the flag on call number
// fail_on (counting from 1).
struct Counted {
  std::function<double(double)> f;
  int fail_on = 0;
  // The default differs from 1, the value the routines report when they give up, so a test can
  // tell whose flag it sees.
  std::int32_t code = 7;
  int calls = 0;

  // The returned function keeps a pointer to this object, so the object must stay alive and in
  // place while it is used. Functions taken from one object share its counter.
  objective fn() {
    return [this](double x, std::int32_t& ierr) {
      ++calls;
      const double value = f(x);
      // With fail_on at 0 this never matches, since calls is at least 1 here. The flag is
      // otherwise left alone, so a value set before the call survives.
      if (calls == fail_on) ierr = code;
      return value;
    };
  }
};

double square(double x) { return x * x; }

struct Triple {
  double a, b, c, fa, fb, fc;
};

Triple walk(Counted& counted, double a, double b, std::int32_t& ierr) {
  // Each output starts at its own impossible-looking value, so a test can tell which ones mnbrak
  // never wrote.
  Triple t{a, b, -111.0, -222.0, -333.0, -444.0};
  mnbrak(t.a, t.b, t.c, t.fa, t.fb, t.fc, counted.fn(), ierr);
  return t;
}

// From a = -2 and b = -1 the first step gives c = -1 + 1.618034 = 0.618034, where the function is
// still falling. The parabola through the three points has its minimum at 0, between b and c, so
// the bracket becomes -1, 0, 0.618034. The reversed start must first be turned to face downhill
// and then takes the same path.
TEST(Mnbrak, ParabolaOnXSquaredFromEitherOrder) {
  const double expected_c = -1.0 + 1.618034 * (-1.0 - -2.0);
  for (auto start : {std::make_pair(-2.0, -1.0), std::make_pair(-1.0, -2.0)}) {
    Counted counted{square};
    std::int32_t ierr = 0;
    const Triple t = walk(counted, start.first, start.second, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(t.a, -1.0);
    EXPECT_EQ(t.fa, 1.0);
    EXPECT_NEAR(t.b, 0.0, 1e-15);
    EXPECT_EQ(t.fb, t.b * t.b);
    EXPECT_EQ(bits_of(t.c), bits_of(expected_c));
    EXPECT_EQ(t.fc, t.c * t.c);
    EXPECT_EQ(counted.calls, 4);  // a, b, c and the parabola's minimum
  }
}

// Whatever the shape, a successful walk ends with a valid bracket.
TEST(Mnbrak, EndsWithAValidBracket) {
  struct Case {
    const char* what;
    std::function<double(double)> f;
    double a, b;
  };
  const Case cases[] = {
      {"level stretch before the rise: equal values keep the walk going",
       [](double x) { return x < 3.0 ? 1.0 : (x - 3.0) * (x - 3.0) + 1.0; }, 0.0, 1.0},
      {"minimum far away", [](double x) { return (x - 1e6) * (x - 1e6); }, 0.0, 1e-3},
      {"walk to the left", [](double x) { return std::cosh(x + 50.0); }, 1.0, 0.5},
      {"quartic", [](double x) { return std::pow(x - 2.0, 4.0); }, -3.0, -2.9},
      {"steep wall", [](double x) { return x > 10.0 ? 1e300 : -x; }, 0.0, 0.1},
      {"tiny start step", [](double x) { return (x - 1.0) * (x - 1.0); }, 0.0, 1e-300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Counted counted{c.f};
    std::int32_t ierr = 0;
    const Triple t = walk(counted, c.a, c.b, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE((t.a < t.b && t.b < t.c) || (t.c < t.b && t.b < t.a))
        << t.a << " " << t.b << " " << t.c;
    // A tie is allowed on the side of a but not on the side of c.
    EXPECT_LE(t.fb, t.fa);
    EXPECT_LT(t.fb, t.fc);
    // Recomputing the values catches a point that was shifted without its function value.
    EXPECT_EQ(t.fa, c.f(t.a));
    EXPECT_EQ(t.fb, c.f(t.b));
    EXPECT_EQ(t.fc, c.f(t.c));
  }
}

TEST(Mnbrak, FlagEndsTheWalkAtOnce) {
  // Set on the first call: fa holds that value, nothing else is touched.
  {
    Counted counted{square, 1};
    std::int32_t ierr = 0;
    const Triple t = walk(counted, -2.0, -1.0, ierr);
    EXPECT_EQ(ierr, 7);
    EXPECT_EQ(counted.calls, 1);
    EXPECT_EQ(t.a, -2.0);
    EXPECT_EQ(t.b, -1.0);
    EXPECT_EQ(t.fa, 4.0);
    EXPECT_EQ(t.c, -111.0);
    EXPECT_EQ(t.fb, -333.0);
    EXPECT_EQ(t.fc, -444.0);
  }
  // Set at c: fc is stored before the look.
  {
    Counted counted{square, 3};
    std::int32_t ierr = 0;
    const Triple t = walk(counted, -2.0, -1.0, ierr);
    EXPECT_EQ(ierr, 7);
    EXPECT_EQ(counted.calls, 3);
    EXPECT_EQ(t.fc, t.c * t.c);
  }
  // Set at the first trial point: its value is not stored.
  {
    Counted counted{square, 4};
    std::int32_t ierr = 0;
    const Triple t = walk(counted, -2.0, -1.0, ierr);
    EXPECT_EQ(ierr, 7);
    EXPECT_EQ(counted.calls, 4);
    EXPECT_EQ(t.a, -2.0);
    EXPECT_EQ(t.b, -1.0);
    // The trial at 0 returned 0, but b stays at -1 with its old value 1.
    EXPECT_EQ(t.fb, 1.0);
  }
  // A flag already set on entry ends the walk after the first call.
  {
    Counted counted{square};
    // The objective never sets the flag here, so the 3 must come through unchanged: mnbrak does
    // not clear it on entry.
    std::int32_t ierr = 3;
    walk(counted, -2.0, -1.0, ierr);
    EXPECT_EQ(ierr, 3);
    EXPECT_EQ(counted.calls, 1);
  }
}

// Functions with no minimum to bracket: the walk returns, with the flag set.
TEST(Mnbrak, GivesUpWithoutABracket) {
  struct Case {
    const char* what;
    std::function<double(double)> f;
  };
  const Case cases[] = {
      {"level everywhere", [](double) { return 2.0; }},
      {"falls forever", [](double x) { return -x; }},
      {"falls to minus infinity", [](double x) { return -x * x * x; }},
      {"bounded but falling", [](double x) { return -std::atan(x); }},
      {"NaN everywhere", [](double) { return kNaN; }},
      {"NaN beyond the start", [](double x) { return x > 1.5 ? kNaN : -x; }},
      {"level, then NaN for a NaN abscissa", [](double x) { return std::isnan(x) ? 0.0 : 1.0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Counted counted{c.f};
    std::int32_t ierr = 0;
    walk(counted, 0.0, 1.0, ierr);
    EXPECT_EQ(ierr, 1);
    // A generous ceiling that proves the walk is bounded even when the function keeps falling.
    EXPECT_LT(counted.calls, 25000);
  }
}

TEST(Brent, MinimumOfXSquaredFromTheBracket) {
  Counted counted{square};
  std::int32_t ierr = 0;
  const Triple t = walk(counted, -2.0, -1.0, ierr);
  ASSERT_EQ(ierr, 0);
  double xmin = -99.0;
  const double value = brent(t.a, t.b, t.c, counted.fn(), 1e-8, xmin, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(xmin, 0.0, 1e-9);
  EXPECT_NEAR(value, 0.0, 1e-18);
  // Exact equality: the returned value is the function at xmin, not an interpolated one.
  EXPECT_EQ(value, xmin * xmin);
}

TEST(Brent, MinimaOfAssortedFunctions) {
  struct Case {
    const char* what;
    std::function<double(double)> f;
    double ax, bx, cx;
    double xmin;
    double tolerance;
  };
  const double pi = 3.141592653589793;
  // The tolerances follow the shape. Near a quartic minimum the function is very flat: an offset
  // of 2e-3 changes it by only 1.6e-11. For the minimum at 1e6, an error of 1e-1 is a relative
  // 1e-7.
  const Case cases[] = {
      {"shifted parabola", [](double x) { return (x - 2.0) * (x - 2.0) + 3.0; }, 0.0, 1.0, 5.0, 2.0, 1e-7},
      {"cosine", [](double x) { return std::cos(x); }, 2.0, 3.0, 4.0, pi, 1e-7},
      {"bracket given from above", [](double x) { return std::cos(x); }, 4.0, 3.0, 2.0, pi, 1e-7},
      {"kink", [](double x) { return std::fabs(x - 1.0); }, -3.0, 0.5, 4.0, 1.0, 1e-7},
      {"flat quartic", [](double x) { return std::pow(x - 0.5, 4.0); }, 0.0, 0.4, 1.0, 0.5, 2e-3},
      {"large abscissa", [](double x) { return (x - 1e6) * (x - 1e6); }, 0.0, 9e5, 2e6, 1e6, 1e-1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Counted counted{c.f};
    std::int32_t ierr = 0;
    double xmin = 0.0;
    const double value = brent(c.ax, c.bx, c.cx, counted.fn(), 1e-8, xmin, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(xmin, c.xmin, c.tolerance);
    EXPECT_EQ(value, c.f(xmin));
  }
}

TEST(Brent, FlagEndsItAtOnce) {
  for (int fail_on : {1, 2, 5}) {
    SCOPED_TRACE(fail_on);
    Counted counted{square, fail_on, 9};
    std::int32_t ierr = 0;
    double xmin = 12345.0;
    brent(-1.0, 0.3, 1.0, counted.fn(), 1e-8, xmin, ierr);
    EXPECT_EQ(ierr, 9);
    EXPECT_EQ(counted.calls, fail_on);
    // The output is written only when the search completes, so the caller's value survives a
    // flagged call.
    EXPECT_EQ(xmin, 12345.0);
  }
}

// A bracket far too wide for 100 passes: the best point so far, with the
// flag set.
TEST(Brent, OutOfPasses) {
  Counted counted{[](double x) { return std::sqrt(std::fabs(x - 3.0)); }};
  std::int32_t ierr = 0;
  double xmin = 0.0;
  // Even shrinking by the golden ratio, 100 passes reduce the width only by a factor of about
  // 1e-21, so an interval of 2e300 remains enormous and the search cannot settle.
  const double value = brent(-1e300, 1e290, 1e300, counted.fn(), 0.0, xmin, ierr);
  EXPECT_EQ(ierr, 1);
  // One evaluation at the starting point and one in each of the 100 passes.
  EXPECT_EQ(counted.calls, 101);
  // Every trial lies farther from the minimum than the starting point.
  EXPECT_EQ(xmin, 1e290);
  EXPECT_EQ(value, std::sqrt(std::fabs(xmin - 3.0)));
}

struct RootCase {
  const char* what;
  std::function<double(double)> f;
  double y, x1, x2, tol;
  double root;
  double within;
  std::int32_t ierr;
};

TEST(Zbren, Roots) {
  using statistic_functions::phi;
  // The target comes from phi itself, so the expected root is 1.96 whatever the accuracy of phi.
  const double target = phi(1.96);
  const std::function<double(double)> normal = statistic_functions::scalar_phi;
  const RootCase cases[] = {
      {"Phi(1.96) on [1.9, 2.0]", normal, target, 1.9, 2.0, 1e-10, 1.96, 2e-10, 0},
      {"ends given the other way round", normal, target, 2.0, 1.9, 1e-10, 1.96, 2e-10, 0},
      {"no bracket: 2.0 stays the best point", normal, target, 2.0, 2.1, 1e-10, 2.0, 0.0, 1},
      {"cube root of 2", [](double x) { return x * x * x; }, 2.0, 0.0, 2.0, 1e-12, std::cbrt(2.0), 2e-12, 0},
      {"root at an end", [](double x) { return x - 1.0; }, 0.0, 0.0, 1.0, 1e-12, 1.0, 0.0, 0},
      {"decreasing function", [](double x) { return std::exp(-x); }, 0.5, 0.0, 3.0, 1e-12, std::log(2.0), 2e-12, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double root = -99.0;
    // The start value is neither 0 nor 1, so zbren has to set the flag itself on success as well
    // as on failure.
    std::int32_t ierr = -5;
    zbren(c.y, c.f, c.x1, c.x2, c.tol, root, ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_NEAR(root, c.root, c.within);
  }
}

TEST(Zbren, ExactValueAtTheSecondEnd) {
  int calls = 0;
  const auto f = [&calls](double x) {
    ++calls;
    return 3.0 * x;
  };
  double root = 0.0;
  std::int32_t ierr = 5;
  zbren(6.0, f, -10.0, 2.0, 1e-10, root, ierr);
  EXPECT_EQ(root, 2.0);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(calls, 2);
}

// A jump that no tolerance can resolve within 100 halvings of a huge
// interval, and functions that are NaN: all return, flagged.
TEST(Zbren, OutOfPasses) {
  // Where within spans the whole interval, just the flag and the call count are really tested. In
  // the first case 100 halvings still leave a width of about 8e269.
  const RootCase cases[] = {
      {"sign jump on a huge interval", [](double x) { return x < 0.0 ? -1.0 : 1.0; }, 0.0, -1.0, 1e300, 0.0, 0.0, 1e300, 1},
      {"NaN everywhere", [](double) { return kNaN; }, 0.0, 0.0, 1.0, 1e-10, 1.0, 0.0, 1},
      {"NaN at the first end only", [](double x) { return x == 0.0 ? kNaN : x - 0.5; },
       0.0, 0.0, 1.0, 1e-10, 0.0, 1.0, 1},
      {"NaN beyond the root", [](double x) { return x > 0.7 ? kNaN : x - 0.5; },
       0.0, 0.0, 1.0, 1e-10, 0.5, 1.0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int calls = 0;
    const auto f = [&](double x) {
      ++calls;
      return c.f(x);
    };
    double root = 0.0;
    std::int32_t ierr = -5;
    zbren(c.y, f, c.x1, c.x2, c.tol, root, ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_NEAR(root, c.root, c.within);
    // Two evaluations at the ends plus at most one for each of the 100 passes.
    EXPECT_LE(calls, 102);
  }
}

}  // namespace
