// The categorization engine: pools and sorts the cases, builds the truth
// runs, chooses the category boundaries (every run, or the MIRVEX5
// selection), counts the cases per category and gives every case its
// category by its rank within its class.
#ifndef CATEGORIZER_ENGINE_CATGRZ_H
#define CATEGORIZER_ENGINE_CATGRZ_H

#include <cstdint>

namespace categorization {

// Matrices are column-major with 2 rows (row 1 normal, row 2 abnormal):
// INPUT_DATA and CASE_CAT with max(numNormal, numAbnormal) columns, CATO with
// maxCategories columns. Sets numCategories, CATO columns 1..numCategories
// and CASE_CAT(1, 1..numNormal), CASE_CAT(2, 1..numAbnormal) (skipped when
// CASE_CAT is null); writes "categorization.out" when idebug is 1.
//
// A count below 0 is read as 0. With no case at all there is no truth run:
// numCategories is 0 (maxCategories when that is negative). With
// maxCategories below 1, numCategories is maxCategories, CATO has no column
// to count into and every case gets category 0.
void catgrz(const std::int32_t& POSITIVEISLARGE, const std::int32_t& numNormal,
            const std::int32_t& numAbnormal, const std::int32_t& idebug, std::int32_t* CATO,
            const double* INPUT_DATA, std::int32_t& numCategories,
            const std::int32_t& maxCategories, std::int32_t* CASE_CAT);

// How catgrz reaches its result. Every path gives the same outputs; the
// literal one follows the sort-based steps throughout and is the one taken
// whenever a value is not a number.
enum class EnginePath { automatic, literal };

void run_engine(EnginePath path, std::int32_t POSITIVEISLARGE, std::int32_t numNormal,
                std::int32_t numAbnormal, std::int32_t idebug, std::int32_t* CATO,
                const double* INPUT_DATA, std::int32_t& numCategories,
                std::int32_t maxCategories, std::int32_t* CASE_CAT);

// Counts the normal and abnormal cases of every category into CATO (2 x
// numCategories) from the truth runs (3 rows: cut-off, normal count, abnormal
// count) and the numCategories - 1 boundaries, in the internal scale.
void create_ordinal_categories(std::int32_t numTruthRuns, const double* TRUTH_RUNS,
                               std::int32_t numCategories,
                               const double* TST_RES_VAL_CATEGORY_BOUNDARY, std::int32_t* CATO);

}  // namespace categorization

#endif
