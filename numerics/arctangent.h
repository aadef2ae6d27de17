// The arctangent in plain double arithmetic, so that every build gets the
// same bits whatever its C runtime's atan does.
#ifndef CATEGORIZER_NUMERICS_ARCTANGENT_H
#define CATEGORIZER_NUMERICS_ARCTANGENT_H

namespace statistic_functions {

// arctan(x) in (-pi/2, pi/2), within about one unit in the last place; odd
// (arctangent(-0) is -0), +-pi/2 at +-infinity, NaN for NaN.
double arctangent(double x);

}  // namespace statistic_functions

#endif
