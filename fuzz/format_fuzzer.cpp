// Fuzzes the format text reader and the record writers. Every format text is
// compiled and checked against a small recursive-descent reader of the same
// grammar, written here: both must accept the same texts and read the same
// steps. With a valid text, a sequence of fixed-format writes (advancing or
// not) and free-format writes goes to a file, and the file must hold exactly
// the records that a model of the record rules predicts: literal text, A
// fields, I fields, skipped columns and free items byte for byte, every F
// and E field in exactly its width and in the shape its descriptor gives.
// (The digits of F and E fields and of free doubles are checked against the
// exact decimal expansion by the decimal fuzz target.)
//
// Input layout: a length byte (255: two more bytes extend it) and the format
// text; a byte with the number of writes; per write a kind byte (fixed
// advancing, fixed non-advancing, free) and an item count byte, then the
// items as the walk asks for them. Writes "format_fuzz.txt" in the current
// directory.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "textout/decimal.h"
#include "textout/format.h"
#include "textout/text_file.h"

namespace {

using text_records::Item;
using Op = text_records::Format::Program::Op;

constexpr const char* kFile = "format_fuzz.txt";
// What the model agrees to walk and write per input; a format that asks for
// more (nested repeat counts multiply) is only compiled.
constexpr std::size_t kStepBudget = 200000;
constexpr std::size_t kByteBudget = 1 << 20;

[[noreturn]] void violated(const char* what, const std::string& format) {
  std::fprintf(stderr, "invariant violated: %s\n  format text: \"%s\"\n", what, format.c_str());
  std::abort();
}

// ---- The reference reader ------------------------------------------------

struct Node {
  Op op;
  int width = 0;     // w, n or the repeat count
  int decimals = 0;  // d
  std::string literal;
  std::vector<Node> children;  // of a group
};

// Reads the format text with its blanks outside literal text removed.
class Reader {
 public:
  explicit Reader(const std::string& text) {
    bool in_literal = false;
    for (char c : text) {
      if (c == '"') in_literal = !in_literal;
      if (in_literal || c == '"' || c != ' ') s_ += c;
    }
  }

  // True when the text is valid; `top` then holds its elements.
  bool read(std::vector<Node>& top) {
    if (!take('(') || !list(top, 1) || !take(')')) return false;
    return at_ == s_.size();
  }

 private:
  bool take(char c) {
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool next_is(char c) const { return at_ < s_.size() && s_[at_] == c; }
  bool next_is_digit() const { return at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9'; }

  bool number(int lowest, int& value) {
    if (!next_is_digit()) return false;
    long long v = 0;
    while (next_is_digit()) {
      v = v * 10 + (s_[at_++] - '0');
      if (v > text_records::kMaxFormatNumber) return false;
    }
    value = static_cast<int>(v);
    return v >= lowest;
  }

  // depth: the parentheses around the list, the outer one included.
  bool list(std::vector<Node>& into, int depth) {
    if (next_is(')')) return true;
    for (;;) {
      Node node;
      if (!element(node, depth)) return false;
      into.push_back(std::move(node));
      if (!take(',')) return true;
    }
  }

  bool element(Node& node, int depth) {
    if (take('"')) {
      const std::size_t end = s_.find('"', at_);
      if (end == std::string::npos) return false;
      node.op = Op::literal;
      node.literal = s_.substr(at_, end - at_);
      at_ = end + 1;
      return true;
    }
    if (next_is_digit()) {
      if (!number(1, node.width)) return false;
      if (take('X')) {
        node.op = Op::skip;
        return true;
      }
      if (!take('(') || depth >= text_records::kMaxGroupDepth) return false;
      node.op = Op::group_begin;
      return list(node.children, depth + 1) && take(')');
    }
    for (auto [letter, op] : {std::pair{'A', Op::a}, {'I', Op::i}, {'F', Op::f}, {'E', Op::e}}) {
      if (!take(letter)) continue;
      node.op = op;
      if (!number(1, node.width)) return false;
      if (op == Op::f || op == Op::e) return take('.') && number(0, node.decimals);
      return true;
    }
    return false;
  }

  std::string s_;
  std::size_t at_ = 0;
};

// The compiled steps must be the reference's elements in order, each group
// between its begin and end steps, partners pointing at each other.
void compare_steps(const std::vector<Node>& nodes, const text_records::Format::Program& program,
                   std::size_t& at, const std::string& format) {
  for (const Node& node : nodes) {
    if (at >= program.steps.size()) violated("fewer steps than elements", format);
    const auto& step = program.steps[at];
    if (step.op != node.op) violated("step of another kind", format);
    switch (node.op) {
      case Op::literal:
        if (std::size_t{step.offset} + step.length > program.literals.size() ||
            program.literals.compare(step.offset, step.length, node.literal) != 0)
          violated("literal text read wrongly", format);
        ++at;
        break;
      case Op::group_begin: {
        const std::size_t begin = at++;
        if (step.width != node.width) violated("repeat count read wrongly", format);
        compare_steps(node.children, program, at, format);
        if (at >= program.steps.size() || program.steps[at].op != Op::group_end ||
            step.partner != at || program.steps[at].partner != begin)
          violated("group not closed by its partner", format);
        ++at;
        break;
      }
      default:
        if (step.width != node.width || ((node.op == Op::f || node.op == Op::e) &&
                                         step.decimals != node.decimals))
          violated("width or decimals read wrongly", format);
        ++at;
        break;
    }
  }
}

// ---- The model of the records ---------------------------------------------

// A piece of the expected file: bytes that must stand there exactly, or an
// F or E field of a given width whose shape is checked.
struct Piece {
  std::string exact;
  Op op = Op::literal;  // Op::f or Op::e for a field
  int width = 0;
  int decimals = 0;
  double value = 0.0;
};

struct Texts {
  std::vector<std::unique_ptr<std::string>> storage;  // what text items point into
  std::string_view add(std::string text) {
    storage.push_back(std::make_unique<std::string>(std::move(text)));
    return *storage.back();
  }
};

class Model {
 public:
  std::vector<Piece> pieces;
  bool record_open = false;
  std::size_t pending = 0;  // skipped columns not yet written
  std::size_t steps = 0;
  std::size_t bytes = 0;
  bool over_budget = false;

  void emit(const std::string& text) {
    if (text.empty()) return;
    flush_pending();
    exact(text);
  }
  void field(Op op, int width, int decimals, double value) {
    flush_pending();
    Piece p;
    p.op = op;
    p.width = width;
    p.decimals = decimals;
    p.value = value;
    pieces.push_back(p);
    count(static_cast<std::size_t>(width));
  }
  void end_record() {
    pending = 0;
    record_open = false;
    exact("\r\n");
  }
  void step() {
    if (++steps > kStepBudget) over_budget = true;
  }

 private:
  void flush_pending() {
    if (pending == 0) return;
    exact(std::string(pending, ' '));
    pending = 0;
  }
  void exact(const std::string& text) {
    if (pieces.empty() || pieces.back().op != Op::literal) pieces.emplace_back();
    pieces.back().exact += text;
    count(text.size());
  }
  void count(std::size_t n) {
    bytes += n;
    if (bytes > kByteBudget) over_budget = true;
  }
};

std::string i_field(std::int32_t v, int width) {
  std::string digits = std::to_string(v);
  if (static_cast<int>(digits.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

Item draw_item(fuzz::Bytes& in, Item::Kind kind, Texts& texts, std::vector<double>& doubles) {
  switch (kind) {
    case Item::Kind::text: {
      std::string text;
      const std::size_t length = in.byte() % 40;
      for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(in.byte());
      return Item(texts.add(std::move(text)));
    }
    case Item::Kind::integer:
      return Item(static_cast<std::int32_t>(in.u32()));
    case Item::Kind::logical:
      return Item::logical(static_cast<std::int32_t>(in.u32()));
    case Item::Kind::real:
    default: {
      const double x = fuzz::draw_double(in, doubles);
      doubles.push_back(x);
      return Item(x);
    }
  }
}

Item::Kind kind_of(Op op) {
  switch (op) {
    case Op::a: return Item::Kind::text;
    case Op::i: return Item::Kind::integer;
    default: return Item::Kind::real;
  }
}

// Walks the elements as the fixed-format writer does, drawing the item of
// each A, I, F and E descriptor until `wanted` items are drawn; false when
// the walk ends at a descriptor for want of an item.
bool walk(const std::vector<Node>& nodes, Model& model, std::vector<Item>& items,
          std::size_t wanted, fuzz::Bytes& in, Texts& texts, std::vector<double>& doubles) {
  for (const Node& node : nodes) {
    model.step();
    if (model.over_budget) return false;
    switch (node.op) {
      case Op::literal:
        model.emit(node.literal);
        break;
      case Op::skip:
        model.pending += static_cast<std::size_t>(node.width);
        break;
      case Op::group_begin:
        for (int k = 0; k < node.width; ++k) {
          model.step();
          if (model.over_budget || !walk(node.children, model, items, wanted, in, texts, doubles))
            return false;
        }
        break;
      default: {
        if (items.size() == wanted) return false;
        items.push_back(draw_item(in, kind_of(node.op), texts, doubles));
        const Item& item = items.back();
        const std::size_t w = static_cast<std::size_t>(node.width);
        if (node.op == Op::a) {
          std::string text(item.text());
          model.emit(text.size() >= w ? text.substr(0, w) : std::string(w - text.size(), ' ') + text);
        } else if (node.op == Op::i) {
          model.emit(i_field(item.integer(), node.width));
        } else {
          model.field(node.op, node.width, node.decimals, item.real());
        }
        break;
      }
    }
  }
  return true;
}

std::string free_text(const Item& item) {
  switch (item.kind()) {
    case Item::Kind::text: return std::string(item.text());
    case Item::Kind::integer: return std::to_string(item.integer());
    case Item::Kind::logical: return item.integer() != 0 ? "T" : "F";
    case Item::Kind::real:
    default: {
      char text[text_records::kMaxFreeDouble];
      const std::size_t n = text_records::edit_free_double(item.real(), text);
      if (n > sizeof text) std::abort();
      return std::string(text, n);
    }
  }
}

// ---- Shapes of F and E fields -----------------------------------------------

bool digits(const std::string& s, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

bool non_finite_shape(const std::string& field, double x) {
  std::string text = std::signbit(x) ? "-" : "";
  text += std::isnan(x) ? "NaN" : "Inf";
  if (text.size() > field.size()) return field == std::string(field.size(), '*');
  return field == text + std::string(field.size() - text.size(), ' ');
}

// F: blanks, "-" unless the digits are all zero, integer digits, the point,
// exactly d decimals; or asterisks.
bool f_shape(const std::string& field, int decimals, double x) {
  if (!std::isfinite(x)) return non_finite_shape(field, x);
  if (field == std::string(field.size(), '*')) return true;
  const std::size_t w = field.size(), d = static_cast<std::size_t>(decimals);
  if (w < d + 1 || field[w - d - 1] != '.' || !digits(field, w - d, w)) return false;
  std::size_t start = field.find_first_not_of(' ');
  if (start == std::string::npos || start > w - d - 1) return false;
  const bool minus = field[start] == '-';
  if (minus) ++start;
  if (!digits(field, start, w - d - 1)) return false;
  if (minus && field.find_first_not_of("0.", start) == std::string::npos) return false;
  if (minus != (x < 0) && field.find_first_not_of("0.", start) != std::string::npos) return false;
  return true;
}

// E: blanks, "-" unless the digits are all zero, an optional "0", the point,
// exactly d digits, then "E+dd", "E-dd", "+ddd" or "-ddd"; or asterisks.
bool e_shape(const std::string& field, int decimals, double x) {
  if (!std::isfinite(x)) return non_finite_shape(field, x);
  if (field == std::string(field.size(), '*')) return true;
  const std::size_t w = field.size(), d = static_cast<std::size_t>(decimals);
  if (w < d + 5) return false;
  const std::size_t exponent = w - 4;
  const bool two = field[exponent] == 'E' && (field[exponent + 1] == '+' || field[exponent + 1] == '-') &&
                   digits(field, exponent + 2, w);
  const bool three = (field[exponent] == '+' || field[exponent] == '-') && digits(field, exponent + 1, w);
  if (!two && !three) return false;
  const std::size_t point = exponent - d - 1;
  if (field[point] != '.' || !digits(field, point + 1, exponent)) return false;
  std::size_t start = field.find_first_not_of(' ');
  if (start > point) return false;
  const bool minus = field[start] == '-';
  if (minus) ++start;
  if (start < point && !(start + 1 == point && field[start] == '0')) return false;
  const bool all_zero = field.find_first_not_of('0', point + 1) >= exponent;
  if (minus && all_zero) return false;
  if (!all_zero && minus != (x < 0)) return false;
  return true;
}

void check_file(const std::vector<Piece>& pieces, const std::string& format) {
  std::ifstream file(kFile, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::size_t at = 0;
  for (const Piece& piece : pieces) {
    if (piece.op == Op::literal) {
      if (bytes.compare(at, piece.exact.size(), piece.exact) != 0)
        violated("record text differs from the model", format);
      at += piece.exact.size();
      continue;
    }
    if (at + static_cast<std::size_t>(piece.width) > bytes.size())
      violated("file ends inside a field", format);
    const std::string field = bytes.substr(at, static_cast<std::size_t>(piece.width));
    const bool ok = piece.op == Op::f ? f_shape(field, piece.decimals, piece.value)
                                      : e_shape(field, piece.decimals, piece.value);
    if (!ok) {
      std::fprintf(stderr, "field \"%s\" of %c%d.%d for %a\n", field.c_str(),
                   piece.op == Op::f ? 'F' : 'E', piece.width, piece.decimals, piece.value);
      violated("F or E field of the wrong shape", format);
    }
    at += static_cast<std::size_t>(piece.width);
  }
  if (at != bytes.size()) violated("file longer than the model", format);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes in(data, size);
  std::size_t length = in.byte();
  if (length == 255) length += in.u16() % 2048;
  std::string format;
  for (std::size_t i = 0; i < length && !in.exhausted(); ++i) format += static_cast<char>(in.byte());

  text_records::Format compiled(format);
  const auto& program = compiled.program();
  std::vector<Node> top;
  const bool valid = Reader(format).read(top);
  if (valid != program.error.empty()) violated(valid ? "valid text rejected" : "invalid text accepted", format);
  if (!valid) {
    if (!program.steps.empty()) violated("steps kept from an invalid text", format);
    return 0;
  }
  std::size_t at = 0;
  compare_steps(top, program, at, format);
  if (at != program.steps.size()) violated("more steps than elements", format);

  Model model;
  Texts texts;
  std::vector<double> doubles;
  text_records::TextFile file;
  text_records::open_text_file(file, kFile, text_records::OpenMode::replace);
  const int writes = 1 + in.byte() % 6;
  for (int w = 0; w < writes; ++w) {
    const int kind = in.byte() % 3;
    const std::size_t wanted = in.byte() % 12;
    std::vector<Item> items;
    if (kind == 2) {
      for (std::size_t i = 0; i < wanted; ++i) {
        static const Item::Kind kKinds[] = {Item::Kind::text, Item::Kind::integer,
                                            Item::Kind::logical, Item::Kind::real};
        items.push_back(draw_item(in, kKinds[in.byte() % 4], texts, doubles));
      }
      if (!model.record_open) model.emit(" ");
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && !(items[i - 1].kind() == Item::Kind::text && items[i].kind() == Item::Kind::text))
          model.emit(" ");
        model.emit(free_text(items[i]));
      }
      model.end_record();
      text_records::write_free_record(file, items.data(), items.size());
      continue;
    }
    Model trial = model;
    walk(top, trial, items, wanted, in, texts, doubles);
    if (trial.over_budget) break;
    model = trial;
    const bool advance = kind == 0;
    if (advance) {
      model.end_record();
    } else {
      model.record_open = true;
    }
    text_records::write_fixed_record(file, compiled, items.data(), items.size(), advance);
  }
  if (model.record_open) model.end_record();  // closing ends an open record
  text_records::close_text_file(file);
  check_file(model.pieces, format);
  return 0;
}
