// MIRVEX5 boundary selection: chooses numCategories - 1 of the truth runs 2
// and up as the lowest runs of categories 2 and up.
#ifndef CATEGORIZER_ENGINE_MIRVEX5_H
#define CATEGORIZER_ENGINE_MIRVEX5_H

#include <cstdint>

namespace categorization {

// RUN_SELECTION: 2 rows per run, row 1 the city-block distance (read), row 2
// the selection flag (-1.0 on entry; +1.0 for every run chosen). Chooses the
// run closest to the ROC diagonal on the stretched scale, walks a uniform
// grid outward from it on both sides, then fills the boundaries still missing
// from the widest gaps. With numCategories of 2 or more exactly
// numCategories - 1 runs end up marked; with fewer, the closest run alone
// (none when there is no run 2). Writes its report lines when idebug is 1.
void find_mirvex5_points(std::int32_t numTruthRuns, std::int32_t numCategories,
                         std::int32_t idebug, double* RUN_SELECTION);

// Marks one unmarked run among firstRun..lastRun: the most balanced run of
// the widest gap between marked runs, or the most balanced run of any gap
// when that one is less than half as balanced.
void add_one_point_in_between(std::int32_t firstRun, std::int32_t lastRun, double* RUN_SELECTION,
                              const double* STRETCHED_DISTANCE, std::int32_t idebug);

}  // namespace categorization

#endif
