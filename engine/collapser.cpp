/*
 * Numbers ordinal categories in one pass from left to right, comparing each category with a moving
 * reference category instead of its direct neighbour, so empty categories in between do not break
 * a group. The tracing helpers only format text and read the finished indices, which is why the
 * table is written after the loop.
 */
#include "engine/collapser.h"

#include "textout/debugging.h"
#include "textout/text_file.h"

namespace categorization {
namespace {

using text_records::Item;

constexpr const char* kDashes = "--------------------------------------------------";

void free_text(const char* text) {
  text_records::write_free_record(debugging::TRACE_UNIT(), {Item(text)});
}

void trace_result(const std::int32_t* NEG_CASES, const std::int32_t* POS_CASES,
                  std::int32_t numInputCategories, const std::int32_t* NEW_CAT_INDEX) {
  text_records::TextFile& unit = debugging::TRACE_UNIT();
  free_text(kDashes);
  text_records::write_free_record(unit, {Item("Number of categories"), Item(numInputCategories)});
  free_text("Indices of categories after collapsing,");
  free_text("categories with the same index are collapsed");
  free_text(kDashes);
  free_text(" Input   # neg.    # pos.   New Cat.     ");
  free_text(" cat.      cases     cases    index ");
  // Each row fills the four I6 fields, each followed by three blanks, so a further column needs a
  // larger repeat count and new heading lines.
  const text_records::Format row("(4(I6,3X))");
  for (std::int32_t j = 1; j <= numInputCategories; ++j) {
    text_records::write_fixed_record(
        unit, row, {Item(j), Item(NEG_CASES[j - 1]), Item(POS_CASES[j - 1]), Item(NEW_CAT_INDEX[j - 1])});
  }
  free_text(kDashes);
}

}  // namespace

void mirvex4_collapser(const std::int32_t* NEG_CASES, const std::int32_t* POS_CASES,
                       std::int32_t numInputCategories, std::int32_t idebug,
                       std::int32_t* NEW_CAT_INDEX) {
  // The trace goes only into a trace file that is open: outside a traced call
  // there is none, and the indices do not depend on it.
  const bool traced = idebug != 0 && debugging::TRACE_UNIT().is_open();
  if (traced) {
    free_text(kDashes);
    free_text("Start MIRVEX4_Collapser ...");
  }
  if (numInputCategories >= 1) {
    // These tests take 1-based category numbers, hence the j - 1 in each subscript.
    auto empty = [&](std::int32_t j) { return NEG_CASES[j - 1] == 0 && POS_CASES[j - 1] == 0; };
    auto negative_only = [&](std::int32_t j) {
      return NEG_CASES[j - 1] != 0 && POS_CASES[j - 1] == 0;
    };
    auto positive_only = [&](std::int32_t j) {
      return POS_CASES[j - 1] != 0 && NEG_CASES[j - 1] == 0;
    };
    std::int32_t index = 1;
    std::int32_t reference = 1;
    bool all_empty_before = empty(1);  // every category from 1 to j - 1 is empty
    NEW_CAT_INDEX[0] = index;
    for (std::int32_t j = 2; j <= numInputCategories; ++j) {
      if (empty(j)) {
        // keeps the current index; the reference stays
      } else if ((positive_only(j) && positive_only(reference)) ||
                 (negative_only(j) && negative_only(reference))) {
        // Category j has the same truth as the old reference, so moving the reference leaves later
        // comparisons unchanged.
        reference = j;
      } else if (all_empty_before) {
        // the first non-empty category joins the leading empty ones
      } else {
        // A category with both truths matches neither test, so as reference it ends the group:
        // negatives 2 1 3 with positives 0 1 0 give 1 2 3.
        ++index;
        reference = j;
      }
      NEW_CAT_INDEX[j - 1] = index;
      // Updated after the branches, which must see only the categories before j.
      all_empty_before = all_empty_before && empty(j);
    }
  }
  if (traced) trace_result(NEG_CASES, POS_CASES, numInputCategories, NEW_CAT_INDEX);
}

}  // namespace categorization
