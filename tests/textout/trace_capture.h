// Test helpers: TRACE_UNIT() opened on a file of a scratch directory, and
// records joined as a file holds them.
#ifndef CATEGORIZER_TESTS_TEXTOUT_TRACE_CAPTURE_H
#define CATEGORIZER_TESTS_TEXTOUT_TRACE_CAPTURE_H

#include <initializer_list>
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

// Each record followed by CR LF.
inline std::string records(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  return joined;
}

}  // namespace test_support

#endif
