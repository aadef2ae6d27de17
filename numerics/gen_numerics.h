// One-dimensional bracketing, minimisation and root finding.
//
// The routines compute in IEEE double, write no text and throw nothing; they
// report failure only through their integer flag. Their working values are
// local to each call, so they are re-entrant.
#ifndef CATEGORIZER_NUMERICS_GEN_NUMERICS_H
#define CATEGORIZER_NUMERICS_GEN_NUMERICS_H

#include <cstdint>
#include <functional>

namespace gen_numerics {

// An objective: returns f(x) and may set the error flag it is handed (the
// very flag of the routine's caller) non-zero to report a failure.
using objective = std::function<double(double x, std::int32_t& ierr)>;
// A plain function of one double.
using function_of_one = std::function<double(double x)>;

// Brackets a minimum of func, walking downhill from a towards b with steps
// that grow by the factor 1.618034 (or by parabolic extrapolation, at most
// 100 times the current step). On success b lies between a and c (a on the
// side the walk came from), fb <= fa and fb < fc; ierr is left as it is.
// After every call of func a non-zero flag ends the walk at once, leaving the
// arguments as they stand (the value at a, b or c is stored first, that at a
// trial point is not). The flag is never cleared. The walk gives up, sets
// ierr = 1 and leaves the last points, when it finds no bracket: after
// 10000 steps, when a point leaves the finite doubles, or when a function
// value is NaN at the end of the walk.
void mnbrak(double& a, double& b, double& c, double& fa, double& fb, double& fc,
            const objective& func, std::int32_t& ierr);

// Exchanges a with b and fa with fb.
void swap_a_b(double& a, double& fa, double& b, double& fb);

// Brent's method for a minimum: parabolic interpolation through the three
// best points, safeguarded by golden-section steps (fraction 0.381966). From
// the bracket ax, bx, cx (bx between the others, f(bx) below both ends) it
// narrows to the fractional tolerance tol (plus 1e-10 absolute), sets xmin
// and returns f(xmin). After 100 passes it sets ierr = 1 and returns the
// best point so far all the same. A non-zero flag after any call of f ends
// it at once: xmin is left unchanged and the value returned is the one f
// gave on that call. The flag is never cleared.
double brent(double ax, double bx, double cx, const objective& f, double tol,
             double& xmin, std::int32_t& ierr);

// Brent's method for a root: solves func(x) = y between x1 and x2 by inverse
// quadratic interpolation, secant steps and bisection, to the absolute
// tolerance tol (plus 2e-12 |x|). ierr is 0, or 1 when func(x1) - y and
// func(x2) - y have the same strict sign or either is NaN (the search still
// runs and root is its last point), when 100 passes were not enough, or when
// the search ends on a point where func is NaN.
void zbren(double y, const function_of_one& func, double x1, double x2, double tol,
           double& root, std::int32_t& ierr);

}  // namespace gen_numerics

#endif
