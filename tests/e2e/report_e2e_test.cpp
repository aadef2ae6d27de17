// The report file "categorization.out" of whole calls through the export,
// compared byte for byte with fixtures written from the line layouts.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/file_failures.h"
#include "tests/support/files.h"
#include "tests/support/library.h"
#include "tests/support/scratch_dir.h"

namespace {

std::string fixture(const std::string& name) {
  return test_support::read_file(std::string(CATEGORIZER_FIXTURES) + "/report/" + name);
}

struct ReportCase {
  const char* fixture;
  std::vector<double> normal;
  std::vector<double> abnormal;
  std::int32_t positivityFlag;  // 0: larger values are abnormal
  std::int32_t maxCategories;
};

// Seven truth runs of 8 normal and 8 abnormal cases whose third run lies on
// the diagonal (FPF + TPF = 1 exactly).
const std::vector<double> kSevenRunsNormal = {1, 2, 3, 9, 11, 12, 13, 16};
// Sorted, the runs hold 3 normal, 5 abnormal, 1 normal, 1 abnormal, 3 normal, 2 abnormal and 1
// normal case. From the third run's value 9 upwards lie 5 of 8 normal and 3 of 8 abnormal cases,
// so FPF + TPF = 5/8 + 3/8 = 1.
const std::vector<double> kSevenRunsAbnormal = {4, 5, 6, 7, 8, 10, 14, 15};

// The local static is built on the first call and lives to the end of the program, so the returned
// reference stays valid. Bounds 4, 1 and 2 are below the seven truth runs and force runs to be
// merged; the other entries have fewer runs than their bound.
const std::vector<ReportCase>& report_cases() {
  static const std::vector<ReportCase> cases = {
      {"larger_is_abnormal.out", {1, 2, 5}, {3, 4, 6}, 0, 10},
      {"smaller_is_abnormal.out", {1, 2, 5}, {3, 4, 6}, 1, 10},
      {"mirvex5_gap_filling.out", kSevenRunsNormal, kSevenRunsAbnormal, 0, 4},
      {"mirvex5_one_category.out", kSevenRunsNormal, kSevenRunsAbnormal, 0, 1},
      {"mirvex5_two_categories.out", kSevenRunsNormal, kSevenRunsAbnormal, 0, 2},
      {"single_truth_run.out", {5, 5, 5}, {5, 5}, 0, 10},
      {"class_without_cases.out", {}, {1, 2, 3}, 0, 10},
  };
  return cases;
}

TEST(ReportE2E, WholeReportsMatchTheirFixtures) {
  for (const ReportCase& c : report_cases()) {
    // A fresh directory for each case keeps an earlier report from standing in for one that was
    // not written.
    test_support::ScratchDir scratch;
    test_support::call_export(c.normal, c.abnormal, c.positivityFlag, c.maxCategories, 1);
    EXPECT_TRUE(test_support::same_records(fixture(c.fixture), test_support::read_file("categorization.out")))
        << c.fixture;
  }
}

TEST(ReportE2E, EachCallWritesTheFileFromItsFirstByte) {
  test_support::ScratchDir scratch;
  test_support::write_file("categorization.out", std::string(10000, '#'));
  test_support::call_export(kSevenRunsNormal, kSevenRunsAbnormal, 0, 4, 1);
  EXPECT_TRUE(test_support::same_records(fixture("mirvex5_gap_filling.out"),
                                         test_support::read_file("categorization.out")));
  // A shorter report: nothing of the first one remains.
  test_support::call_export({5, 5, 5}, {5, 5}, 0, 10, 1);
  EXPECT_TRUE(test_support::same_records(fixture("single_truth_run.out"),
                                         test_support::read_file("categorization.out")));
}

TEST(ReportE2E, OnlyIdebugOneWritesAReport) {
  for (std::int32_t idebug : {0, 2, -1}) {
    test_support::ScratchDir scratch;
    test_support::call_export({1, 2, 5}, {3, 4, 6}, 0, 10, idebug);
    EXPECT_FALSE(test_support::file_exists("categorization.out")) << "idebug " << idebug;
    const std::string older = "an older report\r\n";
    test_support::write_file("categorization.out", older);
    // The second call finds a report already there and must leave it byte for byte as it was. Only
    // this file is checked, as idebug 2 writes a trace file of its own.
    test_support::call_export({1, 2, 5}, {3, 4, 6}, 0, 10, idebug);
    EXPECT_EQ(test_support::read_file("categorization.out"), older) << "idebug " << idebug;
  }
}

TEST(ReportE2EDeathTest, AReportThatCannotBeCreatedEndsTheHost) {
  test_support::ScratchDir scratch;
  // A directory that holds the report's name makes opening the file for writing fail.
  ASSERT_TRUE(std::filesystem::create_directory("categorization.out"));
  // A call that returned would reach std::exit(0), and code 0 does not match the expected 12.
  EXPECT_EXIT(
      {
        test_support::call_export({1, 2, 5}, {3, 4, 6}, 0, 10, 1);
        std::exit(0);
      },
      ::testing::ExitedWithCode(12),
      test_support::failure_pattern(test_support::kOpenADirectory, "categorization.out"));
}

}  // namespace
