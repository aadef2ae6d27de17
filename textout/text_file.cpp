// Text files: opening and closing in the two modes, the 8192-byte output
// buffer, free-format and fixed-format records, non-advancing output.
#include "textout/text_file.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "textout/decimal.h"
#include "textout/format.h"

namespace text_records {

// Turns items into CR LF records and moves them through one output buffer per open file. Opening
// builds a state and hands it to the TextFile. Free and fixed writes edit each item into
// characters, which go through put or put_blanks into put_raw, and flush passes the buffer to the
// platform layer. An open record and its skipped columns live in the state, so a later write can
// continue where a non-advancing one stopped. Closing ends that record, flushes, cuts an
// overwritten file and frees the state.
struct TextFile::State {
  static constexpr std::size_t kBufferSize = 8192;

  platform::FileHandle handle;
  std::string name;  // as opened: trailing blanks removed
  OpenMode mode = OpenMode::replace;
  std::uint64_t written = 0;  // bytes handed to the file so far
  std::size_t used = 0;       // bytes waiting in the buffer
  bool record_open = false;   // non-advancing output left a record unended
  // Columns that nX moved over in the open record; they become blanks only
  // when something is written after them.
  std::size_t pending_blanks = 0;
  char buffer[kBufferSize];
};

namespace {

using State = TextFile::State;

// `written` grows only here, so it leaves out bytes still in the buffer; whoever needs the full
// length must flush first.
void flush(State& s) {
  if (s.used == 0) return;
  platform::write_file(s.handle, s.buffer, s.used);
  s.written += s.used;
  s.used = 0;
}

// Appends bytes to the output, writing out every full buffer.
void put_raw(State& s, const char* data, std::size_t size) {
  while (size > 0) {
    std::size_t room = State::kBufferSize - s.used;
    std::size_t part = size < room ? size : room;
    std::memcpy(s.buffer + s.used, data, part);
    s.used += part;
    data += part;
    size -= part;
    // Flushing as soon as the buffer is full keeps `used` below 8192 between calls, so `room` is
    // at least 1 and the loop always advances. With 8190 bytes waiting and 5 to add, 2 are copied,
    // the buffer is flushed, and the other 3 start the next one.
    if (s.used == State::kBufferSize) flush(s);
  }
}

void put_blanks_raw(State& s, std::size_t count) {
  static const char kBlanks[] = "                                                                ";
  while (count > 0) {
    // sizeof counts the closing null of the literal, hence the minus 1.
    std::size_t part = count < sizeof kBlanks - 1 ? count : sizeof kBlanks - 1;
    put_raw(s, kBlanks, part);
    count -= part;
  }
}

// Appends record text; columns skipped by nX before it become blanks first.
void put(State& s, const char* data, std::size_t size) {
  if (size == 0) return;
  if (s.pending_blanks != 0) {
    std::size_t blanks = s.pending_blanks;
    s.pending_blanks = 0;
    put_blanks_raw(s, blanks);
  }
  put_raw(s, data, size);
}

// Unlike nX columns, these blanks are field content: they are written at once, together with any
// skipped columns before them, and so survive at the end of a record.
void put_blanks(State& s, std::size_t count) {
  if (count == 0) return;
  s.pending_blanks += count;
  std::size_t blanks = s.pending_blanks;
  s.pending_blanks = 0;
  put_blanks_raw(s, blanks);
}

void end_record(State& s) {
  // Columns skipped after the last text are dropped, so a record never ends in blanks that came
  // from nX alone.
  s.pending_blanks = 0;
  s.record_open = false;
  put_raw(s, "\r\n", 2);
}

void put_free_item(State& s, const Item& item) {
  char text[kMaxFreeDouble];
  switch (item.kind()) {
    case Item::Kind::text:
      put(s, item.text().data(), item.text().size());
      return;
    case Item::Kind::integer:
      // The edit fills `text` and returns the length; both happen before the body of put runs, so
      // put sees the finished characters.
      put(s, text, edit_free_integer(item.integer(), text));
      return;
    case Item::Kind::logical:
      put(s, item.integer() != 0 ? "T" : "F", 1);
      return;
    case Item::Kind::real:
      put(s, text, edit_free_double(item.real(), text));
      return;
  }
}

const char* kind_name(Item::Kind kind) {
  switch (kind) {
    case Item::Kind::text:
      return "a text";
    case Item::Kind::integer:
      return "an integer";
    case Item::Kind::logical:
      return "a truth value";
    case Item::Kind::real:
      return "a double";
  }
  return "an item";
}

[[noreturn]] void bad_item(const Format::Program::Step& step, const Item& item) {
  static const char* const kDescriptor[] = {"A", "I", "F", "E"};
  std::string message = "categorizer: format mismatch: ";
  // The table is indexed by the operation's value, so a, i, f and e must stay the first four
  // operations, in this order.
  message += kDescriptor[static_cast<int>(step.op)];
  message += " descriptor given ";
  message += kind_name(item.kind());
  platform::fail(platform::kExitBadFormat, message.c_str());
}

// One A, I, F or E field of the item.
void put_field(State& s, const Format::Program::Step& step, const Item& item) {
  using Op = Format::Program::Op;
  Item::Kind wanted = step.op == Op::a   ? Item::Kind::text
                      : step.op == Op::i ? Item::Kind::integer
                                         : Item::Kind::real;
  // Nothing is converted: an integer item given to an F or E field is a mismatch, not a double.
  if (item.kind() != wanted) bad_item(step, item);
  std::size_t width = static_cast<std::size_t>(step.width);
  if (step.op == Op::a) {
    std::string_view text = item.text();
    // A text too long for its field keeps its left part, and a short one is set to the right. In
    // width 3 \"abcdef\" gives \"abc\"; in width 5 \"ab\" gives three blanks and \"ab\".
    if (text.size() >= width) {
      put(s, text.data(), width);
    } else {
      put_blanks(s, width - text.size());
      put(s, text.data(), text.size());
    }
    return;
  }
  char local[128];
  std::vector<char> large;
  char* field = local;
  // Fields of up to 128 characters need no allocation; `large` must outlive the put below, since
  // `field` may point into it.
  if (width > sizeof local) {
    large.resize(width);
    field = large.data();
  }
  if (step.op == Op::i) {
    edit_i_field(item.integer(), step.width, field);
  } else if (step.op == Op::f) {
    edit_f_field(item.real(), step.width, step.decimals, field);
  } else {
    edit_e_field(item.real(), step.width, step.decimals, field);
  }
  put(s, field, width);
}

// Runs the parsed steps with `pc` as the position and a stack of frames for repeated groups. Items
// are taken strictly in order, one for each data descriptor reached.
void write_fixed(State& s, const Format::Program& program, const Item* items, std::size_t count,
                 bool advance) {
  using Op = Format::Program::Op;
  if (!s.record_open) s.pending_blanks = 0;
  struct Frame {
    std::size_t begin;
    int remaining;
  };
  Frame frames[kMaxGroupDepth + 1];
  int depth = 0;
  std::size_t next_item = 0;
  const std::size_t steps = program.steps.size();
  std::size_t pc = 0;
  while (pc < steps) {
    const Format::Program::Step& step = program.steps[pc];
    switch (step.op) {
      case Op::a:
      case Op::i:
      case Op::f:
      case Op::e:
        if (next_item == count) {
          // Only a data descriptor stops the record, so literals between the last item and the
          // next descriptor are still written. With no items, the literals ahead of the first
          // descriptor appear.
          pc = steps;  // items used up: the record ends here
          continue;
        }
        put_field(s, step, items[next_item++]);
        break;
      case Op::skip:
        // Only counted here; after a non-advancing write the count carries over, and the next
        // write to the record turns it into blanks.
        s.pending_blanks += static_cast<std::size_t>(step.width);
        break;
      case Op::literal:
        put(s, program.literals.data() + step.offset, step.length);
        break;
      case Op::group_begin:
        frames[depth++] = Frame{pc, step.width};
        break;
      case Op::group_end:
        // The count includes the pass just finished. For a count of 2 the first end leaves 1 and
        // jumps to the step after the group's begin; the second leaves 0 and goes on. Jumping to
        // the begin itself would push another frame.
        if (--frames[depth - 1].remaining > 0) {
          pc = frames[depth - 1].begin + 1;
          continue;
        }
        --depth;
        break;
    }
    ++pc;
  }
  // The format is not started again for leftover items: three items for two descriptors end up
  // here.
  if (next_item < count) {
    platform::fail(platform::kExitBadFormat,
                   "categorizer: format mismatch: more items than the format takes");
  }
  if (advance) {
    end_record(s);
  } else {
    s.record_open = true;
  }
}

std::string_view trimmed(std::string_view name) {
  std::size_t length = name.size();
  while (length > 0 && name[length - 1] == ' ') --length;
  return name.substr(0, length);
}

// The state of a file about to be opened on `name`. It takes its copy of the
// name before the file closes what it has open: `name` may be a view of the
// open file's own name, which closing frees.
std::unique_ptr<State> state_for(TextFile& file, std::string_view name, OpenMode mode) {
  // Without parentheses after State, the 8192 buffer bytes are not zeroed; only the first `used`
  // of them are ever read.
  std::unique_ptr<State> state(new State);
  state->name.assign(trimmed(name));
  state->mode = mode;
  if (file.is_open()) close_text_file(file);
  return state;
}

}  // namespace

// Destruction touches no file: a file still open then loses what its buffer
// holds, and its handle goes with the process.
TextFile::~TextFile() { delete state_; }

// The view points into the state, so it is valid only until the file is closed or opened again.
std::string_view TextFile::name() const {
  return state_ ? std::string_view(state_->name) : std::string_view();
}

void open_text_file(TextFile& file, std::string_view name, OpenMode mode) {
  std::unique_ptr<State> state = state_for(file, name, mode);
  state->handle = mode == OpenMode::replace ? platform::create_file(state->name.c_str())
                                            : platform::open_file_keep(state->name.c_str());
  file.state_ = state.release();
}

bool open_new_text_file(TextFile& file, std::string_view name) {
  std::unique_ptr<State> state = state_for(file, name, OpenMode::replace);
  state->handle = platform::create_new_file(state->name.c_str());
  // state_for has already closed the old file, so the object stays closed, and the unique_ptr
  // frees the unused state.
  if (!state->handle.is_open()) return false;
  file.state_ = state.release();
  return true;
}

void close_text_file(TextFile& file) {
  if (!file.is_open()) return;
  State& s = file.state();
  // The order matters: the record end must be in the buffer before the flush, and the flush must
  // come before the cut, which relies on `written`. An overwritten file of 100 bytes that received
  // 30 is cut to 30.
  if (s.record_open) end_record(s);
  flush(s);
  if (s.mode == OpenMode::overwrite) platform::cut_file(s.handle, s.written);
  // Copied out because `s` refers to the state deleted on the next line.
  platform::FileHandle handle = s.handle;
  delete file.state_;
  file.state_ = nullptr;
  platform::close_file(handle);
}

void write_free_record(TextFile& file, const Item* items, std::size_t count) {
  if (!file.is_open()) return;
  State& s = file.state();
  if (!s.record_open) put(s, " ", 1);
  for (std::size_t i = 0; i < count; ++i) {
    // Two neighbouring texts join without a blank; any other pair gets one. \"ab\", \"cd\" gives
    // \"abcd\" after the leading blank. The first item gets no separator even when it continues an
    // open record.
    if (i > 0 && !(items[i - 1].kind() == Item::Kind::text && items[i].kind() == Item::Kind::text)) {
      put(s, " ", 1);
    }
    put_free_item(s, items[i]);
  }
  end_record(s);
}

void write_free_record(TextFile& file, std::initializer_list<Item> items) {
  write_free_record(file, items.begin(), items.size());
}

void write_fixed_record(TextFile& file, const Format& format, const Item* items, std::size_t count,
                        bool advance) {
  const Format::Program& program = format.program();
  // Checked ahead of is_open, so a malformed format ends the process even when the file is closed
  // and the write would be dropped.
  if (!program.error.empty()) platform::fail(platform::kExitBadFormat, program.error.c_str());
  if (!file.is_open()) return;
  write_fixed(file.state(), program, items, count, advance);
}

void write_fixed_record(TextFile& file, const Format& format, std::initializer_list<Item> items,
                        bool advance) {
  write_fixed_record(file, format, items.begin(), items.size(), advance);
}

void write_fixed_record(TextFile& file, std::string_view format_text, const Item* items,
                        std::size_t count, bool advance) {
  // The text is parsed anew on each call, and the temporary Format lives until the write returns;
  // a caller that repeats a format can keep a Format object instead.
  write_fixed_record(file, Format(format_text), items, count, advance);
}

void write_fixed_record(TextFile& file, std::string_view format_text,
                        std::initializer_list<Item> items, bool advance) {
  write_fixed_record(file, Format(format_text), items.begin(), items.size(), advance);
}

}  // namespace text_records
