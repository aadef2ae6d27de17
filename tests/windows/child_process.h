// Runs a program as a child process and collects what it leaves behind.
#ifndef CATEGORIZER_TESTS_WINDOWS_CHILD_PROCESS_H
#define CATEGORIZER_TESTS_WINDOWS_CHILD_PROCESS_H

#include <string>
#include <vector>

namespace test_support {

struct ChildResult {
  bool started = false;
  unsigned long exit_code = 0;
  std::string standard_error;  // everything the child wrote there
};

// Starts `program` with `arguments`, its standard output discarded and its
// standard error collected, and waits for it to end.
ChildResult run_child(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace test_support

#endif
