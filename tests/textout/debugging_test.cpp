/*
 * Pins the exact text the debugging writers put in the trace, down to leading and trailing blanks.
 * The table-driven tests list Case entries and pass each to expect_records, which opens a capture,
 * runs the write and compares the whole trace with the expected records. Tests that end the
 * process, print thousands of records or also write to standard output handle TraceCapture
 * themselves. The expected texts fix the field widths, the point where a vector changes layout,
 * and the row and column order of matrices, so a change of one blank in a writer shows up here.
 */
#include "textout/debugging.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/textout/trace_capture.h"

namespace {

using test_support::records;
using test_support::same_records;
using test_support::TraceCapture;

// One writer call and the full trace it must leave. The call is stored rather than made, so that
// it runs only once a capture is in place.
struct Case {
  // Added to the failure message, since all cases of a table fail at the same source line.
  const char* what;
  std::function<void()> write;
  // Records without their line ends; records() joins them into the text that is compared.
  std::vector<std::string> expected;
};

// The capture has to exist before the write and is read while it is still alive. Each case gets
// its own, so the expected list covers everything the call wrote and an extra record fails too.
void expect_records(const Case& c) {
  TraceCapture trace;
  c.write();
  EXPECT_TRUE(same_records(records(c.expected), trace.contents())) << c.what;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Index row and value row cells of a double vector.
std::string real_index_cells(int lo, int hi) {
  // Builds the row for 12-wide real cells, each followed by one blank: index 3 becomes 11 blanks,
  // "3" and a blank. The last cell keeps its blank as well. Integer vectors use 10-wide cells, so
  // their index rows are spelled out in the tests.
  std::string row;
  for (int i = lo; i <= hi; ++i) {
    // The subtraction below is unsigned and would wrap for a text longer than 12 characters; a
    // 32-bit int needs at most 11.
    std::string digits = std::to_string(i);
    row += blanks(12 - digits.size()) + digits + " ";
  }
  return row;
}

TEST(ScalarWriters, WriteTheLabelAndTheValueInTheirFields) {
  const Case cases[] = {
      {"int", [] { debugging::displaystateint("numNormal", 2); }, {"numNormal          2"}},
      {"log true", [] { debugging::displaystatelog("POSITIVEISLARGE", 1); },
       {"POSITIVEISLARGE: TRUE"}},
      {"msg", [] { debugging::displaystatemsg("Calling CATGRZ ..."); }, {"Calling CATGRZ ..."}},
      {"rl8", [] { debugging::displaystaterl8("rate", 3.25); }, {"rate      3.25000000"}},
      {"rl8 negative", [] { debugging::displaystaterl8("rate", -0.5); }, {"rate     -0.50000000"}},
      {"rl8 widest", [] { debugging::displaystaterl8("rate", 123456.5); }, {"rate 123456.50000000"}},
      {"rl8 too wide", [] { debugging::displaystaterl8("rate", 1234567.5); },
       {"rate " + std::string(15, '*')}},
      {"text", [] { debugging::displaystatetext("name", "value   "); }, {"name value"}},
      {"text with leading blanks", [] { debugging::displaystatetext("name", "  lead"); },
       {"name   lead"}},
      {"text cut to 255", [] { debugging::displaystatetext("name", std::string(300, 'x')); },
       {"name " + std::string(255, 'x')}},
      {"blank text", [] { debugging::displaystatetext("name", "    "); }, {"name "}},
  };
  for (const Case& c : cases) expect_records(c);
}

// The flag is tested as a whole word: 2 has its lowest bit clear and INT32_MIN has only its
// highest bit set, yet both must print TRUE.
TEST(ScalarWriters, TruthValuesAreTrueForEveryNonZeroWord) {
  const Case cases[] = {
      {"2", [] { debugging::displaystatelog("flag", 2); }, {"flag: TRUE"}},
      {"-1", [] { debugging::displaystatelog("flag", -1); }, {"flag: TRUE"}},
      {"high bit", [] { debugging::displaystatelog("flag", INT32_MIN); }, {"flag: TRUE"}},
      {"0", [] { debugging::displaystatelog("flag", 0); }, {"flag: FALSE"}},
  };
  for (const Case& c : cases) expect_records(c);
}

// The minus sign takes one of the ten places. -999999999 fills the field exactly; -1000000000
// needs 11 characters, so the field is filled with asterisks instead of being widened or cut.
TEST(ScalarWriters, IntegersBelowTenDigitsOfMinusOverflowTheirField) {
  const Case cases[] = {
      {"largest", [] { debugging::displaystateint("n", INT32_MAX); }, {"n 2147483647"}},
      {"fits", [] { debugging::displaystateint("n", -999999999); }, {"n -999999999"}},
      {"too wide", [] { debugging::displaystateint("n", -1000000000); }, {"n **********"}},
      {"smallest", [] { debugging::displaystateint("n", INT32_MIN); }, {"n **********"}},
  };
  for (const Case& c : cases) expect_records(c);
}

TEST(Labels, DropTrailingBlanksKeepLeadingOnesAndStopAt80) {
  const std::string eighty(80, 'L');
  // The 80th character is the blank, so cutting at 80 leaves a trailing blank that must then be
  // dropped, giving 79 letters. Trimming before cutting would keep that blank and shift the number
  // by one place.
  const std::string blank_at_80 = std::string(79, 'L') + " tail";
  // The lambdas that use the two local strings capture them by reference, which holds because the
  // cases run before this test returns. The vector case passes a null array with count 0, so a
  // writer must not read the array when there are no elements.
  const Case cases[] = {
      {"trailing", [] { debugging::displaystateint("numNormal     ", 2); },
       {"numNormal          2"}},
      {"leading", [] { debugging::displaystatemsg("  lead  "); }, {"  lead"}},
      {"85 characters", [&] { debugging::displaystatemsg(eighty + "MORE5"); }, {eighty}},
      {"81st after a blank", [&] { debugging::displaystateint(blank_at_80, 7); },
       {std::string(79, 'L') + "          7"}},
      {"blank message", [] { debugging::displaystatemsg("     "); }, {" "}},
      {"empty message", [] { debugging::displaystatemsg(""); }, {" "}},
      {"vector label", [] { debugging::displaystateintarray1("  v  ", nullptr, 0); },
       {" ", "  v", " ", " "}},
  };
  for (const Case& c : cases) expect_records(c);
}

// EXPECT_EXIT runs the call in a child process, which must end with exit code 8; the empty pattern
// accepts whatever it prints to standard error. A blank message is written as a single blank, but
// a blank label in front of a value is fatal.
TEST(LabelsDeathTest, ABlankLabelOfAValueWriterEndsTheProcessAsABadFormat) {
  TraceCapture trace;
  EXPECT_EXIT(debugging::displaystateint("   ", 1), ::testing::ExitedWithCode(8), "");
  EXPECT_EQ(trace.contents(), "");
}

// The short layout is a blank record, the label, an index row and a value row, with no closing
// blank record. With no elements both rows still appear, each as a single blank. Adjacent string
// literals without a comma form one record, so a comma added between the halves of a long row
// would split it in two.
TEST(VectorWriters, UpToTenElementsGiveAnIndexRowAndAValueRow) {
  // Static, so that lambdas without a capture can use the arrays.
  static const double values[] = {1.25, 2.5, 4, 1.75, 6, -0.5, 0.001, 100, 7, 8, 9};
  static const std::int32_t integers[] = {1, -2, 3, 2147483647, INT32_MIN};
  // Element i holds 10 * i counted from one, so the range 10 to 10 must print 100, which is
  // twelve[9].
  static const std::int32_t twelve[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  const Case cases[] = {
      {"five doubles", [] { debugging::displaystaterl8array1("CaseDataVector", values, 5); },
       {" ", "CaseDataVector",
        "           1            2            3            4            5 ",
        "     1.25000      2.50000      4.00000      1.75000      6.00000 "}},
      {"ten doubles", [] { debugging::displaystaterl8array1("x", values, 10); },
       {" ", "x", real_index_cells(1, 10),
        "     1.25000      2.50000      4.00000      1.75000      6.00000 "
        "    -0.50000      0.00100    100.00000      7.00000      8.00000 "}},
      {"integers", [] { debugging::displaystateintarray1("a", integers, 5); },
       {" ", "a", "         1          2          3          4          5 ",
        "         1         -2          3 2147483647 ********** "}},
      {"index range up to 10",
       [] { debugging::displaystaterl8array01("x", values, 3, 10); },
       {" ", "x", real_index_cells(3, 10),
        "     4.00000      1.75000      6.00000     -0.50000      0.00100    100.00000 "
        "     7.00000      8.00000 "}},
      {"index range of one at 10",
       [] { debugging::displaystateintarray01("a", twelve, 10, 10); },
       {" ", "a", "        10 ", "       100 "}},
      {"zero elements", [] { debugging::displaystaterl8array1("x", values, 0); },
       {" ", "x", " ", " "}},
      {"negative count", [] { debugging::displaystateintarray1("a", integers, -3); },
       {" ", "a", " ", " "}},
      {"empty range", [] { debugging::displaystaterl8array01("x", values, 5, 4); },
       {" ", "x", " ", " "}},
  };
  for (const Case& c : cases) expect_records(c);
}

// The upper index picks the layout, not the number of elements: 11 to 11 prints a single element
// in the long layout, and 8 to 12 does so with five. The long layout ends with a blank record. The
// empty range 20 to 19 therefore gives only the blank, the label and the closing blank, one record
// fewer than the empty range 5 to 4 in the short layout.
TEST(VectorWriters, ElevenOrMoreGiveOneRecordPerElement) {
  static const double values[] = {1.25, 2, 3, 4, 5, 6, 7, 8, 9, 10, -0.25, 12};
  static const std::int32_t integers[] = {5, -5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const Case cases[] = {
      {"eleven doubles", [] { debugging::displaystaterl8array1("CaseDataVector", values, 11); },
       {" ", "CaseDataVector", "           1      1.25000 ", "           2      2.00000 ",
        "           3      3.00000 ", "           4      4.00000 ", "           5      5.00000 ",
        "           6      6.00000 ", "           7      7.00000 ", "           8      8.00000 ",
        "           9      9.00000 ", "          10     10.00000 ", "          11     -0.25000 ",
        " "}},
      {"index range with hi 11 and lo 8",
       [] { debugging::displaystaterl8array01("x", values, 8, 12); },
       {" ", "x", "           8      8.00000 ", "           9      9.00000 ",
        "          10     10.00000 ", "          11     -0.25000 ", "          12     12.00000 ",
        " "}},
      {"index range of one at 11",
       [] { debugging::displaystateintarray01("a", integers, 11, 11); },
       {" ", "a", "        11         15 ", " "}},
      {"empty range with a high hi",
       [] { debugging::displaystateintarray01("a", integers, 20, 19); }, {" ", "a", " "}},
      {"eleven integers", [] { debugging::displaystateintarray1("a", integers, 11); },
       {" ", "a", "         1          5 ", "         2         -5 ", "         3          7 ",
        "         4          8 ", "         5          9 ", "         6         10 ",
        "         7         11 ", "         8         12 ", "         9         13 ",
        "        10         14 ", "        11         15 ", " "}},
  };
  for (const Case& c : cases) expect_records(c);
}

TEST(VectorWriters, ValuesTooWideForF12Point5AreAsterisks) {
  // 999999.99999 and -99999.99999 fill the 12 places exactly. 1000000.0 and -100000.0 need 13. The
  // last value looks narrow enough but rounds at five decimals to 1000000.00000, so the width has
  // to be judged after rounding.
  static const double values[] = {1000000.0, -100000.0, 999999.99999, -99999.99999,
                                  999999.999996};
  const std::string stars(12, '*');
  const Case cases[] = {
      {"limits", [] { debugging::displaystaterl8array1("x", values, 5); },
       {" ", "x", real_index_cells(1, 5),
        stars + " " + stars + " 999999.99999 -99999.99999 " + stars + " "}},
  };
  for (const Case& c : cases) expect_records(c);
}

// The matrices the layout tests below print: 2 rows, 3 columns,
// column-major, one of doubles and one of counts.
const double kInput[] = {1.25, 4, 2.5, 1.75, 0, 6};
// Row r, column c is at index (c - 1) * 2 + (r - 1): the 2 at index 5 is row 2, column 3.
const std::int32_t kCato[] = {1, 0, 1, 1, 0, 2};

// Transposed, each numbered record is a matrix column and the heading counts rows. A record starts
// with a 4-wide number and two blanks, then the cells in the vector widths.
const std::vector<std::string> kInputTransposed = {
    " ",
    "INPUT_DATA",
    "                 1            2 ",
    "   1       1.25000      4.00000 ",
    "   2       2.50000      1.75000 ",
    "   3       0.00000      6.00000 ",
    " "};
const std::vector<std::string> kInputMatrix = {
    " ",
    "INPUT_DATA",
    "                 1            2            3 ",
    "   1       1.25000      2.50000      0.00000 ",
    "   2       4.00000      1.75000      6.00000 ",
    " "};
const std::vector<std::string> kCatoTransposed = {
    " ", "CATO", "               1          2 ", "   1           1          0 ",
    "   2           1          1 ", "   3           0          2 ", " "};
const std::vector<std::string> kCatoMatrix = {
    " ", "CATO", "               1          2          3 ",
    "   1           1          1          0 ", "   2           0          1          2 ", " "};

// The column-range cases pass the start of the whole matrix, and the lower bound skips full
// columns: 2 to 3 starts at kInput[2], which is 2.5. When there are no cells the numbered records
// still appear with just their six-character prefix; when there are no numbered records, only the
// heading stands between label and closing blank.
TEST(MatrixWriters, TransposedAndUntransposedLayouts) {
  const Case cases[] = {
      {"doubles transposed",
       [] { debugging::displaystaterl8array2r("INPUT_DATA", kInput, 2, 3, 1); }, kInputTransposed},
      {"doubles, any non-zero flag transposes",
       [] { debugging::displaystaterl8array2r("INPUT_DATA", kInput, 2, 3, -4); },
       kInputTransposed},
      {"doubles untransposed twin",
       [] { debugging::displaystaterl8array2("INPUT_DATA", kInput, 2, 3); }, kInputMatrix},
      {"doubles with a false flag",
       [] { debugging::displaystaterl8array2r("INPUT_DATA", kInput, 2, 3, 0); }, kInputMatrix},
      {"integers transposed", [] { debugging::displaystateintarray2r("CATO", kCato, 2, 3, 1); },
       kCatoTransposed},
      {"integers untransposed twin",
       [] { debugging::displaystateintarray2("CATO", kCato, 2, 3); }, kCatoMatrix},
      {"integers with a false flag",
       [] { debugging::displaystateintarray2r("CATO", kCato, 2, 3, 0); }, kCatoMatrix},
      {"column range",
       [] { debugging::displaystaterl8array02("INPUT_DATA", kInput, 2, 2, 3); },
       {" ", "INPUT_DATA", "                 2            3 ", "   1       2.50000      0.00000 ",
        "   2       1.75000      6.00000 ", " "}},
      {"empty column range",
       [] { debugging::displaystaterl8array02("INPUT_DATA", kInput, 2, 3, 2); },
       {" ", "INPUT_DATA", "      ", "   1  ", "   2  ", " "}},
      {"no columns", [] { debugging::displaystaterl8array2("M", kInput, 2, 0); },
       {" ", "M", "      ", "   1  ", "   2  ", " "}},
      {"no columns transposed", [] { debugging::displaystateintarray2r("M", kCato, 2, 0, 1); },
       {" ", "M", "               1          2 ", " "}},
      {"no rows transposed", [] { debugging::displaystaterl8array2r("M", kInput, 0, 2, 1); },
       {" ", "M", "      ", "   1  ", "   2  ", " "}},
  };
  for (const Case& c : cases) expect_records(c);
}

// The record number has four places, so 9999 is the last one shown and 10000 and 10001 become
// asterisks. Only the tail of the text is searched for, up to the closing blank record.
TEST(MatrixWriters, RowNumbersFrom10000OnAreAsterisks) {
  // The same 10001 cells serve as one row of 10001 columns when transposed and as 10001 rows of
  // one column when not, so both layouts produce equally many numbered records.
  std::vector<std::int32_t> cells(10001, 3);
  TraceCapture trace;
  debugging::displaystateintarray2r("M", cells.data(), 1, 10001, 1);
  std::string text = trace.contents();
  EXPECT_NE(text.find("\r\n9999           3 \r\n****           3 \r\n****           3 \r\n \r\n"),
            std::string::npos);

  TraceCapture untransposed;
  debugging::displaystateintarray2("M", cells.data(), 10001, 1);
  text = untransposed.contents();
  EXPECT_NE(text.find("\r\n9999           3 \r\n****           3 \r\n****           3 \r\n \r\n"),
            std::string::npos);
}

// The dump goes to the trace even when it describes another, unconnected unit. The dashed line
// appears twice, on standard output and as the last trace record. The name is padded to 64 places:
// trace.txt has 9 characters, so 55 blanks follow, and an unnamed unit gives 64 blanks.
TEST(UnitDump, ReportsTheTraceUnitAndAnUnconnectedUnit) {
  const std::string dashes = " --------------------------------------------------";
  {
    TraceCapture trace;
    ::testing::internal::CaptureStdout();
    debugging::dumpunitinfo(debugging::TRACE_UNIT_NUMBER);
    // Fetching the text also ends the redirection, which must happen before the second block
    // starts its own, as GoogleTest allows one standard output capture at a time.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " " + dashes + "\n");
    EXPECT_TRUE(same_records(records({"  UNIT =  20", "  OPENED =  T", "  NAMED =  T",
                                      "  NAME = trace.txt" + blanks(64 - 9), " " + dashes}),
                             trace.contents()));
  }
  {
    TraceCapture trace;
    ::testing::internal::CaptureStdout();
    debugging::dumpunitinfo(-7);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " " + dashes + "\n");
    EXPECT_TRUE(same_records(records({"  UNIT =  -7", "  OPENED =  F", "  NAMED =  F",
                                      "  NAME = " + blanks(64), " " + dashes}),
                             trace.contents()));
  }
}

}  // namespace
