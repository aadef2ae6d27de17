// The Win32 side of the platform layer: file operations, the local clock,
// the floating-point settings and the fatal paths (in child processes).
#include <windows.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/x86_fpu.h"
#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"
#include "tests/windows/child_process.h"

namespace {

using test_support::read_file;
using test_support::run_child;
using test_support::ScratchDir;

// Passes the length explicitly, so no terminating zero reaches the file.
void write_text(platform::FileHandle file, const std::string& text) {
  platform::write_file(file, text.data(), text.size());
}

// Without the replacement the 3 new bytes would lie over the 27 old ones and give "newolder and
// longer content".
TEST(Win32Files, CreateReplacesAnExistingFile) {
  ScratchDir dir;
  test_support::write_file("f.txt", "an older and longer content");
  platform::FileHandle file = platform::create_file("f.txt");
  ASSERT_TRUE(file.is_open());
  write_text(file, "new");
  platform::close_file(file);
  EXPECT_EQ(read_file("f.txt"), "new");
}

TEST(Win32Files, OpenKeepWritesOverFromTheStartAndCutDropsTheTail) {
  ScratchDir dir;
  test_support::write_file("f.txt", "0123456789");
  platform::FileHandle file = platform::open_file_keep("f.txt");
  write_text(file, "ab");
  // The bytes are visible before closing: this layer does not hold them back as the TextFile
  // buffer does.
  EXPECT_EQ(read_file("f.txt"), "ab23456789");  // shared for reading while open
  // Drops "23456789". If the cut also moved the position back to the start, the file would end up
  // as "cd".
  platform::cut_file(file, 2);
  // Cutting leaves the position where it was: the next bytes follow "ab".
  write_text(file, "cd");
  platform::close_file(file);
  EXPECT_EQ(read_file("f.txt"), "abcd");
}

TEST(Win32Files, OpenKeepCreatesAMissingFile) {
  ScratchDir dir;
  platform::FileHandle file = platform::open_file_keep("missing.txt");
  write_text(file, "x");
  // Cutting to the length the file already has must leave it whole.
  platform::cut_file(file, 1);
  platform::close_file(file);
  EXPECT_EQ(read_file("missing.txt"), "x");
}

TEST(Win32Files, WritesLargeBlocksWhole) {
  ScratchDir dir;
  std::string block(3 * 8192 + 17, 'q');
  // The fill 'q' only sets the size. The running alphabet makes a lost or repeated 8192-byte block
  // visible, because 8192 leaves remainder 2 when divided by 26 and the letters after it would be
  // shifted by two.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('a' + i % 26);
  platform::FileHandle file = platform::create_file("big.txt");
  write_text(file, block);
  platform::close_file(file);
  EXPECT_EQ(read_file("big.txt"), block);
}

// Brackets the reading between two system readings, so no tolerance has to be chosen.
TEST(Win32Clock, AgreesWithTheSystemLocalTime) {
  SYSTEMTIME before;
  GetLocalTime(&before);
  platform::LocalTime now = platform::local_time();
  SYSTEMTIME after;
  GetLocalTime(&after);
  // Compared as milliseconds of the day; a reading across midnight is rare
  // enough to be retried rather than modelled.
  auto of_day = [](int h, int m, int s, int ms) { return ((h * 60 + m) * 60 + s) * 1000 + ms; };
  // Across midnight the millisecond count falls from near 86399999 to near 0, and the ordering
  // checks below would fail.
  if (before.wDay != after.wDay) GTEST_SKIP() << "the day changed during the reading";
  EXPECT_EQ(now.year, before.wYear);
  EXPECT_EQ(now.month, before.wMonth);
  EXPECT_EQ(now.day, before.wDay);
  // For example, 01:02:03.004 becomes 3723004.
  int t = of_day(now.hour, now.minute, now.second, now.millisecond);
  EXPECT_LE(of_day(before.wHour, before.wMinute, before.wSecond, before.wMilliseconds), t);
  EXPECT_GE(of_day(after.wHour, after.wMinute, after.wSecond, after.wMilliseconds), t);
  // The sum alone would not notice a bad split: second 5 with millisecond 1000 counts the same as
  // second 6 with 0.
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LE(now.millisecond, 999);
}

// The steady clock counts microseconds, not the counter's own ticks: the
// trace name's wait is bounded in microseconds on it.
TEST(Win32Clock, SteadyClockCountsMicroseconds) {
  const std::uint64_t before = platform::steady_microseconds();
  Sleep(100);
  const std::uint64_t elapsed = platform::steady_microseconds() - before;
  EXPECT_GE(elapsed, 90000u);
  EXPECT_LE(elapsed, 1000000u);
}

TEST(Win32FloatingPoint, MasksExceptionsSetsDoublePrecisionKeepsRounding) {
  namespace x86 = platform::x86;
  // Both registers are saved first and restored before the first EXPECT, so the test framework
  // never runs with exceptions unmasked. Keep floating-point work and early returns out of the
  // stretch between.
  std::uint16_t saved_cw = x86::x87_control_word();
  std::uint32_t saved_mxcsr = x86::mxcsr();
  // Unmask everything, extended precision, round toward zero, in both units.
  x86::set_x87_control_word(static_cast<std::uint16_t>((saved_cw & ~0x0F3Fu) | 0x0300u | 0x0C00u));
  // Clears flags, masks and rounding but keeps bits 6 and 15. From 0x1F80 the probe is 0x6001, and
  // with the masks set again 0x7F81 is expected.
  std::uint32_t probe = (saved_mxcsr & ~0x7FBFu) | 0x6000u | 0x0001u;  // RZ, IE flag set
  x86::set_mxcsr(probe);
  platform::set_floating_point_environment();
  std::uint16_t cw = x86::x87_control_word();
  std::uint32_t csr = x86::mxcsr();
  x86::set_mxcsr(saved_mxcsr);
  x86::set_x87_control_word(saved_cw);

  // Example for the x87 word: from 0x027F the test sets 0x0F40 and expects 0x0E7F, with the six
  // masks set, precision back to double and rounding still toward zero.
  EXPECT_EQ(cw & 0x003Fu, 0x003Fu) << "x87 exception masks";
  EXPECT_EQ(cw & 0x0300u, 0x0200u) << "x87 precision";
  EXPECT_EQ(cw & 0x0C00u, 0x0C00u) << "x87 rounding left as found";
  if (x86::is_intel_with_sse()) {
    EXPECT_EQ(csr, probe | 0x1F80u) << "MXCSR: masks set, rounding and flags left";
  } else {
    // On other processors MXCSR must come back exactly as the probe, with its exceptions still
    // unmasked.
    EXPECT_EQ(csr, probe) << "MXCSR left as found";
  }
}

// The fatal paths end the process, so each runs in a child host.
struct FatalCase {
  // First argument of the failure host, which selects the fatal path to run.
  const char* mode;
  // A path for the two file modes, the message text itself for the others.
  std::string argument;
  // Must differ from the host's own codes: 99 says the fatal path returned, 96 to 98 that the host
  // could not get as far.
  unsigned long exit_code;
  std::string message_part;
};

class Win32Failure : public ::testing::Test {
 protected:
  ScratchDir dir_;
  // The parent directory does not exist, so both ways of opening fail. The blanks in the path also
  // need run_child's quoting to arrive as one argument.
  std::string missing_dir() const { return dir_.path() + "\\no such directory\\file.txt"; }
};

TEST_F(Win32Failure, ConsoleHostGetsTheMessageOnStandardErrorAndTheExitCode) {
  const FatalCase cases[] = {
      {"create", missing_dir(), 12, "CreateFileA(\"" + missing_dir() + "\") failed: "},
      {"create-new", missing_dir(), 12, "CreateFileA(\"" + missing_dir() + "\") failed: "},
      {"open-keep", missing_dir(), 12, "CreateFileA(\"" + missing_dir() + "\") failed: "},
      {"bad-format", "a format with A0", 8, "a format with A0"},
      {"no-storage", "storage exhausted", 16, "storage exhausted"},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.mode);
    test_support::ChildResult child = run_child(FAILURE_HOST_CONSOLE, {c.mode, c.argument});
    ASSERT_TRUE(child.started);
    EXPECT_EQ(child.exit_code, c.exit_code);
    EXPECT_NE(child.standard_error.find(c.message_part), std::string::npos) << child.standard_error;
    EXPECT_EQ(child.standard_error.substr(child.standard_error.size() - 2), "\r\n");
  }
}

TEST_F(Win32Failure, FileFailureMessageCarriesTheSystemErrorText) {
  test_support::ChildResult child = run_child(FAILURE_HOST_CONSOLE, {"create", missing_dir()});
  ASSERT_TRUE(child.started);
  char text[512] = {};
  // The expected text is asked from the running system, so the comparison holds in any language.
  // Error 3 is ERROR_PATH_NOT_FOUND.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 ERROR_PATH_NOT_FOUND, 0, text, sizeof(text), nullptr);
  std::string system_text(text);
  // The system ends its messages with a line break, but the library's message continues on the
  // same line with the error number.
  while (!system_text.empty() && (system_text.back() == '\n' || system_text.back() == '\r'))
    system_text.pop_back();
  // An empty text would reduce the search below to " (error 3)" alone.
  ASSERT_FALSE(system_text.empty());
  EXPECT_NE(child.standard_error.find(system_text + " (error 3)"), std::string::npos)
      << child.standard_error;
}

TEST_F(Win32Failure, HostWithoutConsoleGetsAMessageBoxNotStandardError) {
  // Without a display the box returns at once; what shows the branch is that
  // nothing reaches standard error and the exit code still comes through.
  test_support::ChildResult child = run_child(FAILURE_HOST_GUI, {"create", missing_dir()});
  ASSERT_TRUE(child.started);
  EXPECT_EQ(child.exit_code, 12u);
  // run_child hands this host a standard error handle too, so empty output shows that the handle
  // alone does not decide where a file failure is reported.
  EXPECT_EQ(child.standard_error, "");
}

// Counterpart of the test above: the same GUI host with the same kind of handle, but the storage
// message is written to it.
TEST_F(Win32Failure, StorageMessageGoesToAnyStandardErrorTheHostHas) {
  test_support::ChildResult child = run_child(FAILURE_HOST_GUI, {"no-storage", "no memory"});
  ASSERT_TRUE(child.started);
  EXPECT_EQ(child.exit_code, 16u);
  EXPECT_NE(child.standard_error.find("no memory"), std::string::npos);
}

// Through the export: a call with idebug 1 in a plain directory writes the
// report and returns; a report file that cannot be created there (a
// directory holds its name) ends a console host with code 12 and the message
// on standard error.
TEST_F(Win32Failure, ReportThatCannotBeCreatedEndsTheConsoleHostWithCode12) {
  const std::string plain = dir_.path() + "\\plain";
  ASSERT_TRUE(CreateDirectoryA(plain.c_str(), nullptr));
  test_support::ChildResult probe = run_child(FAILURE_HOST_CONSOLE, {"export", plain});
  ASSERT_EQ(probe.exit_code, 99u) << probe.standard_error;
  EXPECT_TRUE(test_support::file_exists(plain + "\\categorization.out"))
      << "a call with idebug 1 writes the report";

  const std::string blocked = dir_.path() + "\\blocked";
  ASSERT_TRUE(CreateDirectoryA(blocked.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA((blocked + "\\categorization.out").c_str(), nullptr));
  test_support::ChildResult child = run_child(FAILURE_HOST_CONSOLE, {"export", blocked});
  EXPECT_EQ(child.exit_code, 12u);
  EXPECT_NE(child.standard_error.find("CreateFileA(\"categorization.out\") failed: "),
            std::string::npos)
      << child.standard_error;
}

}  // namespace
