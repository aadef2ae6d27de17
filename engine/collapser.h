// Collapsing of adjacent ordinal categories that hold cases of one truth.
#ifndef CATEGORIZER_ENGINE_COLLAPSER_H
#define CATEGORIZER_ENGINE_COLLAPSER_H

#include <cstdint>

namespace categorization {

// Gives each of the numInputCategories input categories a new category
// index in NEW_CAT_INDEX, starting at 1 and rising by at most 1 from one
// category to the next; categories that share an index are to be collapsed
// into one. Category j (from 2 on), with r the last category that took a
// fresh index or joined one by truth (at first category 1), keeps the
// current index when it is empty (both counts exactly 0), when j and r are
// both negative-only or both positive-only, or when every category before j
// is empty; otherwise it opens the next index and becomes r. A count below 0
// counts as non-zero.
//
//   NEG_CASES 2 3 0 0 1, POS_CASES 0 0 4 0 1   ->  1 1 2 2 3
//   NEG_CASES 0 3 5,     POS_CASES 0 0 0       ->  1 1 2
//   NEG_CASES 1 2,       POS_CASES 1 0         ->  1 2
//
// With a non-zero idebug the result is written to the trace file as a table
// framed by dash lines, provided the trace file is open; when it is not,
// nothing is written anywhere and the indices are the same. A
// numInputCategories below 1 reads and writes no element of the vectors
// (the trace, if any, shows that count and no row).
void mirvex4_collapser(const std::int32_t* NEG_CASES, const std::int32_t* POS_CASES,
                       std::int32_t numInputCategories, std::int32_t idebug,
                       std::int32_t* NEW_CAT_INDEX);

}  // namespace categorization

#endif
