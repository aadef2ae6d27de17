// Trace writers: each writes one labelled item (a message, a scalar, a text,
// a vector, a matrix, or a report on an output unit) to the trace file as
// one or more records, and returns with no record left open.
//
// The writers check nothing: not the label, not counts or bounds, not
// whether the trace file is open. The caller opens TRACE_UNIT() with
// open_trace_unit before the first item and closes it after the last
// (writes to a closed file are dropped); a writer reads exactly the
// elements its counts name. Every writer but displaystatemsg needs a label
// with at least one non-blank character (a blank label makes an A0 edit
// descriptor, which the text writer rejects by ending the process).
//
// Labels: trailing blanks are dropped, leading blanks kept, and only the
// first 80 characters are shown.
//
//   displaystateint("numNormal", 2)          "numNormal          2"
//   displaystatelog("POSITIVEISLARGE", 1)    "POSITIVEISLARGE: TRUE"
//   displaystatemsg("Calling CATGRZ ...")    "Calling CATGRZ ..."
//
// Vectors of at most 10 elements (for the index-range writers: hi of at
// most 10) are written as an index row and a value row, longer ones as one
// record per element; matrices as a header of column numbers and one record
// per row, or per column in the transposed layout. Every record of a vector
// or matrix dump except its label line ends with a blank:
//
//   displaystaterl8array2r("INPUT_DATA", x, 2, 3, true), rows (1.25, 2.5, 0)
//   and (4, 1.75, 6):
//    (one blank)
//   INPUT_DATA
//                    1            2
//      1       1.25000      4.00000
//      2       2.50000      1.75000
//      3       0.00000      6.00000
//    (one blank)
#ifndef CATEGORIZER_TEXTOUT_DEBUGGING_H
#define CATEGORIZER_TEXTOUT_DEBUGGING_H

#include <cstdint>
#include <string_view>

#include "textout/text_file.h"

namespace debugging {

// The trace switch: set by every call of the export to (idebug != 0) and
// read only by the export, before each of its trace points.
extern bool debugMode;

// The one output stream of the trace file; open only within a traced call.
text_records::TextFile& TRACE_UNIT();

// The unit number under which dumpunitinfo reports TRACE_UNIT().
inline constexpr std::int32_t TRACE_UNIT_NUMBER = 20;

// Opens TRACE_UNIT() on `name` in mode replace (an existing file of that
// name starts empty) and keeps the name, without trailing blanks, for
// dumpunitinfo. The caller closes it with text_records::close_text_file.
void open_trace_unit(std::string_view name);
// The same, but only when no file of that name exists; returns false, with
// TRACE_UNIT() closed and that file left as it is, when one does.
bool open_new_trace_unit(std::string_view name);

// The label alone; a blank or empty label gives a record holding one blank.
void displaystatemsg(std::string_view label);
// The label, a blank, the value in I10.
void displaystateint(std::string_view label, std::int32_t value);
// The label, a blank, the value in F15.8.
void displaystaterl8(std::string_view label, double value);
// The label and ": TRUE" for any non-zero value, ": FALSE" for 0.
void displaystatelog(std::string_view label, std::int32_t value);
// The label, a blank and the text without its trailing blanks, cut to 255
// characters; a blank or empty text leaves the label and the blank.
void displaystatetext(std::string_view label, std::string_view text);

// a(1) to a(n), integers in columns of 11.
void displaystateintarray1(std::string_view label, const std::int32_t* a, std::int32_t n);
// a(lo) to a(hi) of the same 1-based vector; hi chooses the layout.
void displaystateintarray01(std::string_view label, const std::int32_t* a, std::int32_t lo,
                            std::int32_t hi);
// x(1) to x(n), doubles in F12.5 in columns of 13.
void displaystaterl8array1(std::string_view label, const double* x, std::int32_t n);
// x(lo) to x(hi) of the same 1-based vector; hi chooses the layout.
void displaystaterl8array01(std::string_view label, const double* x, std::int32_t lo,
                            std::int32_t hi);

// A column-major matrix of d1 rows and d2 columns, one record per row.
void displaystaterl8array2(std::string_view label, const double* x, std::int32_t d1,
                           std::int32_t d2);
// One record per column when transposed is non-zero; otherwise exactly
// displaystaterl8array2.
void displaystaterl8array2r(std::string_view label, const double* x, std::int32_t d1,
                            std::int32_t d2, std::int32_t transposed);
void displaystateintarray2(std::string_view label, const std::int32_t* a, std::int32_t d1,
                           std::int32_t d2);
void displaystateintarray2r(std::string_view label, const std::int32_t* a, std::int32_t d1,
                            std::int32_t d2, std::int32_t transposed);
// Columns lo2 to hi2 of a double matrix of d1 rows, one record per row.
void displaystaterl8array02(std::string_view label, const double* x, std::int32_t d1,
                            std::int32_t lo2, std::int32_t hi2);

// A dash line to standard output, then four records on the unit (its
// number, whether a file is connected to it, whether that file has a name,
// the name in 64 columns) and a dash line to TRACE_UNIT(). Only
// TRACE_UNIT_NUMBER can be connected; any other unit reports F, F and a
// blank name.
void dumpunitinfo(std::int32_t unit);

}  // namespace debugging

#endif
