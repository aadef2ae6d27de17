// The name of a call's trace file, chosen so that a traced call never takes
// the name of the trace written just before it.
#ifndef CATEGORIZER_ENGINE_TRACE_FILE_NAME_H
#define CATEGORIZER_ENGINE_TRACE_FILE_NAME_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace categorization {
namespace trace_file_name {

// The field a trace name is assembled in; a name never exceeds it.
constexpr std::size_t kNameField = 64;

// "categorize_dll_" + date + "_" + time + ".debug.txt", assembled in a
// kNameField-character field: each piece is cut to the room the pieces before it
// leave. With stamps of 8 and 10 characters nothing is cut and the name has
// 44 characters, e.g. categorize_dll_20240315_141503.250.debug.txt.
std::string assemble(std::string_view date, std::string_view time);

// How long a call waits at most for the clock to move on: well over a clock
// tick of any system, yet short enough that a clock that stands still costs
// a traced call only this much.
constexpr std::uint64_t kLongestWaitMicroseconds = 100000;

// The name from `read_name()`. While it equals `last`, the name is read
// again, until it differs or `now_us()` (a steady clock in microseconds,
// taken before each reading) shows that `longest_wait_us` have passed since
// the first reading; then the name last read is kept, even if it equals
// `last`. Reads once and never calls `now_us` when the first name differs.
template <typename ReadName, typename SteadyMicroseconds>
std::string unlike_last(std::string_view last, ReadName read_name, SteadyMicroseconds now_us,
                        std::uint64_t longest_wait_us) {
  std::string name = read_name();
  if (name != last) return name;
  const std::uint64_t start = now_us();
  for (;;) {
    const std::uint64_t now = now_us();
    name = read_name();
    if (name != last || now - start >= longest_wait_us) return name;
  }
}

}  // namespace trace_file_name
}  // namespace categorization

#endif
