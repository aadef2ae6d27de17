// Whole-file helpers for golden-file comparisons.
#ifndef CATEGORIZER_TESTS_FILES_H
#define CATEGORIZER_TESTS_FILES_H

#include <string>

#include <gtest/gtest.h>

namespace test_support {

// The file's bytes; fails the test when it cannot be read.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

// Compares two texts of CR LF records byte for byte; on a difference names
// the first differing record and shows both versions of it.
::testing::AssertionResult same_records(const std::string& expected,
                                        const std::string& actual);

}  // namespace test_support

#endif
