// The standard normal distribution function and its relatives.
//
// Every routine computes in IEEE double and keeps nothing from one call to
// the next.
#ifndef CATEGORIZER_NUMERICS_STATISTIC_FUNCTIONS_H
#define CATEGORIZER_NUMERICS_STATISTIC_FUNCTIONS_H

#include <cstdint>

namespace statistic_functions {

// ---- The standard normal distribution function ----------------------------

// Phi(x), the integral of the standard normal density from -inf to x. For
// |x| <= 38 the value of cumnor; beyond, the one-term asymptotic tail:
// 1 - e(x) for x > 38, e(x) for x < -38. Exactly 0.5 at +-0, exactly 1 from
// about x = 8.3 upward (in particular phi(38) = 1), exactly 0 for x = -38 and
// for x <= -38.5 (a subnormal tail between); phi(+inf) = 1, phi(-inf) = 0,
// phi(NaN) = NaN.
double phi(double x);

// Sets result to Phi(arg) and ccum to 1 - Phi(arg) by W. J. Cody's rational
// Chebyshev approximation (ACM TOMS Algorithm 715). The small tail is never
// formed as a difference from 1; a value below the smallest normal double is
// returned as 0. For |arg| > 38 the tail is below that bound and the pair is
// (1, 0) or (0, 1), infinities included; a NaN gives NaN in both.
void cumnor(double arg, double& result, double& ccum);

// The tail term exp(-x*x/2) / (|x| * sqrt(2*pi)) for x != 0; 0 for an
// infinite x.
double exp_asympthotic_term_for_phi(double x);

// Machine constants of double precision built from ipmpar: i <= 1 gives
// 2^-52, i = 2 gives 2^-1022, i >= 3 gives the largest double. Exact.
double spmpar(std::int32_t i);

// Entry i (1 to 10) of the table of machine integers: 2, 31, 2147483647, 2,
// 24, -125, 128, 53, -1021, 1024 (exponents for a fraction in [1/2, 1)); 0
// for an index outside the table.
std::int32_t ipmpar(std::int32_t i);

// ---- Relatives of the normal distribution ---------------------------------

// The standard normal density exp(-x*x/2) * 0.3989422804014327.
double g(double x);

// A normal deviate z with Phi(z) near p, by Abramowitz and Stegun's rational
// approximation 26.2.23 (absolute error below about 4.5e-4). For q = min(p,
// 1 - p) below 2^-511 the square q*q is taken with a wider exponent range
// than a double has, so every p in (0, 1) gives a finite deviate (about
// -38.6 at the smallest subnormal). Outside the open interval (0, 1) it
// marks p by its result: 9.9999e37 for p equal to 1 (two units in the last
// place, and for NaN), -9.9999e37 for p equal to 0, and the largest double,
// positive, beyond [0, 1].
double zdev(double p);

// The deviate z with Phi(z) = p for 0 <= p <= 1: starts from zdev(p),
// brackets the root in steps of 0.005 and refines it with zbren to
// 1.000000013351432e-10 (not 1e-10). ierr is 0 on success and zbren's flag
// otherwise. p = 1 and p = 0 give +-9.9999e37 at once. A p outside [0, 1]
// (NaN included), which no bracket can hold, gives ierr = 1 and z = zdev(p).
void compute_zdev_plus(double p, double& z, std::int32_t& ierr);

// phi(x), as a plain function of one double for the root finder.
double scalar_phi(double x);

// 1 - Phi(x): the complement from cumnor for |x| <= 38, the tail term e(x)
// above 38 and 1 - e(x) below -38.
double one_minus_phi(double x);

// p = Phi(x) and q = 1 - Phi(x) from cumnor; exactly (1, 0) above 38 and
// (0, 1) below -38.
void norm_dist(double x, double& p, double& q);

// Phi(x1) - Phi(x2), formed from the tail terms where both arguments lie
// beyond the tail limit 38, and passed through no_zero_or_one: never 0,
// always at least 2^-1021 in magnitude.
double phi1_minus_phi2(double x1, double x2);

// Keeps v away from 0 and 1: 4.450147717014403e-308 (2^-1021, positive) for
// v that eqdouble finds equal to 0; 0.9999999999999999 (1 - 2^-53, the
// largest double below 1) for v equal to 1; NaN stays NaN; any other v is
// returned unchanged.
double no_zero_or_one(double v);

// Phi(x) by Abramowitz and Stegun's approximation 26.2.17, with the density
// factor 0.3989423 (absolute error up to about 2.1e-7, near |x| = 0.06;
// 0.5000001499005 at 0); exactly 1 for x >= 18 and 0 for x <= -18.
double phi_a_stegun(double x);

// ---- The bivariate normal distribution ------------------------------------

// p = P(X <= x, Y <= y) for standard normal X, Y with correlation rho. The
// magnitude of rho is clamped to 0.9999999999 (the sign kept, -0 as +0); ier
// is 0, or 1 when rho is NaN or a T value could not be had, and p is then
// left as the caller had it. The absolute error is of the order of 1e-7
// (up to about 7e-7 where Owen's T is taken from its asymptotic form).
void bivar_normal_distrib(double x, double y, double rho, double& p, std::int32_t& ier);

// The bivariate normal distribution by Owen's formula,
//   P = (Phi(x) + Phi(y))/2 - T(x, a_x) - T(y, a_y) - (1/2 in some quadrants),
// with a_x = (y/x - rho)/sqrt(1 - rho^2), a_y likewise; where x, y or xy is
// within 2^-1021 of 0 it counts as 0 (the axis forms T(0, +-inf) = +-1/4),
// and the half is subtracted where xy < 0 or, on an axis, where the other
// coordinate is negative. Arguments above 6.5
// or NaN count as +infinity, below -6.5 as -infinity (p = 1 - 2^-52 or
// 2^-52 at once). Results within 1.193e-7 of 0 or 1 are snapped to 0 or 1.
// ier: 0; 129 when |rho| is not below 0.99999999999 (NaN too); 1000 when 31
// tries of dmdtnf, each with h moved 1e-6 towards 0, all failed. On an error
// p is not written.
void dmdbnor(double x, double y, double rho, double& p, std::int32_t& ier);

// Owen's T function T(h, a) = 1/(2 pi) * integral from 0 to a of
// exp(-h^2 (1 + t^2)/2) / (1 + t^2) dt, scaled by 0.1591549 (seven decimals,
// not the full 1/(2 pi)). For |h a| <= 4 Owen's series, to the relative
// tolerance eps (1e-6 when eps is 0, negative, NaN or infinite), at most 101
// passes; beyond, the asymptotic form (atan |a| + atan 1/|a|)/(2 pi) -
// (Phi(|h|) - 1/2)/2. t = 0 for a = 0 and for h^2/2 > 174.673 inside the
// series range; T(h, -a) = -T(h, a). iter counts the passes that ended
// without convergence: 0 for a short form or a first-pass convergence, 101
// when the series did not converge (t then carries no meaning).
void dmdtnf(double h, double a, double eps, double& t, std::int32_t& iter);

}  // namespace statistic_functions

#endif
