// Peak heap storage of one call through the export with idebug 0, beyond the
// host's own vectors, in bytes per case. The allocation functions of the C
// library are wrapped to follow the bytes in use.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "categorizer.h"

extern "C" {
// These are the C library's own entry points. The wrappers below must call them, since calling
// malloc or free there would come back to the wrapper itself.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {
std::size_t in_use = 0, peak = 0;
void grew(void* p) {
  if (p == nullptr) return;
  // The usable size can exceed the requested one. Growing and shrinking both use it, so a block
  // adds and later subtracts the same amount.
  in_use += malloc_usable_size(p);
  peak = std::max(peak, in_use);
}
void shrinks(void* p) {
  if (p != nullptr) in_use -= malloc_usable_size(p);
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  void* p = __libc_malloc(size);
  grew(p);
  return p;
}
void* calloc(std::size_t count, std::size_t size) {
  void* p = __libc_calloc(count, size);
  grew(p);
  return p;
}
void* realloc(void* old, std::size_t size) {
  // The old block's size has to be read before the call, which may release it. A null old block
  // counts as nothing, as in a plain malloc.
  shrinks(old);
  void* p = __libc_realloc(old, size);
  grew(p);
  return p;
}
void free(void* p) {
  shrinks(p);
  __libc_free(p);
}
}

int main() {
  for (int levels : {0, 100}) {
    for (std::int32_t n : {100000, 1000000}) {
      std::mt19937_64 random(1);
      std::normal_distribution<double> normal(0.0, 1.0);
      std::vector<double> values(static_cast<std::size_t>(n)), categories(values.size());
      for (double& v : values) {
        v = normal(random);
        if (levels) v = std::round(std::clamp((v + 3.0) / 6.0, 0.0, 1.0) * (levels - 1));
      }
      for (std::int32_t normal_share : {50, 100}) {
        // At 100 percent the abnormal class is empty and the larger class doubles. The entry's
        // 2-row arrays then have 200000 columns' worth of halves: 2 x 100000 cells against 2 x
        // 50000 for 100000 cases.
        std::int32_t flag = 0, numCases = n, numNormal = n / 100 * normal_share,
                     numAbnormal = n - numNormal, maxCategories = 10, idebug = 0,
                     numCategories = 0;
        // Both host vectors exist by now, so the difference leaves them out. Resetting the peak
        // keeps an earlier, larger call from showing here.
        std::size_t before = in_use;
        peak = in_use;
        Categorize_(values.data(), &flag, &numCases, &numNormal, &numAbnormal, &maxCategories,
                    &idebug, &numCategories, categories.data());
        std::printf("%8d cases, %3d levels, %3d%% normal: peak %.1f bytes per case\n", n, levels,
                    normal_share, static_cast<double>(peak - before) / n);
      }
    }
  }
  return 0;
}
