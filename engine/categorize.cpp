// The exported entry Categorize_.
#include "categorizer.h"

extern "C" CATEGORIZER_EXPORT void Categorize_(const double*, const int32_t*, const int32_t*,
                                               const int32_t*, const int32_t*, const int32_t*,
                                               const int32_t*, int32_t*, double*) {}
