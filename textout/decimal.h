// Exact decimal editing of doubles and integers for text records.
//
// Every decimal digit comes from the double's true decimal expansion, cut
// after 18 significant digits; the digits kept are rounded to nearest on that
// cut expansion, a tie (a cut tail of exactly 5 followed by zeros) going to
// the even digit; at most 16 significant digits are ever shown, further
// positions are written "0".
//
// Examples (fields between brackets):
//   free 0.5        [0.5000000000000000]      free 1e15  [1000000000000000.]
//   free 0.09       [9.000000000000000E-02]   free -0.0  [0.000000000000000E+00]
//   F12.5 -0.25     [    -0.25000]            F4.2 -0.25 [-.25]
//   F12.5 0.015625  [     0.01562]            F4.0 2.5   [  2.]
//   E14.6 9.9999996 [  0.100000E+02]          E14.6 1e-101 [  0.100000-100]
//   F12.5 -Inf      [-Inf        ]            I3 1000    [***]
#ifndef CATEGORIZER_TEXTOUT_DECIMAL_H
#define CATEGORIZER_TEXTOUT_DECIMAL_H

#include <cstddef>
#include <cstdint>

namespace text_records {

// The first 18 significant digits of a finite, positive double's exact
// decimal expansion, truncated: value = digits * 10^(exponent - 17) plus a
// remainder below one unit of the 18th digit, with 10^17 <= digits < 10^18.
struct CutExpansion {
  std::uint64_t digits;
  int exponent;  // the power of ten of the first significant digit
};

// Fast path (a 128-bit power-of-ten product) that falls back to exact
// big-integer arithmetic when the product cannot decide the truncation.
CutExpansion cut_expansion(double magnitude);
// The big-integer computation alone; slow, for checking the fast path.
CutExpansion cut_expansion_exact(double magnitude);

// The longest free-format double: "-1.234567890123456E-308".
constexpr std::size_t kMaxFreeDouble = 24;

// A double as a free-format record writes it: 16 significant digits, fixed
// notation when 0.1 <= |x| < 10^16, exponent notation otherwise; "Inf",
// "NaN", a "-" before either when the sign bit is set. Returns the length.
std::size_t edit_free_double(double x, char* out);
// An integer as a free-format record writes it. Returns the length (<= 11).
std::size_t edit_free_integer(std::int32_t value, char* out);

// Fields of exactly `width` characters written to out[0, width): Iw, Fw.d
// and Ew.d. A value that does not fit fills the field with asterisks; Inf
// and NaN stand at the left edge of an F or E field.
void edit_i_field(std::int32_t value, int width, char* out);
void edit_f_field(double x, int width, int decimals, char* out);
void edit_e_field(double x, int width, int digits, char* out);

}  // namespace text_records

#endif
