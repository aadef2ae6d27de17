// Fuzzes the decimal editing of doubles on arbitrary bit patterns against
// the exact decimal expansion (tests/textout/decimal_reference.h): the cut
// 18-digit expansion, by both of its paths, the free-format double, and F
// and E fields of arbitrary width and decimals, each written into storage of
// exactly its width.
//
// Input layout: 8 bytes, the double's bit pattern (little-endian); then,
// repeated, a kind byte (F or E) and two 16-bit words for the width and the
// decimals of one more field.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzz_bytes.h"
#include "tests/textout/decimal_reference.h"
#include "textout/decimal.h"

namespace {

[[noreturn]] void violated(const char* what, double x, const std::string& want, const std::string& got) {
  std::fprintf(stderr, "invariant violated: %s\n  x = %a (bits %016llx)\n  want [%s]\n  got  [%s]\n", what,
               x, static_cast<unsigned long long>(fuzz::bits_of(x)), want.c_str(), got.c_str());
  std::abort();
}

// "Inf", "NaN", "-Inf" or "-NaN" at the left of the field, or asterisks when
// it is too narrow.
std::string non_finite_field(double x, int width) {
  std::string text = std::signbit(x) ? "-" : "";
  text += std::isnan(x) ? "NaN" : "Inf";
  const std::size_t w = static_cast<std::size_t>(width);
  if (text.size() > w) return std::string(w, '*');
  return text + std::string(w - text.size(), ' ');
}

void check_cut(double x) {
  const double a = std::fabs(x);
  const decimal_reference::Expansion e = decimal_reference::exact_expansion(a);
  std::string cut = e.digits.substr(0, 18);
  cut += std::string(18 - cut.size(), '0');
  const text_records::CutExpansion fast = text_records::cut_expansion(a);
  const text_records::CutExpansion slow = text_records::cut_expansion_exact(a);
  const std::string got = std::to_string(fast.digits) + "e" + std::to_string(fast.exponent);
  if (std::to_string(fast.digits) != cut || fast.exponent != e.exponent)
    violated("cut expansion", x, cut + "e" + std::to_string(e.exponent), got);
  if (slow.digits != fast.digits || slow.exponent != fast.exponent)
    violated("exact cut expansion differs from the fast one", x, got,
             std::to_string(slow.digits) + "e" + std::to_string(slow.exponent));
}

void check_free(double x) {
  char out[text_records::kMaxFreeDouble];
  const std::size_t n = text_records::edit_free_double(x, out);
  if (n > sizeof out) std::abort();
  const std::string got(out, n);
  std::string want;
  if (std::isfinite(x)) {
    want = decimal_reference::reference_free(x);
  } else {
    want = std::signbit(x) ? "-" : "";
    want += std::isnan(x) ? "NaN" : "Inf";
  }
  if (got != want) violated("free-format double", x, want, got);
}

void check_field(double x, bool f, int width, int decimals) {
  std::unique_ptr<char[]> out(new char[static_cast<std::size_t>(width)]);
  if (f) {
    text_records::edit_f_field(x, width, decimals, out.get());
  } else {
    text_records::edit_e_field(x, width, decimals, out.get());
  }
  const std::string got(out.get(), static_cast<std::size_t>(width));
  std::string want;
  if (!std::isfinite(x)) {
    want = non_finite_field(x, width);
  } else if (f) {
    want = decimal_reference::reference_f(x, width, decimals);
  } else if (decimals == 0) {
    return;  // E w.0 shows no digit; its layout is the writer's own
  } else {
    want = decimal_reference::reference_e(x, width, decimals);
  }
  if (got != want) {
    char what[64];
    std::snprintf(what, sizeof what, "%c%d.%d field", f ? 'F' : 'E', width, decimals);
    violated(what, x, want, got);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  fuzz::Bytes in(data, size);
  const double x = in.raw_double();
  if (std::isfinite(x) && x != 0) check_cut(x);
  check_free(x);
  // The common fields of the report and the trace, then those the input asks for.
  check_field(x, true, 12, 5);
  check_field(x, true, 15, 8);
  check_field(x, false, 14, 6);
  for (int k = 0; k < 8 && in.remaining() >= 5; ++k) {
    const bool f = in.byte() % 2 == 0;
    const int width = 1 + in.u16() % 400;
    const int decimals = in.u16() % 400;
    check_field(x, f, width, decimals);
  }
  return 0;
}
