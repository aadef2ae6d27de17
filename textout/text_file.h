// Text files of CR LF records: free-format records written from a list of
// items, fixed-format records written from edit descriptors, non-advancing
// output, the date and time stamps.
//
// A file failure never returns: it ends the process with exit code 12
// through the platform layer.
#ifndef CATEGORIZER_TEXTOUT_TEXT_FILE_H
#define CATEGORIZER_TEXTOUT_TEXT_FILE_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace text_records {

enum class OpenMode {
  replace,    // create, or cut an existing file to length 0
  overwrite,  // create if missing; write from byte 0; cut to the bytes written at closing
};

// One item of a record: a text, a 32-bit integer, a truth value or a double.
class Item {
 public:
  enum class Kind { text, integer, logical, real };

  Item(std::string_view text) : kind_(Kind::text), text_(text) {}
  Item(const char* text) : kind_(Kind::text), text_(text) {}
  Item(std::int32_t value) : kind_(Kind::integer), integer_(value) {}
  Item(double value) : kind_(Kind::real), real_(value) {}
  // A truth value: any non-zero word is true.
  static Item logical(std::int32_t truth) {
    Item item(truth);
    item.kind_ = Kind::logical;
    return item;
  }

  Kind kind() const { return kind_; }
  std::string_view text() const { return text_; }
  std::int32_t integer() const { return integer_; }
  double real() const { return real_; }

 private:
  Kind kind_;
  std::string_view text_;
  std::int32_t integer_ = 0;
  double real_ = 0.0;
};

class Format;

// A text file: while open, its name, its 8192-byte output buffer and its
// open record, if non-advancing output left one. That state is made when the
// file is opened and released when it is closed, so a closed file holds no
// storage. Destroying the object touches no file: close it first, or what its
// buffer holds is lost.
class TextFile {
 public:
  constexpr TextFile() noexcept = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  bool is_open() const { return state_ != nullptr; }
  // The name as opened, trailing blanks removed; empty when closed.
  std::string_view name() const;

  struct State;
  // Only while open.
  State& state() { return *state_; }

 private:
  friend void open_text_file(TextFile& file, std::string_view name, OpenMode mode);
  friend bool open_new_text_file(TextFile& file, std::string_view name);
  friend void close_text_file(TextFile& file);

  State* state_ = nullptr;  // owned; null while closed
};

// Opens `name` (trailing blanks removed; relative to the current directory);
// a file that the object still has open is closed first. `name` may be the
// object's own name().
void open_text_file(TextFile& file, std::string_view name, OpenMode mode);
// As open_text_file in mode replace, but creates the file only when no file
// of that name exists, in one step that no other process can come between;
// when one exists, returns false with the object closed and that file left
// as it is.
bool open_new_text_file(TextFile& file, std::string_view name);
// Writes out the buffer, cuts an `overwrite` file to the bytes written and
// closes it; an open record is ended first. Closing a file that is not open
// does nothing.
void close_text_file(TextFile& file);

// One free-format record. With an open record it continues that record
// without a leading blank; with no items it ends the open record, or writes a
// record holding one blank. Writes to a file that is not open are dropped.
void write_free_record(TextFile& file, std::initializer_list<Item> items);
void write_free_record(TextFile& file, const Item* items, std::size_t count);

// A parsed format text: "(" edit descriptors separated by commas ")"
// (grammar in textout/format.h). Parsing never fails by itself: a write with
// an invalid text (an A of width 0, or anything malformed) ends the process
// with exit code 8 before it writes anything.
class Format {
 public:
  explicit Format(std::string_view format_text);
  ~Format();
  Format(Format&&) noexcept;
  Format& operator=(Format&&) noexcept;

  struct Program;
  const Program& program() const { return *program_; }

 private:
  std::unique_ptr<Program> program_;
};

// One fixed-format record; with advance false the record is left open. Each
// A, I, F or E descriptor takes the next item, which must be a text, an
// integer, a double and a double; a mismatch, or an item left over when the
// format ends, ends the process with exit code 8.
void write_fixed_record(TextFile& file, const Format& format,
                        std::initializer_list<Item> items, bool advance = true);
void write_fixed_record(TextFile& file, const Format& format, const Item* items,
                        std::size_t count, bool advance = true);
void write_fixed_record(TextFile& file, std::string_view format_text,
                        std::initializer_list<Item> items, bool advance = true);
void write_fixed_record(TextFile& file, std::string_view format_text, const Item* items,
                        std::size_t count, bool advance = true);

// The local date as CCYYMMDD and the local time as hhmmss.sss, each from its
// own reading of the clock.
std::string date_stamp();
std::string time_stamp();

}  // namespace text_records

#endif
