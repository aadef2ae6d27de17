// The standard normal distribution function and its relatives.
//
// Every routine computes in IEEE double in the order its comment gives and
// keeps nothing from one call to the next unless its comment says so.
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

}  // namespace statistic_functions

#endif
