/*
 * Reads, writes and probes whole files in binary mode, and compares two record texts so that a
 * failing test names the first record that differs. same_records compares the whole strings first
 * and cuts them up with split_records only after a mismatch.
 */
#include "tests/support/files.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace test_support {

std::string read_file(const std::string& path) {
  // In text mode Windows would turn CR LF into LF, and the record ends could not be checked.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::ostringstream bytes;
  // An empty file inserts nothing and sets failbit on `bytes`, but str() still gives the empty
  // string.
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool file_exists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

namespace {

std::vector<std::string> split_records(const std::string& text) {
  std::vector<std::string> records;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      // An unterminated last record gets a visible mark: "a\r\nb" gives "a" and "b<no CR LF>",
      // which differs from a terminated "b".
      records.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    records.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return records;
}

}  // namespace

::testing::AssertionResult same_records(const std::string& expected,
                                        const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::vector<std::string> want = split_records(expected);
  std::vector<std::string> got = split_records(actual);
  std::size_t n = std::max(want.size(), got.size());
  for (std::size_t i = 0; i < n; ++i) {
    std::string w = i < want.size() ? want[i] : "<missing>";
    std::string g = i < got.size() ? got[i] : "<missing>";
    if (w != g)
      return ::testing::AssertionFailure()
             << "record " << (i + 1) << " differs\n  expected: [" << w
             << "]\n  actual:   [" << g << "]";
  }
  return ::testing::AssertionFailure() << "texts differ in their line ends";
}

}  // namespace test_support
