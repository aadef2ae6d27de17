// Two-case data sets at the ends of the double range, through the export,
// under each rounding direction a host may set and in both orientations:
// the normal case must get category 1, the abnormal case category 2, and the
// report's boundary must lie between them.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/library.h"
#include "tests/support/rounding.h"
#include "tests/support/scratch_dir.h"

namespace {

// The cut-off of the report's first boundary line: the line after the
// column headings of the boundary list, " 1 <cut-off> <normal> <abnormal>".
double first_boundary(const std::string& report) {
  const std::string heading = "CATEGORY  cutoff value";
  std::size_t at = report.find(heading);
  if (at == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
  std::istringstream line(report.substr(report.find('\n', at) + 1));
  std::string category, cutoff;
  line >> category >> cutoff;
  if (category != "1") return std::numeric_limits<double>::quiet_NaN();
  return std::strtod(cutoff.c_str(), nullptr);
}

TEST(ExtremeValuesE2E, TwoCasesGetTwoCategoriesWithTheBoundaryBetweenThem) {
  const double inf = std::numeric_limits<double>::infinity();
  // Normal and abnormal value where larger values are abnormal.
  const struct {
    double normal, abnormal;
  } sets[] = {
      {-inf, 5.0}, {-inf, inf}, {-inf, -1.7e308}, {1.5e308, 1.7e308}, {-1.7e308, -1.5e308},
  };
  for (const auto& set : sets) {
    for (std::int32_t flag : {0, 1}) {
      // Smaller values abnormal: the same set mirrored.
      const double sign = flag == 0 ? 1.0 : -1.0;
      for (const test_support::Rounding& rounding : test_support::kRoundings) {
        test_support::ScratchDir scratch;
        test_support::HostCall call;
        {
          test_support::RoundingScope scope(rounding.mode);
          call = test_support::call_export({sign * set.normal}, {sign * set.abnormal}, flag, 10, 1);
        }
        const double boundary = sign * first_boundary(test_support::read_file("categorization.out"));
        std::ostringstream name;
        name << set.normal << " / " << set.abnormal << ", positivityFlag " << flag << ", rounding "
             << rounding.name;
        EXPECT_EQ(call.numCategories, 2) << name.str();
        EXPECT_EQ(call.categories, std::vector<double>({1.0, 2.0})) << name.str();
        EXPECT_TRUE(set.normal < boundary && boundary <= set.abnormal)
            << name.str() << ": boundary " << boundary;
      }
    }
  }
}

}  // namespace
