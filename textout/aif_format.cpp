#include "textout/aif_format.h"

namespace aif_format {
namespace {

constexpr std::size_t kLabelWidth = 80;
constexpr std::string_view kBlankICode = "  ";
constexpr std::string_view kBlankFCode = "     ";

template <std::size_t N>
std::string_view view(const std::array<char, N>& code) {
  return std::string_view(code.data(), N);
}

}  // namespace

std::string_view acode(std::string_view text) {
  std::string_view kept = text.substr(0, kLabelWidth);
  std::size_t last = kept.find_last_not_of(' ');
  std::size_t n = last == std::string_view::npos ? 0 : last + 1;
  return view(aCodeTable[n]);
}

std::string_view icode(std::int32_t n) {
  if (n < 1 || n > 999999999) return kBlankICode;
  std::size_t digits = 1;
  for (std::int32_t limit = 10; digits < 9 && n >= limit; limit *= 10) ++digits;
  return view(iCodeTable[digits]);
}

std::string_view fcode(double x, std::int32_t d) {
  // The comparisons are exact: every power of ten up to 10^8 is a double, so
  // an exact power of ten counts its full digits, and a value just below one
  // is never taken for it as a rounded logarithm could.
  if (!(x > 0.0 && x < 1e8) || d < 0 || d > 5) return kBlankFCode;
  std::size_t k = 1;
  for (double limit = 1.0; k < 9 && x >= limit; limit *= 10.0) ++k;
  return view(fCodeTable[static_cast<std::size_t>(d)][k]);
}

}  // namespace aif_format
