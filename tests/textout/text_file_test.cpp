// Opening and closing text files, the output buffer, the stamps, and the
// file-failure path (in child processes).
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/file_failures.h"
#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"
#include "tests/textout/records.h"

namespace {

using text_records::close_text_file;
using text_records::Item;
using text_records::open_text_file;
using text_records::OpenMode;
using text_records::TextFile;
using text_records::write_free_record;

// Overwrite mode cuts the file at closing, not at opening. The old file holds 102 bytes and the
// new record 6 (a leading blank, three letters, CR LF), so without that cut 96 old bytes would
// stay behind the record.
TEST(TextFile, OverwriteKeepsTheOlderTailUntilClosed) {
  test_support::ScratchDir scratch;
  test_support::write_file("report.txt", std::string(100, 'x') + "\r\n");
  TextFile file;
  open_text_file(file, "report.txt", OpenMode::overwrite);
  EXPECT_TRUE(file.is_open());
  write_free_record(file, {Item("new")});
  // The buffer is written out at closing: the file is unchanged until then.
  EXPECT_EQ(test_support::read_file("report.txt"), std::string(100, 'x') + "\r\n");
  close_text_file(file);
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(test_support::read_file("report.txt"), " new\r\n");
}

// Covers the state between a buffer write and the close, when the file is a mix: new bytes at the
// front, old bytes behind them.
TEST(TextFile, OverwriteShowsNewRecordsOverTheOldTailBeforeClosing) {
  test_support::ScratchDir scratch;
  // Longer than everything written below (10100 bytes), so an old tail is still there to check
  // before closing and to cut at closing.
  std::string old(20000, 'o');
  test_support::write_file("report.txt", old);
  TextFile file;
  open_text_file(file, "report.txt", OpenMode::overwrite);
  std::string line(98, 'n');
  for (int i = 0; i < 100; ++i) write_free_record(file, {Item(std::string_view(line))});
  // 100 records of 101 bytes: one full buffer is out, the rest waits.
  std::string expected;
  // One leading blank, 98 letters and CR LF make 101 bytes, 10100 for the loop. The first 8192
  // have reached the file by now and 1908 are still in the buffer.
  for (int i = 0; i < 100; ++i) expected += " " + line + "\r\n";
  std::string now = test_support::read_file("report.txt");
  // Must stop the test on failure: compare() below starts at position 8192 and throws if the
  // string is shorter than that.
  ASSERT_EQ(now.size(), old.size());
  // Compared inside EXPECT_TRUE, so a failure does not print strings of thousands of bytes.
  EXPECT_TRUE(now.compare(0, 8192, expected, 0, 8192) == 0);
  EXPECT_TRUE(now.compare(8192, std::string::npos, old, 8192, std::string::npos) == 0);
  close_text_file(file);
  // Closing writes the waiting 1908 bytes and then shortens the file from 20000 to 10100.
  EXPECT_TRUE(test_support::read_file("report.txt") == expected);
}

// Overwrite does not need an existing file; a missing one is created and ends up holding just the
// new record.
TEST(TextFile, OverwriteCreatesAMissingFile) {
  test_support::ScratchDir scratch;
  TextFile file;
  open_text_file(file, "fresh.txt", OpenMode::overwrite);
  write_free_record(file, {Item(1)});
  close_text_file(file);
  EXPECT_EQ(test_support::read_file("fresh.txt"), " 1\r\n");
}

// Unlike overwrite, replace empties the file at opening: it reads as empty before any record is
// written.
TEST(TextFile, ReplaceCutsAnOlderFileAtOpening) {
  test_support::ScratchDir scratch;
  test_support::write_file("trace.txt", std::string(5000, 'z'));
  TextFile file;
  open_text_file(file, "trace.txt", OpenMode::replace);
  EXPECT_EQ(test_support::read_file("trace.txt"), "");
  write_free_record(file, {Item(2)});
  close_text_file(file);
  EXPECT_EQ(test_support::read_file("trace.txt"), " 2\r\n");
}

TEST(TextFile, NameLosesItsTrailingBlanks) {
  test_support::ScratchDir scratch;
  std::string name = "categorize_dll_20240101_120000.000.debug.txt";
  // Pads the 44-character name with 20 blanks to a 64-character field. The subtraction is
  // unsigned, so a name longer than 64 would wrap around to a huge count.
  std::string field = name + std::string(64 - name.size(), ' ');
  TextFile file;
  open_text_file(file, field, OpenMode::replace);
  write_free_record(file, {});
  close_text_file(file);
  // The whole directory listing is compared, so a second file under the padded name would fail
  // here too.
  EXPECT_EQ(scratch.files(), std::vector<std::string>{name});
  // A free record without items still has its leading blank.
  EXPECT_EQ(test_support::read_file(name), " \r\n");
}

TEST(TextFile, RecordsStraddleBufferWrites) {
  // Records far longer than the buffer are never folded or cut.
  std::string big(20000, 'b');
  std::string bytes = textout_test::file_written_by([&](TextFile& f) {
    write_free_record(f, {Item(std::string_view(big))});
    // The integer brings its own separating blank, so this record is 1 + 20000 + 2 bytes plus CR
    // LF.
    write_free_record(f, {Item(std::string_view(big)), Item(3)});
  });
  EXPECT_TRUE(bytes == " " + big + "\r\n " + big + " 3\r\n");
}

// Closing is harmless on an object that was never opened and on one already closed, and such an
// object can still be opened afterwards. Opened and closed without a write, the new file is empty.
TEST(TextFile, ClosingAFileThatIsNotOpenDoesNothing) {
  TextFile file;
  close_text_file(file);
  close_text_file(file);
  EXPECT_FALSE(file.is_open());
  test_support::ScratchDir scratch;
  open_text_file(file, "a.txt", OpenMode::overwrite);
  close_text_file(file);
  close_text_file(file);
  EXPECT_EQ(test_support::read_file("a.txt"), "");
}

// The final false leaves the record open, with no CR LF written after it; closing has to supply
// the one expected here. I3 sets 5 right-justified in three columns.
TEST(TextFile, ClosingEndsAnOpenRecord) {
  EXPECT_EQ(textout_test::file_written_by([](TextFile& f) {
              text_records::write_fixed_record(f, "(I3)", {5}, false);
            }),
            "  5\r\n");
}

// The writes to the two files alternate, so an open-record state shared between them would put a
// line end or a blank in the wrong file.
TEST(TextFile, TwoFilesKeepTheirOwnOpenRecords) {
  test_support::ScratchDir scratch;
  TextFile a, b;
  open_text_file(a, "a.txt", OpenMode::replace);
  open_text_file(b, "b.txt", OpenMode::overwrite);
  text_records::write_fixed_record(a, "(\"a1\")", {}, false);
  text_records::write_fixed_record(b, "(\"b1\")", {}, false);
  // Continues the open record, so the item follows "a1" without the leading blank a fresh free
  // record gets: "a12".
  write_free_record(a, {Item(2)});
  // With no items this only ends the open record, adding no blank: "b1".
  write_free_record(b, {});
  close_text_file(a);
  close_text_file(b);
  EXPECT_EQ(test_support::read_file("a.txt"), "a12\r\n");
  EXPECT_EQ(test_support::read_file("b.txt"), "b1\r\n");
}

// The first record is still in the buffer when the second open comes, so first.txt holds it only
// if that open writes it out and closes the file.
TEST(TextFile, ReopeningAnOpenFileClosesItFirst) {
  test_support::ScratchDir scratch;
  TextFile file;
  open_text_file(file, "first.txt", OpenMode::replace);
  write_free_record(file, {Item(1)});
  open_text_file(file, "second.txt", OpenMode::replace);
  write_free_record(file, {Item(2)});
  close_text_file(file);
  EXPECT_EQ(test_support::read_file("first.txt"), " 1\r\n");
  EXPECT_EQ(test_support::read_file("second.txt"), " 2\r\n");
}

// The name handed in is a view of the state that closing the open file
// frees; the reopened file must still get that name.
TEST(TextFile, ReopeningUnderItsOwnNameKeepsTheName) {
  test_support::ScratchDir scratch;
  TextFile file;
  open_text_file(file, "same.txt", OpenMode::replace);
  // The temporary string lives until the end of this statement, long enough for the view in the
  // item. The record is 103 bytes, so the 4-byte one written later also needs the cut at closing.
  write_free_record(file, {Item(std::string_view(std::string(100, 'x')))});
  open_text_file(file, file.name(), OpenMode::overwrite);
  EXPECT_EQ(file.name(), "same.txt");
  write_free_record(file, {Item(2)});
  close_text_file(file);
  EXPECT_EQ(scratch.files(), std::vector<std::string>{"same.txt"});
  EXPECT_EQ(test_support::read_file("same.txt"), " 2\r\n");
}

TEST(TextFile, OpenNewCreatesOnlyAFileThatDoesNotExist) {
  test_support::ScratchDir scratch;
  TextFile file;
  // Trailing blanks are dropped here as well; the refusals below find the same file under the name
  // without them.
  ASSERT_TRUE(text_records::open_new_text_file(file, "fresh.txt  "));
  EXPECT_EQ(file.name(), "fresh.txt");
  write_free_record(file, {Item(1)});
  // Refused while open and after closing; the object is left closed, the
  // file as it was.
  TextFile other;
  EXPECT_FALSE(text_records::open_new_text_file(other, "fresh.txt"));
  EXPECT_FALSE(other.is_open());
  close_text_file(file);
  EXPECT_FALSE(text_records::open_new_text_file(file, "fresh.txt"));
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(test_support::read_file("fresh.txt"), " 1\r\n");
}

TEST(Stamps, DateAndTimeHaveTheirShapes) {
  std::string date = text_records::date_stamp();
  std::string time = text_records::time_stamp();
  // The sizes are asserted because the code below indexes and cuts both strings at fixed
  // positions.
  ASSERT_EQ(date.size(), 8u);
  ASSERT_EQ(time.size(), 10u);
  // The cast matters where char is signed: isdigit() is undefined for negative values other than
  // EOF.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(date[i]))) << date;
  for (int i = 0; i < 10; ++i) {
    if (i == 6) {
      EXPECT_EQ(time[i], '.');
    } else {
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(time[i]))) << time;
    }
  }
  // The date is laid out as CCYYMMDD: in "20240131", positions 4 and 5 give month 1, positions 6
  // and 7 day 31.
  int month = std::stoi(date.substr(4, 2)), day = std::stoi(date.substr(6, 2));
  EXPECT_TRUE(month >= 1 && month <= 12) << date;
  EXPECT_TRUE(day >= 1 && day <= 31) << date;
  EXPECT_LE(std::stoi(time.substr(0, 2)), 23);
  EXPECT_LE(std::stoi(time.substr(2, 2)), 59);
  // Seconds may be 60, which leaves room for a leap second.
  EXPECT_LE(std::stoi(time.substr(4, 2)), 60);
}

// The file-failure path: a message naming the system operation and the
// system's error text on standard error, and exit code 12.
TEST(TextFileDeathTest, ADirectoryWhereTheFileShouldBe) {
  test_support::ScratchDir scratch;
  ASSERT_TRUE(std::filesystem::create_directory("categorization.out"));
  // Each open runs in a child process, since the failure ends the process. The name goes in with
  // two trailing blanks, while the expected message has it without them.
  for (OpenMode mode : {OpenMode::overwrite, OpenMode::replace}) {
    EXPECT_EXIT(
        {
          TextFile file;
          open_text_file(file, "categorization.out  ", mode);
        },
        ::testing::ExitedWithCode(12),
        test_support::failure_pattern(test_support::kOpenADirectory, "categorization.out"));
  }
}

// Opening creates the file but not the directories above it.
TEST(TextFileDeathTest, AMissingDirectory) {
  test_support::ScratchDir scratch;
  EXPECT_EXIT(
      {
        TextFile file;
        open_text_file(file, "no/such/dir/file.txt", OpenMode::replace);
      },
      ::testing::ExitedWithCode(12),
      test_support::failure_pattern(test_support::kOpenInAMissingDirectory, ".*"));
}

TEST(TextFileDeathTest, AFullDeviceFailsWhenTheBufferIsWrittenOut) {
  // Linux's /dev/full can be opened, but writes to it fail for lack of space. The 4-byte record
  // therefore fails only at closing, while the 10003-byte one overfills the 8192-byte buffer and
  // fails inside the write; getting past it would exit with 0 instead of 12.
  if (!test_support::file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // At closing, for a short file.
  EXPECT_EXIT(
      {
        TextFile file;
        open_text_file(file, "/dev/full", OpenMode::replace);
        write_free_record(file, {Item(1)});
        close_text_file(file);
      },
      ::testing::ExitedWithCode(12), test_support::failure_pattern(test_support::kWriteToAFullDevice));
  // As soon as the buffer fills, for a long one.
  EXPECT_EXIT(
      {
        TextFile file;
        open_text_file(file, "/dev/full", OpenMode::replace);
        std::string line(10000, 'f');
        write_free_record(file, {Item(std::string_view(line))});
        std::fputs("not reached", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(12), test_support::failure_pattern(test_support::kWriteToAFullDevice));
}

TEST(TextFileDeathTest, AFileThatCannotBeCut) {
  // A character device takes writes but cannot be cut to a length.
  if (!test_support::file_exists("/dev/null")) GTEST_SKIP() << "no /dev/null";
  // Opening and writing succeed here; the failure comes at closing, when overwrite mode cuts the
  // file to the length written.
  EXPECT_EXIT(
      {
        TextFile file;
        open_text_file(file, "/dev/null", OpenMode::overwrite);
        write_free_record(file, {Item(1)});
        close_text_file(file);
      },
      ::testing::ExitedWithCode(12), test_support::failure_pattern(test_support::kCutADevice));
}

}  // namespace
