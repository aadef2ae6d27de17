// Fixed-format records: fields, whole records, non-advancing rows, and the
// handling of format texts.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/textout/records.h"

namespace {

using text_records::Item;
using textout_test::fixed_record;
using textout_test::from_bits;

// One item, the format that edits it and the exact record expected, padding included.
struct FieldCase {
  const char* format;
  Item item;
  const char* field;
};

// Writes each case as a record of its own with a single item, so no case can disturb the next. The
// format text is added to a failure message to identify the case.
void expect_fields(const std::vector<FieldCase>& cases) {
  for (const FieldCase& c : cases) {
    EXPECT_EQ(fixed_record(c.format, {c.item}), c.field) << c.format;
  }
}

TEST(FixedField, FixedNotation) {
  // The zero before the point is optional: 0.25 gives ".25" in width 3, and -0.25 gains its zero
  // only from width 5 on. A value that rounds to zero loses its minus sign, as -0.000001 does at
  // five decimals. 2^60 = 1152921504606846976 is rounded to 16 digits, and the remaining integer
  // places are filled with zeros.
  expect_fields({
      {"(F12.5)", 0.25, "     0.25000"},
      {"(F12.5)", -0.25, "    -0.25000"},
      {"(F4.2)", -0.25, "-.25"},
      {"(F5.2)", -0.25, "-0.25"},
      {"(F3.2)", 0.25, ".25"},
      {"(F12.5)", 0.0, "     0.00000"},
      {"(F12.5)", -0.0, "     0.00000"},
      {"(F12.5)", -0.000001, "     0.00000"},
      {"(F10.2)", 123.456, "    123.46"},
      {"(F14.6)", 1.0 / 3.0, "      0.333333"},
      {"(F4.1)", 0.06, " 0.1"},
      {"(F4.1)", 0.05, " 0.1"},  // 0.05000000000000000277 lies above the tie
      {"(F4.1)", 0.04, " 0.0"},
      {"(F2.0)", 0.0, "0."},
      {"(F1.0)", 0.0, "."},
      {"(F4.0)", 9.5, " 10."},
      {"(F25.20)", 0.1, "   0.10000000000000000000"},
      {"(F22.1)", std::ldexp(1.0, 60), " 1152921504606847000.0"},
      {"(F20.1)", 1e15, "  1000000000000000.0"},
  });
}

// The decimals of a value of 10^18 or more lie beyond its 16 shown digits
// and are all written "0".
TEST(FixedField, DecimalsBeyondTheShownDigits) {
  // In the third case 1234567890123456|78 rounds up to 1234567890123457, and zeros fill the five
  // integer places after it as well as the decimal.
  expect_fields({
      {"(F26.2)", 1e20, "  100000000000000000000.00"},
      {"(F26.2)", -1e20, " -100000000000000000000.00"},
      {"(F24.1)", 123456789012345678e3, " 123456789012345700000.0"},
  });
  // 1e197 is 9.99999999999999951e196: rounding to 16 digits carries.
  EXPECT_EQ(fixed_record("(F300.2)", {1e197}),
            std::string(99, ' ') + "1" + std::string(197, '0') + ".00");
}

TEST(FixedField, FixedNotationTiesToEven) {
  expect_fields({
      {"(F12.5)", 0.015625, "     0.01562"},
      {"(F5.2)", 0.375, " 0.38"},
      {"(F4.0)", 2.5, "  2."},
      {"(F4.0)", 3.5, "  4."},
      {"(F4.0)", 0.5, "  0."},
      {"(F4.0)", 1.5, "  2."},
      {"(F4.0)", -2.5, " -2."},
      {"(F6.1)", 0.25, "   0.2"},
      {"(F6.1)", 0.75, "   0.8"},
  });
}

// F12.6 leaves 12 - 1 - 6 = 5 places for the integer part and sign together. 99999.9 just fits,
// but -99999.9 would need 13 characters. Whether a value fits is decided after rounding, since a
// carry can add a digit, and a value that does not fit fills the whole field with asterisks.
TEST(FixedField, FixedNotationOverflow) {
  expect_fields({
      {"(F12.6)", 1e6, "************"},
      {"(F12.6)", 99999.9999996, "************"},  // rounds up to 100000.000000
      {"(F12.6)", 99999.9999995, "99999.999999"},  // 99999.99999949999...
      {"(F12.6)", -99999.9, "************"},
      {"(F12.6)", 99999.9, "99999.900000"},
      {"(F3.2)", 1.0, "***"},
      {"(F14.6)", 1e300, "**************"},
      {"(F14.6)", std::numeric_limits<double>::max(), "**************"},
  });
}

// The significand lies below one, so the exponent is one more than in the usual scientific form:
// 123.456 becomes 0.123456E+03. An exponent of three digits takes the place of the letter E, which
// is why 1e-100 still has it (E-99) and 1e-101 does not (-100). A carry raises the exponent:
// 9.9999996 turns into 0.100000E+02. Without its optional zero, 0.5 in six decimals takes 11
// characters, so width 10 overflows.
TEST(FixedField, ExponentNotation) {
  expect_fields({
      {"(E14.6)", 123.456, "  0.123456E+03"},
      {"(E14.6)", -123.456, " -0.123456E+03"},
      {"(E14.6)", 0.0, "  0.000000E+00"},
      {"(E14.6)", -0.0, "  0.000000E+00"},
      {"(E14.6)", 9.9999996, "  0.100000E+02"},
      {"(E14.6)", 1e-100, "  0.100000E-99"},
      {"(E14.6)", 1e-101, "  0.100000-100"},
      {"(E14.6)", 1e100, "  0.100000+101"},
      {"(E14.6)", 1.0, "  0.100000E+01"},
      {"(E14.6)", 0.5, "  0.500000E+00"},
      {"(E12.6)", 0.5, "0.500000E+00"},
      {"(E11.6)", 0.5, ".500000E+00"},
      {"(E12.6)", -0.5, "-.500000E+00"},
      {"(E10.6)", 0.5, "**********"},
      {"(E14.6)", 0.1234565, "  0.123456E+00"},   // 0.12345649999999999679...
      {"(E14.6)", 0.1234575, "  0.123457E+00"},   // 0.12345749999999999779...
      {"(E14.6)", 0.015625, "  0.156250E-01"},
      {"(E14.3)", 0.015625, "     0.156E-01"},    // a tie: to the even 6
      {"(E14.3)", 0.0234375, "     0.234E-01"},   // a tie: to the even 4
      {"(E30.20)", 0.1, "    0.10000000000000000000E+00"},
      {"(E14.6)", from_bits(1), "  0.494066-323"},
      {"(E14.6)", std::numeric_limits<double>::max(), "  0.179769+309"},
  });
}

// The minus sign takes a place of the width, so I4 holds 9999 but only down to -999. The smallest
// 32-bit value needs 11 places, and its magnitude, 2147483648, does not fit in a signed 32-bit
// integer.
TEST(FixedField, Integers) {
  expect_fields({
      {"(I4)", -12, " -12"},
      {"(I4)", -999, "-999"},
      {"(I4)", -1000, "****"},
      {"(I4)", -12345, "****"},
      {"(I4)", 10000, "****"},
      {"(I4)", 9999, "9999"},
      {"(I3)", 999, "999"},
      {"(I3)", 1000, "***"},
      {"(I3)", -99, "-99"},
      {"(I3)", -100, "***"},
      {"(I1)", 0, "0"},
      {"(I11)", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      {"(I10)", std::numeric_limits<std::int32_t>::min(), "**********"},
      {"(I10)", std::numeric_limits<std::int32_t>::max(), "2147483647"},
  });
}

// Unlike numbers, a text that is too long is cut to its leftmost characters instead of being
// replaced by asterisks. A shorter one is padded on the left, and its own trailing blanks are
// kept.
TEST(FixedField, Texts) {
  expect_fields({
      {"(A5)", "AB", "   AB"},
      {"(A2)", "ABCDE", "AB"},
      {"(A3)", "ABC", "ABC"},
      {"(A3)", "", "   "},
      {"(  A5)", "xy ", "  xy "},
  });
}

TEST(FixedField, InfinityAndNaNStandAtTheLeft) {
  // volatile keeps the division at run time, where x86 arithmetic yields a NaN with its sign bit
  // set, hence "-NaN" below. The NaN built from bits has a clear sign bit and shows as "NaN". A
  // name too long for the field gives asterisks, as a number would.
  volatile double inf = std::numeric_limits<double>::infinity();
  volatile double zero = 0.0;
  double nan = zero / zero;
  expect_fields({
      {"(F12.5)", inf, "Inf         "},
      {"(F12.5)", -inf, "-Inf        "},
      {"(E14.6)", inf, "Inf           "},
      {"(F14.6)", nan, "-NaN          "},
      {"(E14.6)", from_bits(0x7FF8000000000000ull), "NaN           "},
      {"(F3.0)", inf, "Inf"},
      {"(F2.0)", inf, "**"},
      {"(F3.0)", -inf, "***"},
      {"(F4.0)", -inf, "-Inf"},
  });
}

TEST(FixedRecord, WholeRecords) {
  // A repeat count applies to the whole group, spacing included. The 2X after the last field
  // leaves no blanks at the end of the record because nothing follows it.
  EXPECT_EQ(fixed_record("(I4, 8X, E14.6, 2X, 2(I4, 6X), 2(F14.6, 2X))",
                         {1, 123.456, 5, 7, 0.25, 0.75}),
            "   1          0.123456E+03     5         7            0.250000        0.750000");
  // Here the skipped columns do appear, because a literal follows: 2X from the last repetition and
  // 10X make 12 blanks before SELECTED.
  EXPECT_EQ(fixed_record("(I4,3X,2(F12.6,2X),10X,\"SELECTED\")", {1, 0.25, 0.75}),
            "   1       0.250000      0.750000            SELECTED");
  EXPECT_EQ(fixed_record("(\"TRUTH RUNS AFTER UNIFORMLY SPACED GRID SELECTION :\",I3)", {3}),
            "TRUTH RUNS AFTER UNIFORMLY SPACED GRID SELECTION :  3");
}

TEST(FixedRecord, LiteralsAfterTheLastItemAreWritten) {
  // After the last item, output goes on through literals and stops at the first descriptor that
  // needs another item. The second I3 is that point, so the literal behind it is not written.
  EXPECT_EQ(fixed_record("(I3,\" TRUTH RUNS\",I3,\"never\")", {4}), "  4 TRUTH RUNS");
  EXPECT_EQ(fixed_record("(\"A\",2X,\"B\",3X)", {}), "A  B");
  EXPECT_EQ(fixed_record("(2(\"ab\",1X))", {}), "ab ab");
  EXPECT_EQ(fixed_record("()", {}), "");
  EXPECT_EQ(fixed_record("(3(2(\"x\")),\"|\")", {}), "xxxxxx|");
  EXPECT_EQ(fixed_record("(2(I2,\",\"))", {1, 2}), " 1, 2,");
}

TEST(FixedRecord, BlanksInTheFormatTextAreIgnored) {
  // Blanks may even separate a letter from its width, as in "I 4", or the parts of "6 . 2". Inside
  // quotes they are data and are written.
  EXPECT_EQ(fixed_record(" ( I 4 , 2 X , F 6 . 2 , \" a b \" ) ", {7, 1.5}), "   7    1.50 a b ");
}

TEST(NonAdvancing, RowsEndedByAnEmptyFreeRecord) {
  using text_records::write_fixed_record;
  using text_records::write_free_record;
  // The final false leaves the record open, so the next write continues on the same line. The
  // empty free record then only ends the line, without adding a blank. The blank after the 3 comes
  // from the format's quoted literal, which is written at once, unlike columns skipped by nX.
  EXPECT_EQ(textout_test::record_written_by([](text_records::TextFile& f) {
              for (int k = 1; k <= 3; ++k) write_fixed_record(f, "(I10,\" \")", {k}, false);
              write_free_record(f, {});
            }),
            "         1          2          3 ");
  EXPECT_EQ(textout_test::record_written_by([](text_records::TextFile& f) {
              write_fixed_record(f, "(\"      \")", {}, false);
              for (int k = 1; k <= 2; ++k) write_fixed_record(f, "(I12,\" \")", {k}, false);
              write_free_record(f, {});
            }),
            "                 1            2 ");
  EXPECT_EQ(textout_test::record_written_by([](text_records::TextFile& f) {
              write_fixed_record(f, "(I4,\"  \")", {1}, false);
              write_fixed_record(f, "(F12.5,\" \")", {0.5}, false);
              write_fixed_record(f, "(F12.5,\" \")", {-0.25}, false);
              write_free_record(f, {});
            }),
            "   1       0.50000     -0.25000 ");
}

TEST(NonAdvancing, ContinuationsOfAnOpenRecord) {
  using text_records::write_fixed_record;
  using text_records::write_free_record;
  // An advancing fixed write ends the open record.
  EXPECT_EQ(textout_test::record_written_by([](text_records::TextFile& f) {
              // The second write leaves out the last argument, and its default ends the record, so
              // no empty free record is needed here.
              write_fixed_record(f, "(I12,\" \")", {11}, false);
              write_fixed_record(f, "(F12.5,\" \")", {-0.25});
            }),
            "          11     -0.25000 ");
  // A free write with items continues without a leading blank.
  EXPECT_EQ(textout_test::record_written_by([](text_records::TextFile& f) {
              write_fixed_record(f, "(A3)", {"abc"}, false);
              write_free_record(f, {Item(5), Item("x")});
            }),
            "abc5 x");
  // Columns skipped by nX become blanks only when something follows them.
  EXPECT_EQ(textout_test::record_written_by([](text_records::TextFile& f) {
              write_fixed_record(f, "(I2,3X)", {1}, false);
              write_free_record(f, {});
            }),
            " 1");
  // The three skipped columns are remembered across the two calls: " 1", three blanks, then " 2".
  EXPECT_EQ(textout_test::record_written_by([](text_records::TextFile& f) {
              write_fixed_record(f, "(I2,3X)", {1}, false);
              write_fixed_record(f, "(I2)", {2});
            }),
            " 1    2");
  // An empty free record on a fresh line holds one blank.
  EXPECT_EQ(textout_test::file_written_by([](text_records::TextFile& f) {
              // The second empty free record closes the open line holding 7 and adds nothing to
              // it. The third finds a fresh line and so writes a blank record of its own.
              write_free_record(f, {});
              write_fixed_record(f, "(I1)", {7}, false);
              write_free_record(f, {});
              write_free_record(f, {});
            }),
            " \r\n7\r\n \r\n");
}

// Every malformed format text ends the process with exit code 8 and a
// message, before anything of the record is written.
TEST(FormatTextDeathTest, InvalidTextsEndTheProcessWithCode8) {
  // The second member is part of a regular expression, hence the escaped parentheses and points.
  // Each text is written with one integer item, yet "(A0)" must report its width and not the type
  // of the item, so errors in the text come before mismatched items.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"(A0)", "A descriptor of width 0"},
      {"(  A0)", "A descriptor of width 0"},
      {"(I4,A00)", "A descriptor of width 0"},
      {"", "'\\(' expected"},
      {"I4", "'\\(' expected"},
      {"(I4", "'\\)' expected"},
      {"(I4))", "text after the closing parenthesis"},
      {"(A)", "number expected"},
      {"(I0)", "number too small"},
      {"(F12)", "'\\.' expected"},
      {"(F12.)", "number expected"},
      {"(E.5)", "number expected"},
      {"(0X)", "number too small"},
      {"(0(I4))", "number too small"},
      {"(3I4)", "'X' or '\\(' expected after a count"},
      {"(i4)", "edit descriptor expected"},
      {"(I4,)", "edit descriptor expected"},
      {"(,I4)", "edit descriptor expected"},
      {"(I4 I4)", "'\\)' expected"},
      {"(\"abc)", "literal text without its closing quote"},
      {"(I99999999999999999999)", "number too large"},
      {"(A32768)", "number too large"},
      {"(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(I1))))))))))))))))))))))))))))))))))",
       "groups nested too deeply"},
      {"(L4)", "edit descriptor expected"},
  };
  for (const auto& c : cases) {
    // The statement runs in a child process, so the exit ends only that child and the loop goes
    // on. The pattern is matched against what the child writes to standard error.
    EXPECT_EXIT(
        {
          textout_test::file_written_by(
              [&](text_records::TextFile& f) { text_records::write_fixed_record(f, c.first, {1}); });
        },
        ::testing::ExitedWithCode(8), std::string("invalid format text.*") + c.second)
        << c.first;
  }
}

TEST(FormatTextDeathTest, MismatchedItemsEndTheProcessWithCode8) {
  auto write = [](const char* format, std::initializer_list<Item> items) {
    textout_test::file_written_by(
        [&](text_records::TextFile& f) { text_records::write_fixed_record(f, format, items); });
  };
  // The item's type must match the descriptor exactly: an integer is not converted for F, nor a
  // double for I. Surplus items are an error as well, since the format is not started again from
  // its beginning for the second integer.
  EXPECT_EXIT(write("(I4)", {1.5}), ::testing::ExitedWithCode(8), "I descriptor given a double");
  EXPECT_EXIT(write("(F4.1)", {1}), ::testing::ExitedWithCode(8), "F descriptor given an integer");
  EXPECT_EXIT(write("(A4)", {Item::logical(1)}), ::testing::ExitedWithCode(8),
              "A descriptor given a truth value");
  EXPECT_EXIT(write("(I4)", {1, 2}), ::testing::ExitedWithCode(8), "more items than the format takes");
}

TEST(FormatText, ValidTextsAtTheLimits) {
  // 32767 is the largest width accepted; 32768 is among the invalid texts above. Comparing inside
  // EXPECT_TRUE keeps a failure from printing both long strings.
  EXPECT_TRUE(fixed_record("(A32767)", {"x"}) == std::string(32766, ' ') + "x");
  // Only the width is checked here: 201 integer digits, the point and two decimals take 204
  // places, and the rest is padding.
  EXPECT_EQ(fixed_record("(F300.2)", {1e200}).size(), 300u);
  std::string deep = "(" + std::string(31, '1') + "(";
  deep = "(";
  // Builds 31 groups inside the outer parentheses. Each has the count 1, so the single I2 is
  // reached just once and takes the one item.
  for (int i = 0; i < 31; ++i) deep += "1(";
  deep += "I2";
  for (int i = 0; i < 31; ++i) deep += ")";
  deep += ")";
  EXPECT_EQ(fixed_record(deep.c_str(), {42}), "42");
  // A parsed format can be written many times and moved.
  text_records::Format format("(I3,\"|\")");
  text_records::Format moved(std::move(format));
  // Each write starts at the beginning of the format, so the second record is laid out like the
  // first. Only the moved-to object is used from here on.
  EXPECT_EQ(textout_test::file_written_by([&](text_records::TextFile& f) {
              text_records::write_fixed_record(f, moved, {1});
              text_records::write_fixed_record(f, moved, {22});
            }),
            "  1|\r\n 22|\r\n");
}

}  // namespace
