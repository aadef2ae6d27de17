// The library's view of its host system: files, the local clock,
// floating-point control, fatal errors. Every operation either succeeds or
// ends the process with the exit code of its failure; none returns a status.
#ifndef CATEGORIZER_PLATFORM_PLATFORM_H
#define CATEGORIZER_PLATFORM_PLATFORM_H

#include <cstddef>
#include <cstdint>

namespace platform {

// An open file of the host system. `value` is a POSIX descriptor or a Win32
// HANDLE; -1 marks "no file".
struct FileHandle {
  std::intptr_t value = -1;
  bool is_open() const { return value != -1; }
};

// Creates the file, or cuts an existing one to length 0.
FileHandle create_file(const char* name);
// Creates the file only when no file of that name exists, in one step that
// no other process can come between; gives "no file" when one exists,
// whoever holds it, and leaves that file as it is.
FileHandle create_new_file(const char* name);
// Opens an existing file without cutting it, creating it when missing.
FileHandle open_file_keep(const char* name);
// Writes all `size` bytes at the file's current position.
void write_file(FileHandle file, const char* data, std::size_t size);
// Sets the file's length to `length` bytes.
void cut_file(FileHandle file, std::uint64_t length);
void close_file(FileHandle file);

struct LocalTime {
  int year;         // e.g. 2024
  int month;        // 1..12
  int day;          // 1..31
  int hour;         // 0..23
  int minute;       // 0..59
  int second;       // 0..59 (60 for a leap second where the system has one)
  int millisecond;  // 0..999
};
// One reading of the local clock.
LocalTime local_time();

// Microseconds since an arbitrary start, from a clock that never moves back
// and that no change of the local time moves; for bounding a wait.
std::uint64_t steady_microseconds();

// Masks every x87 exception and sets its precision to 53 bits, leaving the
// rounding and infinity control as found; on a "GenuineIntel" processor with
// SSE also sets the six MXCSR exception masks, leaving the rest as found.
void set_floating_point_environment();

// Masks, for the duration of one call, the floating-point exceptions that the
// calling thread leaves unmasked (a processor on which the first call leaves
// MXCSR alone, or a thread other than the first call's), so that the
// library's divisions by zero and invalid operations never trap; the
// destructor gives the thread its control words back, flags included. Does
// nothing when every exception is masked already.
class FloatingPointCallGuard {
 public:
  FloatingPointCallGuard();
  ~FloatingPointCallGuard();
  FloatingPointCallGuard(const FloatingPointCallGuard&) = delete;
  FloatingPointCallGuard& operator=(const FloatingPointCallGuard&) = delete;

 private:
  alignas(8) unsigned char state_[40];  // the platform's saved state
};

// Exit codes of the fatal paths.
constexpr int kExitBadFormat = 8;
constexpr int kExitFileFailure = 12;
constexpr int kExitNoStorage = 16;

// Shows `message` (standard error for a console host, a message box
// otherwise) and ends the process with `exit_code`.
[[noreturn]] void fail(int exit_code, const char* message);
// Writes `message` to the process's console, if it has one, and ends the
// process with exit code 16.
[[noreturn]] void fail_no_storage(const char* message);

}  // namespace platform

#endif
