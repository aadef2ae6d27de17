// Fuzzes the trace writers and the category collapser: arbitrary labels
// (longer than the 80 characters shown, leading and trailing blanks, any
// byte), texts, values, and vectors and matrices of any extent, written to
// a trace file opened for each item. Every item must leave a non-empty file
// that ends with a complete record. The collapser's new indices must start
// at 1 and rise by at most 1 from one category to the next.
//
// Input layout: one operation after another: an operation byte, a label
// (length byte and bytes), then what the writer takes (values as
// fuzz::draw_double reads them, counts from single bytes). Writes
// "trace_fuzz.txt" in the current directory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/collapser.h"
#include "fuzz/fuzz_bytes.h"
#include "textout/debugging.h"
#include "textout/text_file.h"

namespace {

constexpr const char* kFile = "trace_fuzz.txt";

[[noreturn]] void violated(const char* what) {
  std::fprintf(stderr, "invariant violated: %s\n", what);
  std::abort();
}

std::string read_text(fuzz::Bytes& in, std::size_t limit) {
  std::string text;
  const std::size_t length = in.byte() % limit;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(in.byte());
  return text;
}

// A label with a non-blank character among the 80 a writer shows, as every
// labelled writer needs: a label whose shown part is blank gets one 'L', at
// its end when it is shorter than that, else as its 80th character, so that
// long labels and their leading blanks stay inputs.
std::string read_label(fuzz::Bytes& in) {
  constexpr std::size_t kShown = 80;
  std::string label = read_text(in, 120);
  if (label.find_first_not_of(' ') >= kShown)
    label.insert(std::min(label.size(), kShown - 1), 1, 'L');
  return label;
}

// Storage of exactly n elements (none for n <= 0), so that a read past the
// counts is a sanitizer report.
template <class T>
std::unique_ptr<T[]> values(fuzz::Bytes& in, std::int64_t n, std::vector<double>& drawn) {
  if (n <= 0) return nullptr;
  std::unique_ptr<T[]> v(new T[static_cast<std::size_t>(n)]);
  for (std::int64_t i = 0; i < n; ++i) {
    if constexpr (std::is_same_v<T, double>) {
      v[i] = fuzz::draw_double(in, drawn);
      drawn.push_back(v[i]);
    } else {
      v[i] = static_cast<std::int32_t>(in.u32());
    }
  }
  return v;
}

std::int32_t extent(fuzz::Bytes& in, int largest) {
  return static_cast<std::int32_t>(in.byte() % (largest + 4)) - 3;
}

void collapse(fuzz::Bytes& in, std::int32_t idebug) {
  const std::int32_t n = extent(in, 40);
  std::unique_ptr<std::int32_t[]> neg(n > 0 ? new std::int32_t[n] : nullptr);
  std::unique_ptr<std::int32_t[]> pos(n > 0 ? new std::int32_t[n] : nullptr);
  std::unique_ptr<std::int32_t[]> index(n > 0 ? new std::int32_t[n] : nullptr);
  for (std::int32_t i = 0; i < n; ++i) {
    // Mostly empty, small or zero counts, now and then any integer.
    const std::uint8_t b = in.byte();
    neg[i] = b < 240 ? b % 4 : static_cast<std::int32_t>(in.u32());
    const std::uint8_t c = in.byte();
    pos[i] = c < 240 ? c % 4 : static_cast<std::int32_t>(in.u32());
  }
  categorization::mirvex4_collapser(neg.get(), pos.get(), n, idebug, index.get());
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t previous = i == 0 ? 0 : index[i - 1];
    if (index[i] != previous + (i == 0 ? 1 : 0) && index[i] != previous + 1)
      violated("collapsed indices do not start at 1 and rise by at most 1");
  }
}

// One item, written to a fresh trace file.
void write_item(fuzz::Bytes& in) {
  const std::uint8_t op = in.byte() % 16;
  const std::string label = read_label(in);
  std::vector<double> drawn;
  debugging::open_trace_unit(kFile);
  switch (op) {
    case 0: debugging::displaystatemsg(read_text(in, 120)); break;
    case 1: debugging::displaystateint(label, static_cast<std::int32_t>(in.u32())); break;
    case 2: debugging::displaystaterl8(label, fuzz::draw_double(in, drawn)); break;
    case 3: debugging::displaystatelog(label, static_cast<std::int32_t>(in.u32())); break;
    case 4: debugging::displaystatetext(label, read_text(in, 255) + read_text(in, 255)); break;
    case 5: {
      const std::int32_t n = extent(in, 30);
      debugging::displaystateintarray1(label, values<std::int32_t>(in, n, drawn).get(), n);
      break;
    }
    case 6: {
      const std::int32_t n = extent(in, 30);
      debugging::displaystaterl8array1(label, values<double>(in, n, drawn).get(), n);
      break;
    }
    case 7:
    case 8: {
      const std::int32_t hi = extent(in, 30);
      const std::int32_t lo = 1 + in.byte() % 32;  // lo above hi dumps nothing
      if (op == 7) {
        debugging::displaystateintarray01(label, values<std::int32_t>(in, hi, drawn).get(), lo, hi);
      } else {
        debugging::displaystaterl8array01(label, values<double>(in, hi, drawn).get(), lo, hi);
      }
      break;
    }
    case 9:
    case 10:
    case 11:
    case 12: {
      const std::int32_t d1 = extent(in, 12), d2 = extent(in, 12);
      const std::int32_t transposed = static_cast<std::int32_t>(in.byte() % 3) - 1;
      const std::int64_t n = d1 > 0 && d2 > 0 ? std::int64_t{d1} * d2 : 0;
      if (op == 9) debugging::displaystaterl8array2(label, values<double>(in, n, drawn).get(), d1, d2);
      if (op == 10)
        debugging::displaystaterl8array2r(label, values<double>(in, n, drawn).get(), d1, d2, transposed);
      if (op == 11) debugging::displaystateintarray2(label, values<std::int32_t>(in, n, drawn).get(), d1, d2);
      if (op == 12)
        debugging::displaystateintarray2r(label, values<std::int32_t>(in, n, drawn).get(), d1, d2,
                                          transposed);
      break;
    }
    case 13: {
      const std::int32_t d1 = extent(in, 12), hi2 = extent(in, 12);
      const std::int32_t lo2 = 1 + in.byte() % 14;
      const std::int64_t n = d1 > 0 && hi2 > 0 ? std::int64_t{d1} * hi2 : 0;
      debugging::displaystaterl8array02(label, values<double>(in, n, drawn).get(), d1, lo2, hi2);
      break;
    }
    default:
      collapse(in, static_cast<std::int32_t>(in.byte() % 3));
      break;
  }
  text_records::close_text_file(debugging::TRACE_UNIT());
  std::ifstream file(kFile, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const bool collapser_untraced = op >= 14 && bytes.empty();
  if (!collapser_untraced && (bytes.size() < 3 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0))
    violated("an item left no complete record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes in(data, size);
  while (!in.exhausted()) write_item(in);
  // The collapser outside a traced call writes nothing anywhere.
  fuzz::Bytes again(data, size);
  collapse(again, 1);
  return 0;
}
