// Label handling shared by the trace writers.
#ifndef CATEGORIZER_TEXTOUT_DEBUGGING_LABEL_H
#define CATEGORIZER_TEXTOUT_DEBUGGING_LABEL_H

#include <cstddef>
#include <string>
#include <string_view>

namespace debugging {

namespace label_detail {

// The first characters of `text` up to its last non-blank one, after the
// text is cut to `room` characters: leading blanks stay, trailing blanks go.
std::string_view shown_part(std::string_view text, std::size_t room);

// The label as printed: shown_part with room for 80 characters.
inline std::string_view shown_label(std::string_view label) { return shown_part(label, 80); }

// "(" + the A code of the shown label's width + tail + ")"; the tail, if
// any, starts with its comma, as in (  A9," ",I10).
std::string label_format(std::string_view shown, std::string_view tail);

// The label line of a vector or matrix dump: the shown label alone, with no
// test of its width.
void write_label_line(std::string_view label);

// A free-format write with no items: ends an open record without adding to
// it, or writes a record holding one blank.
void end_record();

}  // namespace label_detail
}  // namespace debugging

#endif
