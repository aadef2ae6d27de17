// Free-format records: the items, their separators, the editing of doubles.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/textout/records.h"

namespace {

using text_records::Item;
using textout_test::free_record;
using textout_test::from_bits;

TEST(FreeRecord, ItemsAndSeparators) {
  struct Case {
    std::vector<Item> items;
    std::string record;
  };
  const std::vector<Case> cases = {
      {{Item(5)}, " 5"},
      {{Item(-12345)}, " -12345"},
      {{Item(0)}, " 0"},
      {{Item(std::numeric_limits<std::int32_t>::min())}, " -2147483648"},
      {{Item::logical(1)}, " T"},
      {{Item::logical(-7)}, " T"},
      {{Item::logical(0)}, " F"},
      {{}, " "},
      {{Item("AB"), Item("CD")}, " ABCD"},
      {{Item("Total:   "), Item(25)}, " Total:    25"},
      {{Item(5), Item("  INFINITY  "), Item(12), Item(34)}, " 5   INFINITY   12 34"},
      {{Item("A TOTAL OF "), Item(10), Item(" CATS ")}, " A TOTAL OF  10  CATS "},
      {{Item(1), Item(0.5), Item(12), Item(34)}, " 1 0.5000000000000000 12 34"},
      {{Item::logical(1), Item::logical(0), Item("X")}, " T F X"},
      {{Item(""), Item(3)}, "  3"},
  };
  for (const Case& c : cases) {
    std::string record = textout_test::record_written_by([&](text_records::TextFile& f) {
      text_records::write_free_record(f, c.items.data(), c.items.size());
    });
    EXPECT_EQ(record, c.record);
  }
}

TEST(FreeRecord, TextKeepsEveryByte) {
  const char raw[] = {'a', '\0', '\t', '"', '\'', 'z', ' ', ' '};
  std::string text(raw, sizeof raw);
  EXPECT_EQ(free_record({Item(std::string_view(text))}), " " + text);
}

struct DoubleCase {
  double value;
  const char* text;
};

void expect_free_doubles(const std::vector<DoubleCase>& cases) {
  for (const DoubleCase& c : cases) {
    EXPECT_EQ(free_record({Item(c.value)}), std::string(" ") + c.text) << "value " << c.value;
  }
}

TEST(FreeRecordDouble, FixedNotation) {
  expect_free_doubles({
      {0.5, "0.5000000000000000"},
      {123.456, "123.4560000000000"},
      {-2.5, "-2.500000000000000"},
      {12345678.9, "12345678.90000000"},
      {1e15, "1000000000000000."},
      {9999999999999998.0, "9999999999999998."},
      {0.1, "0.1000000000000000"},
      {0.1 + 0.2, "0.3000000000000000"},
      {2.0 / 3.0, "0.6666666666666666"},
      {1.0, "1.000000000000000"},
      {-0.1, "-0.1000000000000000"},
      {from_bits(0x3FEFFFFFFFFFFFFFull), "0.9999999999999999"},  // largest below 1
  });
}

TEST(FreeRecordDouble, ExponentNotation) {
  expect_free_doubles({
      {1e16, "1.000000000000000E+16"},
      {0.09, "9.000000000000000E-02"},
      {1.5e-5, "1.500000000000000E-05"},
      {0.0, "0.000000000000000E+00"},
      {-0.0, "0.000000000000000E+00"},
      {1e100, "1.000000000000000E+100"},
      {1e-100, "1.000000000000000E-100"},
      {-1e-100, "-1.000000000000000E-100"},
      {from_bits(0x3FB9999999999999ull), "9.999999999999999E-02"},  // largest below 0.1
      {std::numeric_limits<double>::max(), "1.797693134862316E+308"},
      {std::numeric_limits<double>::min(), "2.225073858507201E-308"},
      {from_bits(1), "4.940656458412465E-324"},                     // smallest subnormal
      {from_bits(0x000FFFFFFFFFFFFFull), "2.225073858507201E-308"},  // largest subnormal
      {-0.0123456, "-1.234560000000000E-02"},
      {1e23, "9.999999999999999E+22"},  // the double nearest 10^23 lies below it
  });
}

TEST(FreeRecordDouble, InfinityAndNaN) {
  // volatile keeps the NaN-making operations at run time, on the processor.
  volatile double inf = std::numeric_limits<double>::infinity();
  volatile double zero = 0.0;
  expect_free_doubles({
      {inf, "Inf"},
      {-inf, "-Inf"},
      {zero / zero, "-NaN"},  // the default NaN of x86 arithmetic has its sign bit set
      {inf - inf, "-NaN"},
      {from_bits(0x7FF8000000000000ull), "NaN"},
      {from_bits(0xFFF0000000000001ull), "-NaN"},
  });
}

TEST(FreeRecordDouble, RoundsTiesToEvenOnTheCutExpansion) {
  // 1 + 885 * 2^-52 = 1.00000000000019650947...: the digits after the 16th
  // are 50 within the first 18, so the tie goes to the even 6, although the
  // full expansion lies above the tie.
  expect_free_doubles({
      {from_bits(0x3FF0000000000375ull), "1.000000000000196"},
      // 1.00000000000005750955...: a cut tie after an odd digit rounds up.
      {from_bits(0x3FF0000000000103ull), "1.000000000000058"},
      {0.125, "0.1250000000000000"},
      {5e-324 * 3, "1.482196937523740E-323"},
  });
}

}  // namespace
