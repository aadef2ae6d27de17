/*
 * Checks the tables of edit codes character by character, and the three functions that pick a
 * code: acode from the length of a text, icode from the digits of an integer, fcode from the size
 * of a number and its decimals. The table tests rebuild each code from its indices with
 * reference_code, while the function tests list arguments with the expected code. An argument
 * without a code gives blanks in the code's full width.
 */
#include "textout/aif_format.h"

#include <array>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using aif_format::acode;
using aif_format::fcode;
using aif_format::icode;

// A table entry has exactly N characters and no terminating null, so the length must be passed.
template <std::size_t N>
std::string text(const std::array<char, N>& code) {
  return std::string(code.data(), N);
}

// "letter" + number, right-justified with blanks to `width`.
std::string reference_code(const std::string& body, std::size_t width) {
  // `body` must not be longer than `width`, or the unsigned subtraction wraps round. "A7" in 4
  // gets two blanks, "A255" none.
  return std::string(width - body.size(), ' ') + body;
}

double from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(EditCodeTables, ACodeTableHoldsEveryWidthRightJustified) {
  EXPECT_EQ(text(aif_format::aCodeTable[0]), "  A0");
  EXPECT_EQ(text(aif_format::aCodeTable[9]), "  A9");
  EXPECT_EQ(text(aif_format::aCodeTable[10]), " A10");
  EXPECT_EQ(text(aif_format::aCodeTable[99]), " A99");
  EXPECT_EQ(text(aif_format::aCodeTable[100]), "A100");
  EXPECT_EQ(text(aif_format::aCodeTable[255]), "A255");
  for (int n = 0; n < 256; ++n)
    EXPECT_EQ(text(aif_format::aCodeTable[n]), reference_code("A" + std::to_string(n), 4)) << n;
}

TEST(EditCodeTables, ICodeTableHoldsTheTenDigits) {
  for (int w = 0; w < 10; ++w)
    EXPECT_EQ(text(aif_format::iCodeTable[w]), "I" + std::to_string(w)) << w;
}

TEST(EditCodeTables, FCodeTableRunsWithTheWholeWidthFastest) {
  // Stored k fastest: the ten codes of 0 decimals come first.
  static_assert(sizeof aif_format::fCodeTable == 60 * 5, "60 codes of 5 characters");
  // The raw bytes show the order in memory, which indexing alone would not: code [d][k] starts at
  // byte (10 * d + k) * 5, so " F5.5", with d = 5 and k = 0, is at 50 * 5.
  std::string bytes(sizeof aif_format::fCodeTable, '\0');
  std::memcpy(&bytes[0], &aif_format::fCodeTable, bytes.size());
  EXPECT_EQ(bytes.substr(0, 5), " F0.0");
  EXPECT_EQ(bytes.substr(9 * 5, 5), " F9.0");
  EXPECT_EQ(bytes.substr(10 * 5, 5), " F1.1");
  EXPECT_EQ(bytes.substr(19 * 5, 5), "F10.1");
  EXPECT_EQ(bytes.substr(50 * 5, 5), " F5.5");
  EXPECT_EQ(bytes.substr(59 * 5, 5), "F14.5");
  for (int d = 0; d <= 5; ++d) {
    for (int k = 0; k <= 9; ++k) {
      // The width is k + d: k = 4 with d = 3 gives " F7.3".
      std::string body = "F" + std::to_string(k + d) + "." + std::to_string(d);
      EXPECT_EQ(text(aif_format::fCodeTable[d][k]), reference_code(body, 5)) << k << "," << d;
    }
  }
}

TEST(EditCodes, ACodeCountsTheTextWithoutTrailingBlanksUpTo80) {
  struct Case {
    std::string text;
    const char* code;
  };
  // The 80th character is the blank before "y". The text is cut to 80 first and trimmed
  // afterwards, which leaves 79.
  std::string eighty_blank_then_more = std::string(79, 'x') + " y";
  const Case cases[] = {
      {"", "  A0"},
      {"      ", "  A0"},
      {"CATO", "  A4"},
      {"CaseDataVector", " A14"},
      {"CaseDataVector          ", " A14"},
      {"   lead", "  A7"},
      {std::string(100, 'x'), " A80"},
      {std::string(80, 'x'), " A80"},
      {eighty_blank_then_more, " A79"},
  };
  for (const Case& c : cases) EXPECT_EQ(acode(c.text), c.code) << '"' << c.text << '"';
}

TEST(EditCodes, ICodeGivesTheNumberOfDigits) {
  struct Case {
    std::int32_t n;
    const char* code;
  };
  const Case cases[] = {
      {1, "I1"},    {9, "I1"},       {10, "I2"},         {99, "I2"},
      {1000, "I4"}, {999, "I3"},     {100000000, "I9"},  {999999999, "I9"},
      // No table entry: a blank code.
      {0, "  "},    {-5, "  "},      {1000000000, "  "}, {INT32_MIN, "  "},
  };
  for (const Case& c : cases) EXPECT_EQ(icode(c.n), c.code) << c.n;
}

TEST(EditCodes, FCodeGivesAFieldForTheIntegerDigitsThePointAndTheDecimals) {
  struct Case {
    double x;
    std::int32_t d;
    const char* code;
  };
  // The doubles just below a power of ten must not be counted as having reached it: this one has
  // three integer digits and gives F7.3, where 1000.0 gives F8.3.
  const double below_thousand = from_bits(0x408F3FFFFFFFFFFFull);  // largest double below 1000
  const double below_one = from_bits(0x3FEFFFFFFFFFFFFFull);
  // The width is the integer digits plus one for the point plus d, and a number below 1 counts no
  // integer digit: 5.25 with 2 decimals needs 1 + 1 + 2 = 4, 0.25 needs 0 + 1 + 2 = 3. The widest
  // is 8 + 1 + 5 = 14.
  const Case cases[] = {
      {5.25, 2, " F4.2"},       {0.25, 2, " F3.2"},      {0.001, 5, " F6.5"},
      {1.0, 0, " F2.0"},        {10.0, 1, " F4.1"},      {100.0, 0, " F4.0"},
      {123.456, 3, " F7.3"},    {99999999.0, 5, "F14.5"}, {below_thousand, 3, " F7.3"},
      {1000.0, 3, " F8.3"},     {below_one, 0, " F1.0"}, {4.9e-324, 5, " F6.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(fcode(c.x, c.d), c.code) << c.x << " " << c.d;
}

TEST(EditCodes, FCodeOutsideItsRangeIsBlank) {
  // 1e8 has nine integer digits, one more than the table's last column holds; the others are not
  // positive finite numbers.
  const double cases[] = {0.0, -0.0, -1.0, 1e8, INFINITY, -INFINITY, NAN};
  for (double x : cases) EXPECT_EQ(fcode(x, 2), "     ") << x;
  EXPECT_EQ(fcode(5.0, -1), "     ");
  EXPECT_EQ(fcode(5.0, 6), "     ");
}

}  // namespace
