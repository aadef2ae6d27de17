// A host whose only job is to fail: it runs one of the library's fatal paths
// and reports, by exit code 99, that the path returned to it. Built as a
// console program and as a GUI program, so that the tests see both ways of
// showing the message.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "categorizer.h"
#include "platform/platform.h"

namespace {

using Categorize = void(__cdecl*)(const double*, const int32_t*, const int32_t*, const int32_t*,
                                  const int32_t*, const int32_t*, const int32_t*, int32_t*,
                                  double*);

// Calls the DLL's export with a small data set and the given idebug, in the
// current directory.
int call_export(int32_t idebug) {
  HMODULE module = LoadLibraryA(CATEGORIZER_LIBRARY);
  if (module == nullptr) return 98;
  auto categorize =
      reinterpret_cast<Categorize>(reinterpret_cast<void*>(GetProcAddress(module, "Categorize_")));
  if (categorize == nullptr) return 98;
  std::vector<double> data = {1.0, 2.0, 3.0, 2.5, 3.5, 4.0};
  std::vector<double> categories(data.size());
  int32_t flag = 0, cases = 6, normal = 3, abnormal = 3, max = 2, count = 0;
  categorize(data.data(), &flag, &cases, &normal, &abnormal, &max, &idebug, &count,
             categories.data());
  return 99;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 97;
  const char* mode = argv[1];
  const char* arg = argc > 2 ? argv[2] : "";
  if (std::strcmp(mode, "create") == 0) platform::create_file(arg);
  else if (std::strcmp(mode, "create-new") == 0) platform::create_new_file(arg);
  else if (std::strcmp(mode, "open-keep") == 0) platform::open_file_keep(arg);
  else if (std::strcmp(mode, "bad-format") == 0) platform::fail(platform::kExitBadFormat, arg);
  else if (std::strcmp(mode, "no-storage") == 0) platform::fail_no_storage(arg);
  else if (std::strcmp(mode, "export") == 0) {
    if (!SetCurrentDirectoryA(arg)) return 96;
    return call_export(1);
  } else return 97;
  return 99;
}
