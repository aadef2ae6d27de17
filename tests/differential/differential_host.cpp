// A host that runs many data sets through the library's export, loaded at
// run time, and prints everything the library hands back: numCategories,
// every case's category (as the bits of its double), and the bytes of the
// report file and of the call trace. Built natively and for Windows, its two
// outputs must be identical.
//
//   differential_host --library FILE --work DIR --output FILE random SEED COUNT
//   differential_host --library FILE --work DIR --output FILE csv FILE
//   differential_host --output FILE numerics SEED COUNT
//
// `random` generates COUNT data sets from SEED with integer arithmetic and
// exactly rounded double operations only, so that both builds see the same
// bits. `csv` reads a file of "truth,value,..." lines and runs every value
// column with several settings. `numerics` prints the bits of the normal
// distribution function and of the exponential function that it rests on,
// at COUNT random arguments of the ranges the library uses.
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "numerics/exponential.h"
#include "numerics/statistic_functions.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
using Categorize = void(__cdecl*)(const double*, const std::int32_t*, const std::int32_t*,
                                  const std::int32_t*, const std::int32_t*, const std::int32_t*,
                                  const std::int32_t*, std::int32_t*, double*);
#else
using Categorize = void (*)(const double*, const std::int32_t*, const std::int32_t*,
                            const std::int32_t*, const std::int32_t*, const std::int32_t*,
                            const std::int32_t*, std::int32_t*, double*);
#endif

Categorize load(const std::string& library) {
#ifdef _WIN32
  HMODULE module = LoadLibraryA(library.c_str());
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Categorize>(
      reinterpret_cast<void*>(GetProcAddress(module, "Categorize_")));
#else
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  return reinterpret_cast<Categorize>(dlsym(handle, "Categorize_"));
#endif
}

struct DataSet {
  std::string description;
  std::vector<double> normal, abnormal;
  std::int32_t positivityFlag = 0, maxCategories = 1, idebug = 0;
  std::int32_t numCases = -1;  // -1: the number of values
};

// splitmix64: a small generator whose sequence is fixed by its seed.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }
  // In [0, 1), with 53 random bits.
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }

 private:
  std::uint64_t state_;
};

double from_bits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

std::uint64_t to_bits(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// x moved by `steps` units in the last place (for finite, non-zero x).
double ulps_away(double x, int steps) {
  std::uint64_t bits = to_bits(x);
  return from_bits(bits + static_cast<std::uint64_t>(static_cast<std::int64_t>(steps)));
}

// One value of a set of the given kind; `abnormal` shifts it upward so that
// the classes overlap only partly.
double value_of_kind(Random& random, int kind, bool abnormal, int levels) {
  double shift = abnormal ? 1.0 : 0.0;
  switch (kind) {
    case 0:  // integer levels: many ties
      return static_cast<double>(random.below(static_cast<std::uint32_t>(levels))) +
             (abnormal ? static_cast<double>(levels / 3) : 0.0);
    case 1:  // continuous
      return (random.unit() * 4.0 - 1.0 + shift) * 1000.0;
    case 2: {  // a few levels, each blurred by up to 4 ulp: some merge, some not
      double base = 0.1 * static_cast<double>(1 + random.below(8)) + 0.05 * shift;
      return ulps_away(base, static_cast<int>(random.below(9)) - 4);
    }
    case 3: {  // sums of uniforms: bell-shaped, negative values, both zeros
      double s = 0.0;
      for (int i = 0; i < 12; ++i) s += random.unit();
      s = s - 6.0 + shift;
      std::uint32_t pick = random.below(20);
      if (pick == 0) return 0.0;
      if (pick == 1) return -0.0;
      return s;
    }
    case 4: {  // wide magnitudes: subnormals, huge values, infinities
      std::uint32_t pick = random.below(16);
      if (pick == 0) return std::numeric_limits<double>::denorm_min() * (1 + random.below(3));
      if (pick == 1) return abnormal ? 1.7e308 : -1.7e308;
      if (pick == 2) return abnormal ? std::numeric_limits<double>::infinity()
                                     : -std::numeric_limits<double>::infinity();
      if (pick == 3) return std::numeric_limits<double>::min();
      double mantissa = 1.0 + random.unit();
      int exponent = static_cast<int>(random.below(80)) - 40 + (abnormal ? 2 : 0);
      double x = mantissa;
      for (int i = 0; i < exponent; ++i) x *= 2.0;
      for (int i = 0; i > exponent; --i) x *= 0.5;
      return x;
    }
    default: {  // ties and near-ties on a coarse grid of negative and positive values
      double grid = static_cast<double>(static_cast<int>(random.below(21)) - 10) * 0.25 + 0.5 * shift;
      std::uint32_t pick = random.below(4);
      if (pick == 0 && grid != 0.0) return ulps_away(grid, 1);
      if (pick == 1 && grid != 0.0) return ulps_away(grid, 2);
      if (pick == 2 && grid != 0.0) return ulps_away(grid, 3);
      return grid;
    }
  }
}

// Appends one value of the given kind, now and then (with wide magnitudes)
// a NaN: quiet or signalling, of either sign, with a payload. The NaNs are
// copied as bits, because a double returned from a function travels in the
// x87 register on 32-bit x86, which makes a signalling NaN quiet.
void add_value(std::vector<double>& values, Random& random, int kind, bool abnormal, int levels) {
  static const std::uint64_t kNaNs[] = {0x7FF8000000000000ull, 0xFFF8000000000000ull,
                                        0x7FF0000000000001ull, 0xFFF4000000000abcull};
  values.push_back(0.0);
  if (kind == 4 && random.below(128) == 0)
    std::memcpy(&values.back(), &kNaNs[random.below(4)], sizeof(double));
  else
    values.back() = value_of_kind(random, kind, abnormal, levels);
}

std::int32_t class_size(Random& random) {
  std::uint32_t pick = random.below(40);
  if (pick == 0) return 0;
  if (pick <= 2) return static_cast<std::int32_t>(1 + random.below(3));
  if (pick <= 4) return static_cast<std::int32_t>(100 + random.below(400));
  return static_cast<std::int32_t>(1 + random.below(60));
}

DataSet random_set(std::uint64_t seed, std::uint32_t index) {
  Random random(seed * 0x100000001B3ull + index);
  DataSet set;
  int kind = static_cast<int>(index % 6);
  int levels = 1 + static_cast<int>(random.below(12));
  std::int32_t normal = class_size(random), abnormal = class_size(random);
  for (std::int32_t i = 0; i < normal; ++i)
    add_value(set.normal, random, kind, false, levels);
  for (std::int32_t i = 0; i < abnormal; ++i)
    add_value(set.abnormal, random, kind, true, levels);
  static const std::int32_t kFlags[] = {0, 1, 0, -3};
  set.positivityFlag = kFlags[random.below(4)];
  set.maxCategories = static_cast<std::int32_t>(1 + random.below(25));
  set.idebug = static_cast<std::int32_t>((index / 6) % 3);
  if (random.below(8) == 0) {
    std::int32_t n = normal + abnormal;
    set.numCases = n + static_cast<std::int32_t>(random.below(5)) - 2;
    if (set.numCases < 0) set.numCases = 0;
  }
  set.description = "random " + std::to_string(seed) + ":" + std::to_string(index) +
                    " kind " + std::to_string(kind);
  return set;
}

std::vector<DataSet> csv_sets(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(2);
  }
  std::vector<std::string> header;
  std::vector<std::vector<double>> columns;
  std::vector<int> truth;
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, ',')) fields.push_back(field);
    if (first) {
      first = false;
      header = fields;
      columns.resize(fields.size());
      continue;
    }
    truth.push_back(std::stoi(fields.at(0)));
    for (std::size_t c = 1; c < fields.size() && c < columns.size(); ++c)
      columns[c].push_back(std::strtod(fields[c].c_str(), nullptr));
  }
  std::vector<DataSet> sets;
  static const std::int32_t kMax[] = {1, 2, 3, 5, 10, 25};
  for (std::size_t c = 1; c < columns.size(); ++c) {
    for (std::int32_t flag : {0, 1}) {
      for (std::int32_t max : kMax) {
        for (std::int32_t idebug : {0, 1, 2}) {
          DataSet set;
          for (std::size_t i = 0; i < truth.size(); ++i)
            (truth[i] == 1 ? set.abnormal : set.normal).push_back(columns[c][i]);
          set.positivityFlag = flag;
          set.maxCategories = max;
          set.idebug = idebug;
          set.description = "csv " + header[c];
          sets.push_back(std::move(set));
        }
      }
    }
  }
  return sets;
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The file's records, one per line, with every byte that is not printable
// ASCII escaped, so that the listing shows the bytes exactly.
void print_records(std::ostream& out, const std::string& bytes) {
  out << "bytes " << bytes.size() << "\n";
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    bool complete = end != std::string::npos;
    if (!complete) end = bytes.size();
    out << '|';
    for (std::size_t i = start; i < end; ++i) {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == '\\') out << "\\\\";
      else if (c >= 0x20 && c < 0x7F) out << static_cast<char>(c);
      else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out << hex;
      }
    }
    out << (complete ? "\n" : "<no CR LF>\n");
    start = complete ? end + 2 : end;
  }
}

bool is_trace_name(const std::string& name) {
  // categorize_dll_CCYYMMDD_hhmmss.sss.debug.txt
  const std::string prefix = "categorize_dll_", suffix = ".debug.txt";
  if (name.size() != prefix.size() + 8 + 1 + 10 + suffix.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  std::string stamp = name.substr(prefix.size(), 19);
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    char c = stamp[i];
    if (i == 8 ? c != '_' : i == 15 ? c != '.' : (c < '0' || c > '9')) return false;
  }
  return true;
}

void hex_double(std::ostream& out, double x) {
  char text[24];
  std::snprintf(text, sizeof text, " %016" PRIx64, to_bits(x));
  out << text;
}

void run(Categorize categorize, const DataSet& set, std::ostream& out) {
  std::int32_t numNormal = static_cast<std::int32_t>(set.normal.size());
  std::int32_t numAbnormal = static_cast<std::int32_t>(set.abnormal.size());
  std::int32_t n = numNormal + numAbnormal;
  std::int32_t numCases = set.numCases < 0 ? n : set.numCases;
  std::size_t size = static_cast<std::size_t>(numCases > n ? numCases : n);
  std::vector<double> data(size, 0.0);
  std::copy(set.normal.begin(), set.normal.end(), data.begin());
  std::copy(set.abnormal.begin(), set.abnormal.end(), data.begin() + numNormal);
  std::vector<double> categories(size, -7.0);
  std::int32_t numCategories = -99;
  std::int32_t flag = set.positivityFlag, max = set.maxCategories, idebug = set.idebug;

  out << "set " << set.description << " flag " << flag << " max " << max << " idebug "
      << idebug << " normal " << numNormal << " abnormal " << numAbnormal << " cases "
      << numCases << "\nvalues";
  for (double x : data) hex_double(out, x);
  out << "\n";

  categorize(data.data(), &flag, &numCases, &numNormal, &numAbnormal, &max, &idebug,
             &numCategories, categories.data());

  out << "numCategories " << numCategories << "\ncategories";
  for (double x : categories) hex_double(out, x);
  out << "\n";

  // Every file the call left, in name order; the trace's name carries the
  // clock, so only its form is shown.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::current_path()))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string name = file.filename().string();
    out << "file " << (is_trace_name(name) ? "<trace name>" : name) << "\n";
    print_records(out, read_bytes(file));
    fs::remove(file);
  }
}

void print_numerics(std::uint64_t seed, std::uint32_t count, std::ostream& out) {
  Random random(seed);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The argument of the stretched distance, 1.96 (s - 1) for a city-block
    // distance s in [0, 2]; any argument of phi; any argument of exp.
    const double s = random.unit() * 2.0;
    const double args[3] = {1.96 * (s - 1.0), (random.unit() - 0.5) * 80.0,
                            random.unit() * 1456.0 - 746.0};
    out << "numerics";
    for (double x : args) {
      hex_double(out, x);
      hex_double(out, statistic_functions::phi(x));
      hex_double(out, statistic_functions::exponential(x));
    }
    out << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string library, work, output;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--library" && i + 1 < argc) library = argv[++i];
    else if (arg == "--work" && i + 1 < argc) work = argv[++i];
    else if (arg == "--output" && i + 1 < argc) output = argv[++i];
    else rest.push_back(arg);
  }
  bool random_mode = rest.size() == 3 && rest[0] == "random";
  bool csv_mode = rest.size() == 2 && rest[0] == "csv";
  bool numerics_mode = rest.size() == 3 && rest[0] == "numerics";
  if (numerics_mode && !output.empty()) {
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    print_numerics(std::stoull(rest[1]), static_cast<std::uint32_t>(std::stoul(rest[2])), out);
    out << "end\n";
    return out ? 0 : 1;
  }
  if (library.empty() || work.empty() || output.empty() || !(random_mode || csv_mode)) {
    std::fprintf(stderr,
                 "usage: differential_host --library FILE --work DIR --output FILE "
                 "(random SEED COUNT | csv FILE)\n"
                 "       differential_host --output FILE numerics SEED COUNT\n");
    return 2;
  }
  std::vector<DataSet> sets;
  if (random_mode) {
    std::uint64_t seed = std::stoull(rest[1]);
    std::uint32_t count = static_cast<std::uint32_t>(std::stoul(rest[2]));
    for (std::uint32_t i = 0; i < count; ++i) sets.push_back(random_set(seed, i));
  } else {
    sets = csv_sets(rest[1]);
  }

  Categorize categorize = load(fs::absolute(library).string());
  if (categorize == nullptr) {
    std::fprintf(stderr, "cannot load Categorize_ from %s\n", library.c_str());
    return 2;
  }
  std::ofstream out(fs::absolute(output), std::ios::binary | std::ios::trunc);
  fs::remove_all(work);
  fs::create_directories(work);
  fs::current_path(work);
  for (const DataSet& set : sets) run(categorize, set, out);
  out << "end\n";
  return out ? 0 : 1;
}
