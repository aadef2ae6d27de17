// A host that declares Categorize_ as returning a 32-bit integer, as some
// hosts do, reads 0 after every kind of call.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/library.h"
#include "tests/support/scratch_dir.h"

namespace {

using IntegerCategorize = std::int32_t (*)(const double*, const std::int32_t*,
                                           const std::int32_t*, const std::int32_t*,
                                           const std::int32_t*, const std::int32_t*,
                                           const std::int32_t*, std::int32_t*, double*);

TEST(ExportResult, HostReadingAnIntegerGetsZero) {
  test_support::CategorizeFunction loaded = test_support::loaded_categorize();
  ASSERT_NE(loaded, nullptr);
  // The casts change only the type through which the address is called, so the return value is
  // read as a 32-bit integer.
  auto categorize = reinterpret_cast<IntegerCategorize>(reinterpret_cast<void*>(loaded));
  test_support::ScratchDir dir;
  // The normal cases come first in values and the rest are abnormal; normal is their count.
  struct Call {
    std::vector<double> values;
    std::int32_t normal, flag, max, idebug;
  };
  // The same 21 values run with flag 0 and 1, six values run with idebug 1 and 2, and the last
  // call has no cases at all.
  const Call calls[] = {
      {{1, 2, 2, 3, 4, 5, 5, 6, 7, 9, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12}, 10, 0, 25, 0},
      {{1, 2, 2, 3, 4, 5, 5, 6, 7, 9, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12}, 10, 1, 3, 0},
      {{1, 2, 3, 2.5, 3.5, 4}, 3, 0, 2, 1},
      {{1, 2, 3, 2.5, 3.5, 4}, 3, 0, 4, 2},
      {{}, 0, 0, 5, 0},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(::testing::Message() << "maxCategories " << c.max << ", idebug " << c.idebug);
    std::vector<double> values = c.values;
    // The extra element gives the empty call a real array to point to.
    std::vector<double> categories(values.size() + 1, -7.0);
    std::int32_t cases = static_cast<std::int32_t>(values.size());
    std::int32_t normal = c.normal, abnormal = cases - c.normal;
    std::int32_t flag = c.flag, max = c.max, idebug = c.idebug, count = -99;
    // Appended after cases was taken, so the padding is not counted; it serves the empty call in
    // the same way.
    values.push_back(0.0);
    // A non-fatal check, so one failing call does not hide the results of the others.
    EXPECT_EQ(categorize(values.data(), &flag, &cases, &normal, &abnormal, &max, &idebug, &count,
                         categories.data()),
              0);
  }
}

}  // namespace
