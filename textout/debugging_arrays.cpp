// The vector and matrix writers.
//
// Vector row layout (at most 10 elements), doubles in columns of 13:
//    (one blank)
//   CaseDataVector
//              1            2            3
//        1.25000      2.50000      4.00000
// List layout (11 or more), one record of index and value per element, then
// a record holding one blank:
//             11     -0.25000
// Integers take columns of 11 (I10 and a blank). Matrix rows start with the
// row number in I4 and two blanks, the header with six blanks.
#include <cstddef>
#include <cstdint>

#include "textout/debugging.h"
#include "textout/debugging_label.h"

namespace debugging {
namespace {

using text_records::Format;
using text_records::Item;
using label_detail::end_record;
using label_detail::write_label_line;

// Vectors of up to this many elements (or with hi up to it) use the row
// layout.
constexpr std::int64_t kRowLayoutLimit = 10;

// The edit descriptors of one cell: the index (or column number) and the
// value, each followed by a one-blank literal.
struct CellFormats {
  const char* index;
  const char* value;
};
constexpr CellFormats kRealCells{"(I12,\" \")", "(F12.5,\" \")"};
constexpr CellFormats kIntegerCells{"(I10,\" \")", "(I10,\" \")"};
constexpr const char* kCorner = "(\"      \")";
constexpr const char* kRowPrefix = "(I4,\"  \")";

Item index_item(std::int64_t index) { return Item(static_cast<std::int32_t>(index)); }

// Elements lo to hi of the 1-based vector `a`; `layout` (n or hi) chooses
// the row or list layout.
template <typename T>
void dump_vector(std::string_view label, const T* a, std::int64_t lo, std::int64_t hi,
                 std::int64_t layout, const CellFormats& cells) {
  text_records::TextFile& unit = TRACE_UNIT();
  const Format index_format(cells.index);
  const Format value_format(cells.value);
  end_record();
  write_label_line(label);
  if (layout <= kRowLayoutLimit) {
    for (std::int64_t i = lo; i <= hi; ++i)
      text_records::write_fixed_record(unit, index_format, {index_item(i)}, false);
    end_record();
    for (std::int64_t i = lo; i <= hi; ++i)
      text_records::write_fixed_record(unit, value_format, {Item(a[i - 1])}, false);
    end_record();
  } else {
    for (std::int64_t i = lo; i <= hi; ++i) {
      text_records::write_fixed_record(unit, index_format, {index_item(i)}, false);
      text_records::write_fixed_record(unit, value_format, {Item(a[i - 1])}, true);
    }
    end_record();
  }
}

// A table of a column-major matrix with d1 rows: a header of the numbers
// first to last, then one record for each number of records_first to
// records_last, its number in I4 and two blanks followed by the cells under
// the header numbers. In the matrix layout the header numbers are columns
// and the records rows; in the transposed layout the other way round.
template <typename T>
void dump_table(std::string_view label, const T* x, std::int64_t d1, std::int64_t first,
                std::int64_t last, std::int64_t records_first, std::int64_t records_last,
                bool transposed, const CellFormats& cells) {
  text_records::TextFile& unit = TRACE_UNIT();
  const Format corner(kCorner);
  const Format row_prefix(kRowPrefix);
  const Format index_format(cells.index);
  const Format value_format(cells.value);
  end_record();
  write_label_line(label);
  text_records::write_fixed_record(unit, corner, nullptr, 0, false);
  for (std::int64_t h = first; h <= last; ++h)
    text_records::write_fixed_record(unit, index_format, {index_item(h)}, false);
  end_record();
  for (std::int64_t r = records_first; r <= records_last; ++r) {
    text_records::write_fixed_record(unit, row_prefix, {index_item(r)}, false);
    for (std::int64_t h = first; h <= last; ++h) {
      const std::int64_t i = transposed ? h : r;
      const std::int64_t j = transposed ? r : h;
      text_records::write_fixed_record(unit, value_format, {Item(x[(j - 1) * d1 + (i - 1)])},
                                       false);
    }
    end_record();
  }
  end_record();
}

// Matrix layout over columns lo2 to hi2: one record per row.
template <typename T>
void dump_matrix(std::string_view label, const T* x, std::int64_t d1, std::int64_t lo2,
                 std::int64_t hi2, const CellFormats& cells) {
  dump_table(label, x, d1, lo2, hi2, 1, d1, false, cells);
}

// Transposed layout: the header holds the row numbers 1 to d1, and column j
// of the matrix is record j.
template <typename T>
void dump_transposed(std::string_view label, const T* x, std::int64_t d1, std::int64_t d2,
                     const CellFormats& cells) {
  dump_table(label, x, d1, 1, d1, 1, d2, true, cells);
}

}  // namespace

void displaystateintarray1(std::string_view label, const std::int32_t* a, std::int32_t n) {
  dump_vector(label, a, 1, n, n, kIntegerCells);
}

void displaystateintarray01(std::string_view label, const std::int32_t* a, std::int32_t lo,
                            std::int32_t hi) {
  dump_vector(label, a, lo, hi, hi, kIntegerCells);
}

void displaystaterl8array1(std::string_view label, const double* x, std::int32_t n) {
  dump_vector(label, x, 1, n, n, kRealCells);
}

void displaystaterl8array01(std::string_view label, const double* x, std::int32_t lo,
                            std::int32_t hi) {
  dump_vector(label, x, lo, hi, hi, kRealCells);
}

void displaystaterl8array2(std::string_view label, const double* x, std::int32_t d1,
                           std::int32_t d2) {
  dump_matrix(label, x, d1, 1, d2, kRealCells);
}

void displaystaterl8array2r(std::string_view label, const double* x, std::int32_t d1,
                            std::int32_t d2, std::int32_t transposed) {
  if (transposed != 0)
    dump_transposed(label, x, d1, d2, kRealCells);
  else
    displaystaterl8array2(label, x, d1, d2);
}

void displaystateintarray2(std::string_view label, const std::int32_t* a, std::int32_t d1,
                           std::int32_t d2) {
  dump_matrix(label, a, d1, 1, d2, kIntegerCells);
}

void displaystateintarray2r(std::string_view label, const std::int32_t* a, std::int32_t d1,
                            std::int32_t d2, std::int32_t transposed) {
  if (transposed != 0)
    dump_transposed(label, a, d1, d2, kIntegerCells);
  else
    displaystateintarray2(label, a, d1, d2);
}

void displaystaterl8array02(std::string_view label, const double* x, std::int32_t d1,
                            std::int32_t lo2, std::int32_t hi2) {
  dump_matrix(label, x, d1, lo2, hi2, kRealCells);
}

}  // namespace debugging
