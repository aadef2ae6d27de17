// The trace stream, the label handling and the scalar writers.
#include "textout/debugging.h"

#include <new>

#include "textout/aif_format.h"
#include "textout/debugging_label.h"

namespace debugging {

using text_records::Item;

bool debugMode = false;

text_records::TextFile& TRACE_UNIT() {
  // Built in place on first use and never destroyed, in storage that needs
  // no destructor, so that nothing of the library runs when it is loaded or
  // unloaded. A closed file holds no storage, so nothing of it outlives a
  // call either.
  alignas(text_records::TextFile) static unsigned char storage[sizeof(text_records::TextFile)];
  // A null constant needs no run-time initialisation, so the first call builds the closed file in
  // the static bytes and later calls hand back that same object.
  static text_records::TextFile* unit = nullptr;
  if (unit == nullptr) unit = new (storage) text_records::TextFile();
  return *unit;
}

void open_trace_unit(std::string_view name) {
  text_records::open_text_file(TRACE_UNIT(), name, text_records::OpenMode::replace);
}

bool open_new_trace_unit(std::string_view name) {
  return text_records::open_new_text_file(TRACE_UNIT(), name);
}

namespace label_detail {

// The cut comes before the trim, so blanks that the cut leaves at the end go too: "ab  cd" with
// room 4 is first "ab  ", then "ab". The result is a view into the caller's characters and lives
// no longer than they do.
std::string_view shown_part(std::string_view text, std::size_t room) {
  std::string_view kept = text.substr(0, room);
  std::size_t last = kept.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : kept.substr(0, last + 1);
}

// The length of the shown text picks its A code, so it must not exceed 255, the table's last
// index. "numNormal" has 9 characters, and with the tail for an integer the format becomes (  A9,"
// ",I10).
std::string label_format(std::string_view shown, std::string_view tail) {
  const aif_format::ACode& code = aif_format::aCodeTable[shown.size()];
  std::string format;
  format.reserve(2 + code.size() + tail.size());
  format += '(';
  format.append(code.data(), code.size());
  format.append(tail.data(), tail.size());
  format += ')';
  return format;
}

void write_label_line(std::string_view label) {
  std::string_view shown = shown_label(label);
  text_records::write_fixed_record(TRACE_UNIT(), label_format(shown, ""), {Item(shown)});
}

// A free record without items ends the record that non-advancing writes have left open; with none
// open it writes a record of one blank. The vector and matrix writers rely on both uses.
void end_record() { text_records::write_free_record(TRACE_UNIT(), nullptr, 0); }

}  // namespace label_detail

using label_detail::label_format;
using label_detail::shown_label;

void displaystatemsg(std::string_view label) {
  std::string_view shown = shown_label(label);
  // Unlike the other writers, this one accepts a blank label, and must turn away before an A0
  // descriptor is built.
  if (shown.empty()) {
    label_detail::end_record();
    return;
  }
  text_records::write_fixed_record(TRACE_UNIT(), label_format(shown, ""), {Item(shown)});
}

void displaystateint(std::string_view label, std::int32_t value) {
  std::string_view shown = shown_label(label);
  text_records::write_fixed_record(TRACE_UNIT(), label_format(shown, ",\" \",I10"),
                                   {Item(shown), Item(value)});
}

// F15.8 leaves six columns before the point for the sign and the integer digits.
void displaystaterl8(std::string_view label, double value) {
  std::string_view shown = shown_label(label);
  text_records::write_fixed_record(TRACE_UNIT(), label_format(shown, ",\" \",F15.8"),
                                   {Item(shown), Item(value)});
}

void displaystatelog(std::string_view label, std::int32_t value) {
  std::string_view shown = shown_label(label);
  // The widths A6 and A7 are the exact lengths of ": TRUE" and ": FALSE"; a changed text needs its
  // width changed with it. Negative values count as true.
  if (value != 0) {
    text_records::write_fixed_record(TRACE_UNIT(), label_format(shown, ",A6"),
                                     {Item(shown), Item(": TRUE")});
  } else {
    text_records::write_fixed_record(TRACE_UNIT(), label_format(shown, ",A7"),
                                     {Item(shown), Item(": FALSE")});
  }
}

void displaystatetext(std::string_view label, std::string_view text) {
  std::string_view shown = shown_label(label);
  // The limit of 255 keeps the index into aCodeTable below within its 256 entries.
  std::string_view shown_text = label_detail::shown_part(text, 255);
  if (shown_text.empty()) {
    // An A0 descriptor would end the process; a blank text shows as nothing.
    text_records::write_fixed_record(TRACE_UNIT(), label_format(shown, ",\" \""), {Item(shown)});
    return;
  }
  const aif_format::ACode& code = aif_format::aCodeTable[shown_text.size()];
  // For the text "abc" the tail becomes ," ",  A3 and the reader skips the code's leading blanks.
  std::string tail = ",\" \",";
  tail.append(code.data(), code.size());
  text_records::write_fixed_record(TRACE_UNIT(), label_format(shown, tail),
                                   {Item(shown), Item(shown_text)});
}

}  // namespace debugging
