// The name of a call's trace file, chosen so that a traced call never cuts
// or replaces a trace file that exists, whoever wrote it.
#ifndef CATEGORIZER_ENGINE_TRACE_FILE_NAME_H
#define CATEGORIZER_ENGINE_TRACE_FILE_NAME_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace categorization {
namespace trace_file_name {

// The field a trace name is assembled in; a name never exceeds it.
constexpr std::size_t kNameField = 64;

// "categorize_dll_" + date + "_" + time + ".debug.txt", assembled in a
// kNameField-character field: each piece is cut to the room the pieces before it
// leave. With stamps of 8 and 10 characters nothing is cut and the name has
// 44 characters, e.g. categorize_dll_20240315_141503.250.debug.txt.
std::string assemble(std::string_view date, std::string_view time);

// How long a call waits for the clock to move on when the name it read is
// taken: well over a clock tick of any system, yet short enough that a clock
// that stands still costs a traced call only this much.
constexpr std::uint64_t kLongestStandstillMicroseconds = 100000;
// How long a call waits at most in all, however often the names that the
// moving clock gives are taken by other callers.
constexpr std::uint64_t kLongestWaitMicroseconds = 2000000;

// A name, and whether the file of that name was created for this call.
struct Choice {
  std::string name;
  bool created;
};

// Offers the name from `read_name()` to `create_new`, which creates the file
// and returns true only when no file of that name exists. When the name is
// taken, the name is read again until it moves on, and the new name is
// offered. `now_us()` is a steady clock in microseconds, read before each
// further reading of the name. The wait ends uncreated, with the name last
// offered, once the name has not moved on for `standstill_us` or once
// `longest_us` have passed since the first refusal. Reads once and never
// calls `now_us` when the first name is free.
template <typename ReadName, typename CreateNew, typename SteadyMicroseconds>
Choice first_free(ReadName read_name, CreateNew create_new, SteadyMicroseconds now_us,
                  std::uint64_t standstill_us, std::uint64_t longest_us) {
  std::string name = read_name();
  if (create_new(name)) return Choice{std::move(name), true};
  const std::uint64_t start = now_us();
  std::uint64_t moved = start;
  for (;;) {
    const std::uint64_t now = now_us();
    if (now - moved >= standstill_us || now - start >= longest_us)
      return Choice{std::move(name), false};
    std::string next = read_name();
    if (next == name) continue;
    name = std::move(next);
    moved = now;
    if (create_new(name)) return Choice{std::move(name), true};
  }
}

}  // namespace trace_file_name
}  // namespace categorization

#endif
