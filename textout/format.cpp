// Format texts: parsing into the step list that the fixed-format writer
// walks. A valid text never reads past its end; an invalid one records why.
#include "textout/format.h"

#include <utility>

namespace text_records {
namespace {

using Program = Format::Program;
using Op = Program::Op;

// Recursive descent over the text: run() calls list(), list() calls element(), and element() calls
// list() again for a group. Each parse method returns false once fail() has recorded a message,
// and callers pass that false straight up. One Parser serves one text, since position_ is never
// reset, and both the text and the program must outlive it.
class Parser {
 public:
  Parser(std::string_view text, Program& program) : text_(text), program_(program) {}

  void run() {
    if (!expect('(')) return;
    if (!list(1)) return;
    if (!expect(')')) return;
    if (peek() != kEnd) fail("text after the closing parenthesis");
  }

 private:
  static constexpr int kEnd = -1;

  // The next character that is not a blank, without taking it.
  int peek() {
    while (position_ < text_.size() && text_[position_] == ' ') ++position_;
    // The cast to unsigned char keeps a byte such as 0xFF from turning negative and being taken
    // for kEnd.
    return position_ < text_.size() ? static_cast<unsigned char>(text_[position_]) : kEnd;
  }

  bool expect(char wanted) {
    if (peek() != wanted) {
      std::string what = "'";
      what += wanted;
      what += "' expected";
      return fail(what.c_str());
    }
    ++position_;
    return true;
  }

  bool fail(const char* why) {
    // The first message wins; a later failure must not replace it. The result is false in either
    // case, so callers can write "return fail(...)".
    if (!program_.error.empty()) return false;
    std::string& e = program_.error;
    e = "categorizer: invalid format text \"";
    e.append(text_.data(), text_.size());
    e += "\": ";
    e += why;
    e += " at column ";
    e += std::to_string(position_ + 1);
    return false;
  }

  static bool is_digit(int c) { return c >= '0' && c <= '9'; }

  // A decimal number from `lowest` to kMaxFormatNumber.
  bool number(int lowest, int& value) {
    if (!is_digit(peek())) return fail("number expected");
    long long v = 0;
    // peek() steps over blanks between digits too, so "1 4" reads as 14.
    while (is_digit(peek())) {
      v = v * 10 + (text_[position_++] - '0');
      // Checking after every digit bounds v at 327679 (32767 * 10 + 9), so a long run of digits
      // cannot overflow it.
      if (v > kMaxFormatNumber) return fail("number too large");
    }
    if (v < lowest) return fail("number too small");
    value = static_cast<int>(v);
    return true;
  }

  void add(Op op, int width, int decimals) {
    program_.steps.push_back(Program::Step{op, width, decimals, 0, 0, 0});
  }

  bool list(int depth) {
    if (peek() == ')') return true;  // an empty list
    // After a comma an element is required: "(I3,)" fails in element() on the ")", although "()"
    // is a valid empty list.
    for (;;) {
      if (!element(depth)) return false;
      if (peek() != ',') return true;
      ++position_;
    }
  }

  bool element(int depth) {
    int c = peek();
    if (c == '"') return literal();
    if (is_digit(c)) {
      int count = 0;
      if (!number(1, count)) return false;
      c = peek();
      if (c == 'X') {
        ++position_;
        add(Op::skip, count, 0);
        return true;
      }
      if (c == '(') {
        // The outermost parentheses count as depth 1. The limit bounds the recursion here and the
        // frames array that write_fixed keeps on its stack.
        if (depth >= kMaxGroupDepth) return fail("groups nested too deeply");
        ++position_;
        std::size_t begin = program_.steps.size();
        add(Op::group_begin, count, 0);
        if (!list(depth + 1) || !expect(')')) return false;
        std::size_t end = program_.steps.size();
        add(Op::group_end, 0, 0);
        program_.steps[begin].partner = static_cast<std::uint32_t>(end);
        program_.steps[end].partner = static_cast<std::uint32_t>(begin);
        return true;
      }
      // A count stands only before X or a group, so "3I4" is refused and has to be written
      // "3(I4)".
      return fail("'X' or '(' expected after a count");
    }
    if (c == 'A' || c == 'I') {
      ++position_;
      if (c == 'A' && is_digit(peek())) {
        std::size_t start = position_;
        int width = 0;
        // Zero is let through here so that it gets its own message, with position_ set back to
        // make the column point at the width.
        if (!number(0, width)) return false;
        if (width == 0) {
          position_ = start;
          return fail("A descriptor of width 0");
        }
        add(Op::a, width, 0);
        return true;
      }
      int width = 0;
      if (!number(1, width)) return false;
      add(c == 'A' ? Op::a : Op::i, width, 0);
      return true;
    }
    if (c == 'F' || c == 'E') {
      ++position_;
      int width = 0, decimals = 0;
      // The point and the decimals are required even when there are none: "F4.0" is accepted, "F4"
      // is not.
      if (!number(1, width) || !expect('.') || !number(0, decimals)) return false;
      add(c == 'F' ? Op::f : Op::e, width, decimals);
      return true;
    }
    if (c == kEnd) return fail("unexpected end");
    return fail("edit descriptor expected");
  }

  bool literal() {
    ++position_;  // the opening quote
    // From here the text is scanned directly, not through peek(), because blanks inside a literal
    // belong to it.
    std::size_t start = position_;
    while (position_ < text_.size() && text_[position_] != '"') ++position_;
    if (position_ >= text_.size()) return fail("literal text without its closing quote");
    // The offset is the length of the shared string before this text is appended: "ab" followed by
    // "c" gives offsets 0 and 2, lengths 2 and 1.
    Program::Step step{Op::literal, 0, 0, static_cast<std::uint32_t>(program_.literals.size()),
                       static_cast<std::uint32_t>(position_ - start), 0};
    program_.literals.append(text_.data() + start, position_ - start);
    program_.steps.push_back(step);
    ++position_;  // the closing quote
    return true;
  }

  std::string_view text_;
  Program& program_;
  std::size_t position_ = 0;
};

}  // namespace

void compile_format(std::string_view format_text, Program& program) {
  program.steps.clear();
  program.literals.clear();
  // Must be empty before parsing, because fail() keeps an error that is already there.
  program.error.clear();
  Parser(format_text, program).run();
  if (!program.error.empty()) {
    // A failed parse can leave a group_begin without its end, so no partial step list is handed
    // on.
    program.steps.clear();
    program.literals.clear();
  }
}

Format::Format(std::string_view format_text) : program_(new Program) {
  compile_format(format_text, *program_);
}

Format::~Format() = default;
Format::Format(Format&&) noexcept = default;
Format& Format::operator=(Format&&) noexcept = default;

}  // namespace text_records
