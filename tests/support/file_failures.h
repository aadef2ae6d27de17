// What the platform layer's file-failure message names for the failures the
// tests provoke: the failed system operation and the system's own error, its
// text on POSIX systems and its number on Windows (whose texts differ between
// versions and languages). For GoogleTest's death-test patterns, which are
// simple regular expressions on Windows.
#ifndef CATEGORIZER_TESTS_FILE_FAILURES_H
#define CATEGORIZER_TESTS_FILE_FAILURES_H

#include <string>

namespace test_support {

struct SystemFailure {
  const char* operation;
  const char* error;
};

#ifdef _WIN32
inline constexpr SystemFailure kOpenADirectory{"CreateFileA", "\\(error 5\\)"};
inline constexpr SystemFailure kOpenInAMissingDirectory{"CreateFileA", "\\(error 3\\)"};
inline constexpr SystemFailure kWriteToAFullDevice{"WriteFile", "\\(error 112\\)"};
inline constexpr SystemFailure kCutADevice{"SetEndOfFile", ""};
#else
inline constexpr SystemFailure kOpenADirectory{"open", "Is a directory"};
inline constexpr SystemFailure kOpenInAMissingDirectory{"open", "No such file or directory"};
inline constexpr SystemFailure kWriteToAFullDevice{"write", "No space left on device"};
inline constexpr SystemFailure kCutADevice{"ftruncate", "Invalid argument"};
#endif

// The pattern of the message for `failure`; `name` is the file's name as a
// pattern, or empty for the operations that do not name the file.
inline std::string failure_pattern(const SystemFailure& failure, const std::string& name = "") {
  std::string pattern = failure.operation;
  if (!name.empty()) pattern += "\\(\"" + name + "\"\\)";
  return pattern + " failed: .*" + failure.error;
}

}  // namespace test_support

#endif
