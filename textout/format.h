// The compiled form of a format text, as the fixed-format writer walks it.
//
// Grammar (blanks outside literal text are ignored everywhere, so "( A 1 4 )"
// reads as "(A14)"):
//   format  := "(" list ")"
//   list    := empty | element { "," element }
//   element := "Aw" | "Iw" | "Fw.d" | "Ew.d" | "nX" | '"' text '"' | "k(" list ")"
// with w, n and k from 1 to kMaxFormatNumber and d from 0 to it, written in
// decimal, descriptors in capitals, groups nested at most kMaxGroupDepth
// deep. Any other text is invalid; the writer then ends the process with
// exit code 8 before it writes anything of the record.
#ifndef CATEGORIZER_TEXTOUT_FORMAT_H
#define CATEGORIZER_TEXTOUT_FORMAT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textout/text_file.h"

namespace text_records {

constexpr int kMaxFormatNumber = 32767;
constexpr int kMaxGroupDepth = 32;

struct Format::Program {
  enum class Op : std::uint8_t {
    a,            // Aw: width
    i,            // Iw: width
    f,            // Fw.d: width, decimals
    e,            // Ew.d: width, decimals
    skip,         // nX: width = n
    literal,      // literal text: literals[offset, offset + length)
    group_begin,  // k( : width = k, partner = index of its group_end
    group_end,    // )  : partner = index of its group_begin
  };
  struct Step {
    Op op;
    int width;
    int decimals;
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t partner;
  };

  std::vector<Step> steps;
  std::string literals;
  // Empty for a valid format text; otherwise why it is invalid, with the
  // text itself, ready to be shown.
  std::string error;
};

// Compiles a format text; an invalid one gives a program whose error is set.
void compile_format(std::string_view format_text, Format::Program& program);

}  // namespace text_records

#endif
