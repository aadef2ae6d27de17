// Helpers of the text-record tests: run writes against a fresh file in a
// scratch directory and read back what it holds.
#ifndef CATEGORIZER_TESTS_TEXTOUT_RECORDS_H
#define CATEGORIZER_TESTS_TEXTOUT_RECORDS_H

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"
#include "textout/text_file.h"

namespace textout_test {

// The bytes of a file written by `writes` in mode replace.
inline std::string file_written_by(const std::function<void(text_records::TextFile&)>& writes) {
  test_support::ScratchDir scratch;
  text_records::TextFile file;
  text_records::open_text_file(file, "records.txt", text_records::OpenMode::replace);
  writes(file);
  text_records::close_text_file(file);
  return test_support::read_file("records.txt");
}

// The one record that `writes` writes, without its CR LF; "<not one record>"
// when the file does not hold exactly one CR LF at its end.
inline std::string record_written_by(const std::function<void(text_records::TextFile&)>& writes) {
  std::string bytes = file_written_by(writes);
  if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0 ||
      bytes.find("\r\n") != bytes.size() - 2)
    return "<not one record>";
  return bytes.substr(0, bytes.size() - 2);
}

inline std::string free_record(std::initializer_list<text_records::Item> items) {
  return record_written_by([&](text_records::TextFile& f) { text_records::write_free_record(f, items); });
}

inline std::string fixed_record(const char* format, std::initializer_list<text_records::Item> items) {
  return record_written_by(
      [&](text_records::TextFile& f) { text_records::write_fixed_record(f, format, items); });
}

// A double from its bit pattern.
inline double from_bits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

}  // namespace textout_test

#endif
