// Example host: reads a CSV file of cases (first column the truth, 0 for an
// actually normal case and 1 for an actually abnormal one; another column the
// test result value), loads the categorizer library at run time, calls its
// export once, and prints the number of categories and every case's
// category.
//
//   categorize_csv [--library PATH] [--column NAME|NUMBER] [--positivity N]
//                  [--max-categories N] [--idebug N] FILE.csv
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

using Categorize = void (*)(const double*, const std::int32_t*, const std::int32_t*,
                            const std::int32_t*, const std::int32_t*, const std::int32_t*,
                            const std::int32_t*, std::int32_t*, double*);

// Errors go to stderr, so stdout carries nothing but results or the help text, and the process
// ends with status 1. Since it never returns, callers go on without an else branch.
[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "categorize_csv: %s\n", message.c_str());
  std::exit(1);
}

// The carriage return counts as blank because read_cases opens the file in binary mode, where a
// CRLF line keeps its "\r" at the end of the last field.
std::string trim(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The result has at least one field, even for an empty line, so callers may read fields[0]
// unchecked. Empty fields are kept: "0,,5," gives "0", "", "5" and "".
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = line.find(',', start);
    fields.push_back(trim(line.substr(start, comma == std::string::npos ? std::string::npos
                                                                          : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Succeeds only when strtod consumes the whole text, so "1.5x" fails. It accepts "nan" too, which
// is why read_cases tests for a NaN separately. After a failure value may already have been
// overwritten.
bool parse_double(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

bool parse_int(const std::string& text, std::int32_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so a stale ERANGE would reject a good
  // number.
  errno = 0;
  long long parsed = std::strtoll(text.c_str(), &end, 10);
  // The bounds are tested before the narrowing cast: "2147483648" fits a long long but is refused
  // here.
  if (end != text.c_str() + text.size() || errno == ERANGE || parsed < INT32_MIN ||
      parsed > INT32_MAX)
    return false;
  value = static_cast<std::int32_t>(parsed);
  return true;
}

struct Options {
  std::string library = CATEGORIZER_DEFAULT_LIBRARY;
  // Kept as text because it may be a 1-based column number or a header name; read_cases decides
  // which.
  std::string column = "2";
  std::int32_t positivity = 0;
  std::int32_t max_categories = 10;
  std::int32_t idebug = 0;
  std::string file;
};

// Options and the file name may come in any order, and a repeated option overwrites the earlier
// value.
Options parse_options(int argc, char** argv) {
  Options options;
  // Takes i by reference and steps it past the value, so the loop never sees that argument as an
  // option. This is what lets a negative value such as "--positivity -1" through.
  auto integer_option = [&](int& i, const char* name) {
    if (i + 1 >= argc) die(std::string("option ") + name + " needs a value");
    std::int32_t value;
    if (!parse_int(argv[++i], value))
      die(std::string("option ") + name + " needs an integer, not \"" + argv[i] + "\"");
    return value;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--library" || arg == "--column") {
      if (i + 1 >= argc) die("option " + arg + " needs a value");
      (arg == "--library" ? options.library : options.column) = argv[++i];
    } else if (arg == "--positivity") {
      options.positivity = integer_option(i, "--positivity");
    } else if (arg == "--max-categories") {
      options.max_categories = integer_option(i, "--max-categories");
    } else if (arg == "--idebug") {
      options.idebug = integer_option(i, "--idebug");
    } else if (arg == "--help" || arg == "-h") {
      std::printf(
          "usage: categorize_csv [--library PATH] [--column NAME|NUMBER] [--positivity N]\n"
          "                      [--max-categories N] [--idebug N] FILE.csv\n");
      std::exit(0);
    } else if (!arg.empty() && arg[0] == '-') {
      die("unknown option " + arg);
    } else if (options.file.empty()) {
      options.file = arg;
    } else {
      die("more than one input file given");
    }
  }
  if (options.file.empty()) die("no input file given (see --help)");
  return options;
}

// Parallel vectors: index i means the same case in all four, so every push_back in read_cases must
// stay paired with the other three.
struct Data {
  std::vector<int> truth;
  std::vector<double> value;
  std::vector<std::string> text;  // the value as the file writes it
  std::vector<std::size_t> line;
};

Data read_cases(const Options& options) {
  std::ifstream in(options.file, std::ios::binary);
  if (!in) die("cannot open " + options.file + ": " + std::strerror(errno));
  Data data;
  std::string line;
  std::size_t number = 0, column = 0;
  bool first = true;
  while (std::getline(in, line)) {
    ++number;
    // A UTF-8 byte-order mark, as spreadsheets write before the first line.
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    if (trim(line).empty()) continue;
    std::vector<std::string> fields = split(line);
    if (first) {
      first = false;
      double ignored;
      // The first non-blank line is a header when its first field is not a number: "truth,score"
      // is one, "0,3.5" is already a case.
      bool header = !parse_double(fields[0], ignored);
      std::int32_t index;
      // A number wins over a name, so a header that reads "3" cannot be chosen by name. The
      // default "2" becomes the 0-based index 1.
      if (parse_int(options.column, index)) {
        if (index < 2) die("column " + options.column + " is not a value column (2 or more)");
        column = static_cast<std::size_t>(index - 1);
      } else {
        if (!header) die("column \"" + options.column + "\" given by name, but the file has no header line");
        // Starts at 1 because field 0 holds the truth and cannot serve as the value column.
        std::size_t k = 1;
        while (k < fields.size() && fields[k] != options.column) ++k;
        if (k == fields.size()) die("no column named \"" + options.column + "\" in " + options.file);
        column = k;
      }
      // Without a header the first line falls through and is read as a case.
      if (header) continue;
    }
    std::string where = options.file + ":" + std::to_string(number) + ": ";
    // Compared as text, so "1.0" or "01" is refused although it equals 1.
    if (fields[0] != "0" && fields[0] != "1")
      die(where + "truth \"" + fields[0] + "\" is neither 0 nor 1");
    if (column >= fields.size()) die(where + "no column " + std::to_string(column + 1));
    // A NaN in a data file marks a missing value, not a test result.
    double value;
    if (!parse_double(fields[column], value) || std::isnan(value))
      die(where + "value \"" + fields[column] + "\" is not a number");
    data.truth.push_back(fields[0] == "1" ? 1 : 0);
    data.value.push_back(value);
    data.text.push_back(fields[column]);
    data.line.push_back(number);
  }
  if (data.truth.empty()) die("no case in " + options.file);
  // The export takes its counts as 32-bit integers, so this check keeps the cast of the case count
  // in main from overflowing.
  if (data.truth.size() > static_cast<std::size_t>(INT32_MAX)) die("too many cases");
  return data;
}

// The library handle is never released, because the returned pointer is valid only while the
// library stays loaded.
Categorize load(const std::string& path) {
#ifdef _WIN32
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) die("cannot load " + path);
  auto function = reinterpret_cast<Categorize>(
      reinterpret_cast<void*>(GetProcAddress(module, "Categorize_")));
#else
  // RTLD_NOW resolves the library's undefined functions here, so an unresolvable one is reported
  // as a load failure instead of surfacing in the middle of the call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) die(std::string("cannot load ") + dlerror());
  auto function = reinterpret_cast<Categorize>(dlsym(handle, "Categorize_"));
#endif
  if (function == nullptr) die(path + " has no export Categorize_");
  return function;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parse_options(argc, argv);
  Data data = read_cases(options);
  Categorize categorize = load(options.library);

  // The normal cases first, then the abnormal ones, each in file order.
  std::vector<double> values;
  std::vector<std::size_t> position_of_case;  // index into data, per vector slot
  // One pass per class; position_of_case remembers where each slot came from. Truths 1, 0, 1 in
  // the file give the slots 1, 0, 2.
  for (int truth = 0; truth <= 1; ++truth)
    for (std::size_t i = 0; i < data.truth.size(); ++i)
      if (data.truth[i] == truth) {
        values.push_back(data.value[i]);
        position_of_case.push_back(i);
      }
  std::int32_t numAbnormal = 0;
  // Truth is 0 or 1, so the sum is the number of abnormal cases.
  for (int t : data.truth) numAbnormal += t;
  std::int32_t numCases = static_cast<std::int32_t>(values.size());
  std::int32_t numNormal = numCases - numAbnormal;
  std::int32_t numCategories = 0;
  std::vector<double> categories(values.size(), 0.0);

  // The function pointer comes from a cast, so nothing checks this call against the library:
  // argument order and types must match the export exactly.
  categorize(values.data(), &options.positivity, &numCases, &numNormal, &numAbnormal,
             &options.max_categories, &options.idebug, &numCategories, categories.data());

  std::vector<double> category_of_row(data.truth.size());
  // Undoes the reordering. With slots 1, 0, 2 the category in slot 0 goes to row 1 and the one in
  // slot 1 to row 0.
  for (std::size_t slot = 0; slot < position_of_case.size(); ++slot)
    category_of_row[position_of_case[slot]] = categories[slot];
  std::printf("cases: %d (normal %d, abnormal %d)\n", numCases, numNormal, numAbnormal);
  std::printf("categories: %d\n", numCategories);
  std::printf("line,truth,value,category\n");
  // The value is printed from its original text, so no digits change through conversion.
  for (std::size_t i = 0; i < data.truth.size(); ++i)
    std::printf("%zu,%d,%s,%.0f\n", data.line[i], data.truth[i], data.text[i].c_str(),
                category_of_row[i]);
  return 0;
}
