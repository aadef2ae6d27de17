// Edit codes: the short texts (" A14", "I5", " F7.3") that name one edit
// descriptor of a format text, looked up in constant tables so that a format
// text can be assembled at run time without converting numbers to text.
// Blanks on the left of a code are harmless: the format reader skips blanks
// outside literal text.
#ifndef CATEGORIZER_TEXTOUT_AIF_FORMAT_H
#define CATEGORIZER_TEXTOUT_AIF_FORMAT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace aif_format {

using ACode = std::array<char, 4>;
using ICode = std::array<char, 2>;
using FCode = std::array<char, 5>;

namespace table_detail {

// Writes `value` right-justified into code[first..last], blanks on the left.
template <std::size_t N>
constexpr void put_number(std::array<char, N>& code, std::size_t last, int value) {
  std::size_t at = last;
  do {
    code[at] = static_cast<char>('0' + value % 10);
    value /= 10;
    if (at == 0) break;
    --at;
  } while (value > 0);
}

constexpr std::array<ACode, 256> make_a_codes() {
  std::array<ACode, 256> table{};
  for (int n = 0; n < 256; ++n) {
    ACode code{' ', ' ', ' ', ' '};
    put_number(code, 3, n);
    std::size_t letter = n < 10 ? 2 : n < 100 ? 1 : 0;
    code[letter] = 'A';
    table[static_cast<std::size_t>(n)] = code;
  }
  return table;
}

constexpr std::array<ICode, 10> make_i_codes() {
  std::array<ICode, 10> table{};
  for (int w = 0; w < 10; ++w) table[static_cast<std::size_t>(w)] = ICode{'I', static_cast<char>('0' + w)};
  return table;
}

constexpr std::array<std::array<FCode, 10>, 6> make_f_codes() {
  std::array<std::array<FCode, 10>, 6> table{};
  for (int d = 0; d < 6; ++d) {
    for (int k = 0; k < 10; ++k) {
      int width = k + d;
      FCode code{' ', ' ', ' ', '.', static_cast<char>('0' + d)};
      put_number(code, 2, width);
      code[width < 10 ? 1 : 0] = 'F';
      table[static_cast<std::size_t>(d)][static_cast<std::size_t>(k)] = code;
    }
  }
  return table;
}

}  // namespace table_detail

// aCodeTable[n]: "A" and n right-justified in 4 characters, n = 0 to 255:
// "  A0" ... "  A9", " A10" ... " A99", "A100" ... "A255".
inline constexpr std::array<ACode, 256> aCodeTable = table_detail::make_a_codes();

// iCodeTable[w]: "I" and the digit w, w = 0 to 9.
inline constexpr std::array<ICode, 10> iCodeTable = table_detail::make_i_codes();

// fCodeTable[d][k]: "F", k + d, "." and d, right-justified in 5 characters,
// for k = 0 to 9 and d = 0 to 5; k runs fastest in storage, so the ten codes
// of d = 0 (" F0.0" ... " F9.0") come first and the last is "F14.5". The
// code (k, d) describes a field of k + d columns with d decimals.
inline constexpr std::array<std::array<FCode, 10>, 6> fCodeTable = table_detail::make_f_codes();

// The A code for the text's length without trailing blanks, the text first
// cut to 80 characters: "  A0" for a blank or empty text, " A14" for
// "CaseDataVector" with or without trailing blanks, " A80" at most.
std::string_view acode(std::string_view text);

// The I code whose width is the number of decimal digits of n, for n from 1
// to 999999999: "I1" for 1 and 9, "I4" for 1000, "I9" for 999999999.
// Outside that range the answer is two blanks.
std::string_view icode(std::int32_t n);

// The F code of a field that holds the integer digits of x, the point and d
// decimals, for 0 < x < 10^8 and d from 0 to 5; below 1 the field has room
// for the point alone. fcode(5.25, 2) is " F4.2", fcode(0.25, 2) " F3.2",
// fcode(100.0, 0) " F4.0", fcode(99999999.0, 5) "F14.5". Outside that
// range (NaN included) the answer is five blanks.
std::string_view fcode(double x, std::int32_t d);

}  // namespace aif_format

#endif
