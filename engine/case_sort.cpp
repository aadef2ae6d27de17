// Least-significant-digit radix sort on the bits of the values, turned into
// unsigned keys that order like the doubles (negative values flipped whole,
// positive ones with the sign bit set). Eight passes of one byte each; a pass
// whose byte is the same in every key is skipped. Small inputs go to a
// comparison sort.
#include "engine/case_sort.h"

#include <algorithm>
#include <cstring>

namespace categorization {
namespace {

inline std::uint64_t key_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
}

}  // namespace

void sort_cases(Case* cases, Case* scratch, std::size_t n) {
  if (n < 256) {
    std::sort(cases, cases + n, [](const Case& a, const Case& b) { return a.value < b.value; });
    return;
  }
  std::size_t counts[8][256] = {};
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t key = key_of(cases[i].value);
    for (int digit = 0; digit < 8; ++digit) ++counts[digit][(key >> (8 * digit)) & 0xFF];
  }
  Case* from = cases;
  Case* to = scratch;
  for (int digit = 0; digit < 8; ++digit) {
    std::size_t* count = counts[digit];
    if (count[(key_of(from[0].value) >> (8 * digit)) & 0xFF] == n) continue;
    std::size_t offset = 0;
    for (int b = 0; b < 256; ++b) {
      std::size_t c = count[b];
      count[b] = offset;
      offset += c;
    }
    for (std::size_t i = 0; i < n; ++i) {
      std::uint64_t key = key_of(from[i].value);
      to[count[(key >> (8 * digit)) & 0xFF]++] = from[i];
    }
    std::swap(from, to);
  }
  if (from != cases) std::copy(from, from + n, cases);
}

}  // namespace categorization
