// POSIX side of the platform layer.
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/time.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace platform {
namespace {

// The caller passes errno by value, so the string building here cannot change the code before
// strerror reads it. A null name, used by calls that hold only a descriptor, leaves out the quoted
// part: "categorizer: write failed: ...".
[[noreturn]] void fail_call(const char* operation, const char* name, int error) {
  std::string message = "categorizer: ";
  message += operation;
  if (name != nullptr) {
    message += "(\"";
    message += name;
    message += "\")";
  }
  message += " failed: ";
  message += std::strerror(error);
  fail(kExitFileFailure, message.c_str());
}

int descriptor(FileHandle file) { return static_cast<int>(file.value); }

// Opens `name` for writing, creating it when missing; with O_EXCL an
// existing file gives "no file" instead of a failure.
FileHandle open_with(const char* name, int flags) {
  int fd;
  do {
    // The process's umask still narrows mode 0666, and O_CLOEXEC keeps the descriptor out of
    // programs started through exec.
    fd = ::open(name, flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if ((flags & O_EXCL) != 0 && errno == EEXIST) return FileHandle{};
    fail_call("open", name, errno);
  }
  return FileHandle{fd};
}

}  // namespace

FileHandle create_file(const char* name) { return open_with(name, O_TRUNC); }

FileHandle create_new_file(const char* name) { return open_with(name, O_EXCL); }

// With neither O_TRUNC nor O_EXCL, old bytes stay and the position starts at 0, so writing
// overwrites from the front.
FileHandle open_file_keep(const char* name) { return open_with(name, 0); }

void write_file(FileHandle file, const char* data, std::size_t size) {
  while (size > 0) {
    // write may take fewer bytes than asked: if 4 of 10 go out, data moves on by 4 and the loop
    // retries with the remaining 6.
    ssize_t written = ::write(descriptor(file), data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      fail_call("write", nullptr, errno);
    }
    // A zero return sets no errno, so ENOSPC is supplied; looping on it might never end.
    if (written == 0) fail_call("write", nullptr, ENOSPC);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// ftruncate leaves the file position alone, and a length beyond the end extends the file with zero
// bytes.
void cut_file(FileHandle file, std::uint64_t length) {
  int result;
  do {
    result = ::ftruncate(descriptor(file), static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  if (result != 0) fail_call("ftruncate", nullptr, errno);
}

void close_file(FileHandle file) {
  // A close interrupted by a signal has still released the descriptor on
  // Linux, so it is not retried.
  if (::close(descriptor(file)) != 0 && errno != EINTR) fail_call("close", nullptr, errno);
}

LocalTime local_time() {
  struct timeval now;
  ::gettimeofday(&now, nullptr);
  time_t seconds = now.tv_sec;
  struct tm parts;
  ::localtime_r(&seconds, &parts);
  LocalTime t;
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
  t.year = parts.tm_year + 1900;
  t.month = parts.tm_mon + 1;
  t.day = parts.tm_mday;
  t.hour = parts.tm_hour;
  t.minute = parts.tm_min;
  t.second = parts.tm_sec;
  // Division truncates, so 999999 microseconds give 999 and not 1000; the value belongs to the
  // same reading as the seconds.
  t.millisecond = static_cast<int>(now.tv_usec / 1000);
  return t;
}

std::uint64_t steady_microseconds() {
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // Widening comes before the multiplication, so a 32-bit time_t cannot overflow; 5 s and 1500 ns
  // give 5000001.
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

void fail(int exit_code, const char* message) {
  std::fputs(message, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  // exit runs atexit handlers and static destructors but does not unwind the stack, so callers'
  // local objects are not destroyed.
  std::exit(exit_code);
}

void fail_no_storage(const char* message) { fail(kExitNoStorage, message); }

}  // namespace platform
