// dumpunitinfo: what the file service knows of an output unit.
//
//   (to standard output)  " " + " --------------------------------------------------"
//   "  UNIT =  20"
//   "  OPENED =  T"
//   "  NAMED =  T"
//   "  NAME = categorize_dll_20240315_141503.250.debug.txt" + 20 blanks
//   "  --------------------------------------------------"
// The name field has 64 columns; it is blank for a unit that is not
// connected.
#include <cstdio>
#include <string>
#include <string_view>

#include "textout/debugging.h"
#include "textout/debugging_label.h"
#include "textout/text_file.h"

namespace debugging {
namespace {

using text_records::Item;

constexpr std::string_view kDashLine = " --------------------------------------------------";
constexpr std::size_t kNameField = 64;

// The dash line as a free-format record on standard output. A host without
// standard output loses it silently.
void dash_line_to_standard_output() {
  std::string record = " ";
  record.append(kDashLine);
  record += '\n';
  std::fwrite(record.data(), 1, record.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

void dumpunitinfo(std::int32_t unit) {
  dash_line_to_standard_output();
  text_records::TextFile& trace = TRACE_UNIT();
  const bool opened = unit == TRACE_UNIT_NUMBER && trace.is_open();
  std::string name;
  if (opened) name = std::string(trace.name());
  const bool named = !name.empty();
  name.resize(kNameField, ' ');
  text_records::write_free_record(trace, {Item(" UNIT = "), Item(unit)});
  text_records::write_free_record(trace, {Item(" OPENED = "), Item::logical(opened ? 1 : 0)});
  text_records::write_free_record(trace, {Item(" NAMED = "), Item::logical(named ? 1 : 0)});
  text_records::write_free_record(trace, {Item(" NAME = "), Item(std::string_view(name))});
  text_records::write_free_record(trace, {Item(kDashLine)});
}

}  // namespace debugging
