// The exponential function of the library's numerical routines.
#ifndef CATEGORIZER_NUMERICS_EXPONENTIAL_H
#define CATEGORIZER_NUMERICS_EXPONENTIAL_H

namespace statistic_functions {

// e^x, within 0.5 + 2^-13 units in the last place (correctly rounded in all
// but about one case in ten thousand) wherever the result is a normal double.
// It is computed from IEEE double additions, multiplications and exact
// splits only, so that every build and every processor gives the same bits,
// which the C runtimes' exp functions do not. exp(0) = 1 exactly; +inf above
// the overflow threshold and for +inf; 0 far below the underflow threshold
// and for -inf; a NaN is returned as it came.
double exponential(double x);

}  // namespace statistic_functions

#endif
