// The decimal editing of doubles against a slow, plainly exact reference
// (tests/textout/decimal_reference.h) on many random doubles.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/textout/decimal_reference.h"
#include "tests/textout/records.h"
#include "textout/decimal.h"

namespace {

using namespace decimal_reference;

// ---------------------------------------------------------------------------
// The library's editing.

std::string library_free(double x) {
  // The call fills the buffer and returns the number of characters used. Both arguments are
  // evaluated before the string constructor copies from the buffer, so no terminator is needed.
  char out[text_records::kMaxFreeDouble];
  return std::string(out, text_records::edit_free_double(x, out));
}

std::string library_f(double x, int w, int d) {
  // The fill is a character that the reference never produces, so a position the library leaves
  // unwritten shows up as a mismatch.
  std::string out(static_cast<std::size_t>(w), '?');
  text_records::edit_f_field(x, w, d, &out[0]);
  return out;
}

std::string library_e(double x, int w, int d) {
  std::string out(static_cast<std::size_t>(w), '?');
  text_records::edit_e_field(x, w, d, &out[0]);
  return out;
}

// Random finite doubles: uniform bit patterns (every exponent alike), values
// of moderate size with random significands, and short binary fractions
// (ties and exact expansions).
std::vector<double> random_doubles(int count) {
  // The fixed seed makes each call yield the same sequence, so a failing value comes back on the
  // next run.
  std::mt19937_64 random(20240611);
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(count));
  while (static_cast<int>(values.size()) < count) {
    double x;
    // The kind follows from the number of values stored, not of draws made. A bit pattern rejected
    // as infinity or NaN is therefore drawn again as the same kind, and the three kinds stay
    // evenly mixed.
    switch (values.size() % 3) {
      case 0: {
        x = textout_test::from_bits(random());
        if (!std::isfinite(x)) continue;
        break;
      }
      case 1: {
        std::uint64_t significand = random() & ((std::uint64_t{1} << 52) - 1);
        int exponent = static_cast<int>(random() % 90) - 40;  // about 1e-12 to 1e15
        x = std::ldexp(1.0 + std::ldexp(static_cast<double>(significand), -52), exponent);
        if (random() & 1) x = -x;
        break;
      }
      default: {
        // The cast to a signed type must come before the subtraction, or negative numerators would
        // wrap. The value is an integer from -1000000 to 1000000 over a power of two up to 2^23,
        // for example 5 / 2^3 = 0.625; zero can occur.
        std::int64_t numerator = static_cast<std::int64_t>(random() % 2000001) - 1000000;
        x = std::ldexp(static_cast<double>(numerator), -static_cast<int>(random() % 24));
        break;
      }
    }
    values.push_back(x);
  }
  return values;
}

TEST(DecimalDifferential, CutExpansionMatchesTheExactDigits) {
  for (double x : random_doubles(100000)) {
    // exact_expansion needs a non-zero value: for zero it would read the last limb of an empty
    // vector.
    if (x == 0) continue;
    double a = std::fabs(x);
    Expansion e = exact_expansion(a);
    std::string cut = e.digits.substr(0, 18);
    // Large integers can have fewer than 18 digits: 2^53 = 9007199254740992 has 16 and is padded
    // to 900719925474099200.
    cut += std::string(18 - cut.size(), '0');
    text_records::CutExpansion fast = text_records::cut_expansion(a);
    text_records::CutExpansion slow = text_records::cut_expansion_exact(a);
    ASSERT_EQ(std::to_string(fast.digits), cut) << x;
    ASSERT_EQ(fast.exponent, e.exponent) << x;
    ASSERT_EQ(slow.digits, fast.digits) << x;
    ASSERT_EQ(slow.exponent, fast.exponent) << x;
  }
}

TEST(DecimalDifferential, FreeFormatMatchesTheReference) {
  int failures = 0;
  for (double x : random_doubles(100000)) {
    std::string want = reference_free(x), got = library_free(x);
    // The counter rises on each mismatch, but only the first ten are printed, so a broad failure
    // stays readable and the total is still checked below.
    if (want != got && ++failures <= 10) ADD_FAILURE() << "x = " << x << ": want " << want << ", got " << got;
  }
  EXPECT_EQ(failures, 0);
}

TEST(DecimalDifferential, FieldsMatchTheReference) {
  struct Field {
    char kind;
    int width, decimals;
  };
  // The narrow fields force asterisks or a dropped leading zero: in E9.3 a negative value loses
  // the zero that E10.3 still has room for. The fields with 20 decimals go beyond the 16 digits
  // kept.
  const Field fields[] = {{'F', 12, 5}, {'F', 14, 6}, {'F', 4, 2}, {'F', 25, 20}, {'F', 40, 2},
                          {'F', 30, 0}, {'E', 14, 6}, {'E', 24, 16}, {'E', 30, 20}, {'E', 10, 3},
                          {'E', 9, 3}};
  int failures = 0;
  for (double x : random_doubles(100000)) {
    for (const Field& f : fields) {
      std::string want = f.kind == 'F' ? reference_f(x, f.width, f.decimals) : reference_e(x, f.width, f.decimals);
      std::string got = f.kind == 'F' ? library_f(x, f.width, f.decimals) : library_e(x, f.width, f.decimals);
      if (want != got && ++failures <= 10)
        ADD_FAILURE() << f.kind << f.width << "." << f.decimals << " of " << x << ": want [" << want
                      << "], got [" << got << "]";
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(DecimalDifferential, RecordsUseTheSameEditing) {
  std::vector<double> values = random_doubles(300);
  std::string want;
  // A free record starts with a blank, while the two fixed fields follow each other directly,
  // padded only by their own widths.
  for (double x : values) want += " " + reference_free(x) + "\r\n" + reference_f(x, 12, 5) + reference_e(x, 14, 6) + "\r\n";
  std::string got = textout_test::file_written_by([&](text_records::TextFile& f) {
    for (double x : values) {
      text_records::write_free_record(f, {text_records::Item(x)});
      text_records::write_fixed_record(f, "(F12.5,E14.6)", {x, x});
    }
  });
  EXPECT_TRUE(test_support::same_records(want, got));
}

}  // namespace
