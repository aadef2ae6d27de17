// Test helpers: TRACE_UNIT() opened on a file of a scratch directory, and
// records joined as a file holds them.
#ifndef CATEGORIZER_TESTS_TEXTOUT_TRACE_CAPTURE_H
#define CATEGORIZER_TESTS_TEXTOUT_TRACE_CAPTURE_H

#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"
#include "textout/debugging.h"
#include "textout/text_file.h"

namespace test_support {

// Opens TRACE_UNIT() on "trace.txt" in a fresh scratch directory for the
// life of the object; contents() closes it and gives the file's bytes.
class TraceCapture {
 public:
  TraceCapture() { debugging::open_trace_unit("trace.txt"); }
  ~TraceCapture() { text_records::close_text_file(debugging::TRACE_UNIT()); }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  std::string contents() {
    text_records::close_text_file(debugging::TRACE_UNIT());
    return read_file(scratch_.path() + "/trace.txt");
  }

 private:
  ScratchDir scratch_;
};

// Whether `name` has the form categorize_dll_CCYYMMDD_hhmmss.sss.debug.txt,
// digits where the stamps stand.
inline bool is_trace_file_name(const std::string& name) {
  const std::string pattern = "categorize_dll_99999999_999999.999.debug.txt";
  if (name.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    bool digit = name[i] >= '0' && name[i] <= '9';
    if (pattern[i] == '9' ? !digit : name[i] != pattern[i]) return false;
  }
  return true;
}

// Value `index` (1 to 10) of the first CaseDataVector dump of a trace, read
// from its value row, which follows the label and the index row; nothing
// when the trace holds no such dump. For dumps of at most 10 cases.
inline std::optional<double> case_data_value(const std::string& trace, int index) {
  std::size_t at = trace.find("CaseDataVector\r\n");
  if (at == std::string::npos) return std::nullopt;
  at = trace.find("\r\n", at + 16);
  if (at == std::string::npos) return std::nullopt;
  std::istringstream values(trace.substr(at + 2, 13 * static_cast<std::size_t>(index)));
  double value = 0;
  for (int k = 0; k < index; ++k) values >> value;
  return value;
}

// Each record followed by CR LF.
inline std::string records(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  return joined;
}

}  // namespace test_support

#endif
