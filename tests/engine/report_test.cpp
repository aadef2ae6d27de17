// The report lines, written through the report functions themselves and
// compared as whole records, CR LF included.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/report.h"
#include "tests/support/file_failures.h"
#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace report = categorization::report;

// Expected whole reports are kept as files below the CATEGORIZER_FIXTURES path, which must be
// defined for the build.
std::string fixture(const std::string& name) {
  return test_support::read_file(std::string(CATEGORIZER_FIXTURES) + "/report/" + name);
}

// The records that `writes` puts into a fresh report file.
template <typename Writes>
std::string report_of(Writes writes) {
  // A scratch directory for each call keeps the records of one report apart from those of another.
  test_support::ScratchDir scratch;
  report::open();
  writes();
  // The report is closed before it is read, so that the file is complete. The return value is
  // built before scratch is destroyed, so the file is read while that object is still alive.
  report::close();
  return test_support::read_file("categorization.out");
}

// Splits at CR LF and drops the separators. A lone LF stays inside its record. Text after the last
// CR LF is not returned but fails the check on start, so a record with a missing line end cannot
// go unnoticed.
std::vector<std::string> records_of(const std::string& bytes) {
  std::vector<std::string> records;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    records.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "bytes after the last CR LF";
  return records;
}

TEST(Report, WholeReportOnTheAllRunsSide) {
  // Normal values 1, 2, 5 and abnormal values 3, 4, 6, larger is abnormal.
  const double third = 1.0 / 3.0;
  // Three numbers per run: where it starts, its normal count and its abnormal count. After the
  // first run the start lies midway between neighbouring values, as 2.5 does between 2 and 3.
  const double truthRuns[] = {1, 2, 0, 2.5, 0, 2, 4.5, 1, 0, 5.5, 0, 1};
  // Two numbers per run: the fractions of the normal and of the abnormal cases that lie in this
  // run or above it. From 4.5 upward only 5 and 6 remain, one of three in each class, which gives
  // a third and a third.
  const double rocPoints[] = {1, 1, third, 1, third, third, 0, third};
  // Four categories have three boundaries between them, here the starts of runs 2 to 4.
  const double boundaries[] = {2.5, 4.5, 5.5};
  const std::int32_t cato[] = {2, 0, 0, 2, 1, 0, 0, 1};
  std::string written = report_of([&] {
    report::write_case_counts(6, 3, 3);
    report::write_direction(true);
    report::write_truth_runs(4, truthRuns, rocPoints);
    report::write_all_runs_used(4);
    report::write_category_count(4, 4);
    report::write_boundaries(4, boundaries, cato);
  });
  EXPECT_TRUE(test_support::same_records(fixture("larger_is_abnormal.out"), written));
}

TEST(Report, WholeReportOnTheMirvex5SideWithGapFilling) {
  // Seven runs holding 8 normal and 8 abnormal cases, laid out in triples as in the test above.
  const double truthRuns[] = {1, 3, 0, 3.5, 0, 5, 8.5, 1, 0, 9.5, 0, 1, 10.5, 3, 0, 13.5, 0, 2, 15.5, 1, 0};
  const double rocPoints[] = {1, 1, 0.625, 1, 0.625, 0.375, 0.5, 0.375, 0.5, 0.25, 0.125, 0.25, 0.125, 0};
  // One value per run. Run 3 has 0, which makes it the run closest to the diagonal.
  const double stretched[] = {1.0, 0.8204435007056553, 0.0, -0.20372916947540945,
                              -0.3956467743258788, -0.8204435007056552, -0.961737604674583};
  // Pairs of a city-block distance and a flag. The distance is the sum of the run's two ROC
  // fractions: run 2 has 0.625 + 1 = 1.625. Only run 3 is flagged, the state before the gap
  // filling.
  double selection[] = {2, -1, 1.625, -1, 1, 1, 0.875, -1, 0.75, -1, 0.375, -1, 0.125, -1};
  // The starts of the flagged run 3 and of the added runs 2 and 5, in ascending order.
  const double boundaries[] = {3.5, 8.5, 10.5};
  // Category 3 joins runs 3 and 4 with the counts 1 and 1. Category 4 joins runs 5 to 7, which
  // gives 3 + 0 + 1 = 4 normal and 0 + 2 + 0 = 2 abnormal cases.
  const std::int32_t cato[] = {3, 0, 0, 5, 1, 1, 4, 2};
  std::string written = report_of([&] {
    report::write_case_counts(16, 8, 8);
    report::write_direction(true);
    report::write_truth_runs(7, truthRuns, rocPoints);
    report::write_mirvex5_announcement(4);
    report::write_closest_run(3, stretched[2]);
    report::write_grid_selection(1, 7, selection, stretched);
    // Four categories need three boundaries and the grid selection supplies one, so two are
    // missing. The added runs then appear in the order of the calls, 5 before 2.
    report::write_gap_filling_header(2);
    report::write_added_run(5, 0.75, stretched[4]);
    report::write_added_run(2, 1.625, stretched[1]);
    report::write_category_count(4, 7);
    report::write_boundaries(4, boundaries, cato);
  });
  EXPECT_TRUE(test_support::same_records(fixture("mirvex5_gap_filling.out"), written));
}

TEST(Report, LineLayouts) {
  const double one_run[] = {123.456, 5, 7};
  const double one_roc[] = {0.25, 0.75};
  // Pairs of distance and flag: run 1 is not taken and runs 2 to 4 are, which matches the count of
  // 3 passed along with them.
  const double four_selections[] = {0, -1, 0, 1, 0, 1, 1.25, 1};
  const double four_stretched[] = {0, 0, 0, 0.3};
  const double boundaries[] = {0.5, 1, 2, 3};
  const std::int32_t cato[] = {12, 34, 0, 0, 0, 0, 0, 0, 12, 34};
  struct Case {
    const char* line;
    // A plain function pointer; a lambda converts to it only if it captures nothing.
    std::string (*write)();
    std::size_t index;  // which record of what was written
    const char* record;
  };
  // Static variables can be used inside a lambda without a capture, so these pointers carry the
  // local arrays into the captureless lambdas below.
  static const double* run = one_run;
  static const double* roc = one_roc;
  static const double* selections = four_selections;
  static const double* stretched = four_stretched;
  static const double* bounds = boundaries;
  static const std::int32_t* counts = cato;
  // The index counts from 0 and includes the heading records: the first truth run is record 4, the
  // first run of a grid selection is record 5 and the first boundary row is record 2.
  const Case cases[] = {
      {"case count, all cases", [] { return report_of([] { report::write_case_counts(25, 3, 4); }); }, 0,
       " Total Number of cases:                    25"},
      {"case count, abnormal", [] { return report_of([] { report::write_case_counts(25, 3, 4); }); }, 1,
       " Total Number of actually abnormal cases:  3"},
      {"case count, normal", [] { return report_of([] { report::write_case_counts(25, 3, 4); }); }, 2,
       " Total Number of actually normal cases:    4"},
      {"direction, smaller values", [] { return report_of([] { report::write_direction(false); }); }, 0,
       " Higher probability of abnormality is for smaller values of TEST RESULT VALUEs"},
      {"truth run row", [] { return report_of([] { report::write_truth_runs(1, run, roc); }); }, 4,
       "   1          0.123456E+03     5         7            0.250000        0.750000"},
      {"mirvex5 announcement", [] { return report_of([] { report::write_mirvex5_announcement(10); }); }, 0,
       " MIRVEX5 ALGORITHM WILL BE USED AIMING FOR A TOTAL OF  10  CATEGORIES "},
      {"closest run", [] { return report_of([] { report::write_closest_run(5, -0.0123456); }); }, 0,
       " SELECTED POINT closest to diagonal  5 -1.234560000000000E-02"},
      {"grid selection, empty line", [] { return report_of([] { report::write_grid_selection(3, 4, selections, stretched); }); }, 0,
       " "},
      {"grid selection, marked count", [] { return report_of([] { report::write_grid_selection(3, 4, selections, stretched); }); }, 1,
       "TRUTH RUNS AFTER UNIFORMLY SPACED GRID SELECTION :  3"},
      {"grid selection, selected run", [] { return report_of([] { report::write_grid_selection(3, 4, selections, stretched); }); }, 8,
       "   4       1.250000      0.300000            SELECTED"},
      {"grid selection, run not taken", [] { return report_of([] { report::write_grid_selection(3, 4, selections, stretched); }); }, 5,
       "   1       0.000000      0.000000            NOT TAKEN"},
      {"gap filling header, missing count", [] { return report_of([] { report::write_gap_filling_header(2); }); }, 1,
       " TRUTH RUNS ADDED TO THE UNIFORMLY SPACED GRID SELECTION:  2"},
      {"added run", [] { return report_of([] { report::write_added_run(4, 1.25, 0.3); }); }, 0,
       "   4       1.250000      0.300000            SELECTED"},
      {"all runs used", [] { return report_of([] { report::write_all_runs_used(7); }); }, 0,
       "MIRVEX5 ALGORITHM WILL BE NOT BE USED, ALL THE   7 TRUTH RUNS WILL BE USED"},
      {"category count, categories", [] { return report_of([] { report::write_category_count(5, 12); }); }, 0,
       " THE TOTAL NUMBER OF CATEGORIES THAT WILL BE USED IS 5"},
      {"category count, out of the truth runs", [] { return report_of([] { report::write_category_count(5, 12); }); }, 1,
       "     out OF A TOTAL OF  12  TRUTH RUNS"},
      {"boundaries, boundary row", [] { return report_of([] { report::write_boundaries(5, bounds, counts); }); }, 2,
       " 1 0.5000000000000000 12 34"},
      {"boundaries, last category", [] { return report_of([] { report::write_boundaries(5, bounds, counts); }); }, 6,
       " 5   INFINITY              12 34"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> records = records_of(c.write());
    // Ends the test before a report that is too short is indexed past its end.
    ASSERT_LT(c.index, records.size()) << c.line;
    EXPECT_EQ(records[c.index], c.record) << c.line;
  }
}

TEST(Report, CountsTooWideForTheirFieldsAreAsterisks) {
  // 10000 is the first run number with five digits.
  std::vector<double> runs(3 * 10000, 0.0), roc(2 * 10000, 0.0);
  std::vector<std::string> rows = records_of(report_of([&] { report::write_truth_runs(10000, runs.data(), roc.data()); }));
  // Four heading records, 10000 rows and one record after them.
  ASSERT_EQ(rows.size(), 10005u);
  // Run k is record 3 + k, so this is run 9999, the last one that fits the field of four
  // characters.
  EXPECT_EQ(rows[4 + 9998].substr(0, 4), "9999");
  EXPECT_EQ(rows[4 + 9999].substr(0, 4), "****");
  // The field for the number of runs has three characters here, so 1000 is too wide and 999 just
  // fits.
  EXPECT_EQ(records_of(report_of([] { report::write_all_runs_used(1000); }))[0],
            "MIRVEX5 ALGORITHM WILL BE NOT BE USED, ALL THE *** TRUTH RUNS WILL BE USED");
  EXPECT_EQ(records_of(report_of([] { report::write_all_runs_used(999); }))[0],
            "MIRVEX5 ALGORITHM WILL BE NOT BE USED, ALL THE 999 TRUTH RUNS WILL BE USED");
  std::vector<double> selection(2 * 10000, 0.0), stretched(10000, 0.0);
  // No run is flagged, yet the count line below shows asterisks, because it prints the 1000 passed
  // in and not a tally of the flags.
  for (std::size_t k = 0; k < 10000; ++k) selection[2 * k + 1] = -1.0;
  std::vector<std::string> f = records_of(
      report_of([&] { report::write_grid_selection(1000, 10000, selection.data(), stretched.data()); }));
  EXPECT_EQ(f[1], "TRUTH RUNS AFTER UNIFORMLY SPACED GRID SELECTION :***");
  // Five heading records come before these rows, so run 10000 is record 5 + 9999.
  EXPECT_EQ(f[5 + 9999], "****       0.000000      0.000000            NOT TAKEN");
  EXPECT_EQ(records_of(report_of([] { report::write_added_run(10000, 0.5, -0.5); }))[0],
            "****       0.500000     -0.500000            SELECTED");
}

TEST(Report, CountsHeldAsDoublesAreTruncated) {
  // Being volatile, zero has to be read at run time, so the NaN comes from an actual division.
  volatile double zero = 0.0;
  const double runs[] = {1, 2.9, -0.5, 2, 1e10, zero / zero};
  const double roc[] = {1, 1, 1, 1};
  std::vector<std::string> r = records_of(report_of([&] { report::write_truth_runs(2, runs, roc); }));
  // The conversion cuts toward zero: 2.9 becomes 2, and -0.5 becomes 0 without a minus sign.
  EXPECT_EQ(r[4], "   1          0.100000E+01     2         0            1.000000        1.000000");
  // Beyond the 32-bit range (and NaN) the conversion gives -2^31: asterisks.
  EXPECT_EQ(r[5], "   2          0.200000E+01  ****      ****            1.000000        1.000000");
}

TEST(Report, FractionsThatAreNotNumbers) {
  // The product has to be computed at run time because the sign of the NaN shows up in the report
  // as -NaN, and a value folded by the compiler may carry the other sign.
  volatile double zero = 0.0, inf = std::numeric_limits<double>::infinity();
  const double runs[] = {1, 0, 3};
  const double roc[] = {zero * inf, 1};
  std::vector<std::string> r = records_of(report_of([&] { report::write_truth_runs(1, runs, roc); }));
  EXPECT_EQ(r[4], "   1          0.100000E+01     0         3      -NaN                  1.000000");
}

TEST(Report, BoundariesOfOneCategoryOrNone) {
  const std::int32_t cato[] = {3, 2};
  // One category has no boundary, so a null pointer is accepted for the boundaries and only the
  // infinity row follows the two heading records.
  std::vector<std::string> one = records_of(report_of([&] { report::write_boundaries(1, nullptr, cato); }));
  ASSERT_EQ(one.size(), 3u);
  EXPECT_EQ(one[2], " 1   INFINITY              3 2");
  // Without any category the infinity row is still written, numbered 0 and with zero counts,
  // although both pointers are null.
  std::vector<std::string> none = records_of(report_of([&] { report::write_boundaries(0, nullptr, nullptr); }));
  ASSERT_EQ(none.size(), 3u);
  EXPECT_EQ(none[2], " 0   INFINITY              0 0");
}

TEST(Report, OpeningOverwritesAnOlderReportAndClosingCutsIt) {
  test_support::ScratchDir scratch;
  // This report is longer than the one written over it, so bytes left from it would follow the
  // single new record and break the comparison.
  std::string older = fixture("mirvex5_gap_filling.out");
  test_support::write_file("categorization.out", older);
  report::open();
  report::write_direction(true);
  report::close();
  EXPECT_EQ(test_support::read_file("categorization.out"),
            " Higher probability of abnormality is for larger values of TEST RESULT VALUEs\r\n");
}

TEST(Report, ClosingAReportThatIsNotOpenDoesNothing) {
  test_support::ScratchDir scratch;
  // Neither the first close nor a repeated one may create a file.
  report::close();
  report::close();
  EXPECT_TRUE(scratch.files().empty());
}

TEST(ReportDeathTest, AReportThatCannotBeCreatedEndsTheProcess) {
  test_support::ScratchDir scratch;
  // A directory that already has the report's name makes creating the file fail.
  ASSERT_TRUE(std::filesystem::create_directory("categorization.out"));
  // open() ends the process in this case, so the statement runs in a child process, where
  // googletest checks the exit code 12 and matches the error output against the pattern.
  EXPECT_EXIT(report::open(), ::testing::ExitedWithCode(12),
              test_support::failure_pattern(test_support::kOpenADirectory, "categorization.out"));
}

}  // namespace
