// Exclusive creation in the platform layer, the same on every system: a
// missing file is created, an existing one gives "no file" and keeps its
// bytes, whether another handle holds it open or not.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/platform.h"
#include "tests/support/file_failures.h"
#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::read_file;

// A handle on the file that the platform layer knows nothing of, as another
// process would hold it: on Windows shared with nobody, so that only a
// create that never opens the file can leave it alone.
class HeldOpen {
 public:
  explicit HeldOpen(const char* name) {
#ifdef _WIN32
    handle_ = CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    held_ = handle_ != INVALID_HANDLE_VALUE;
#else
    fd_ = ::open(name, O_WRONLY);
    held_ = fd_ >= 0;
#endif
  }
  ~HeldOpen() {
#ifdef _WIN32
    if (held_) CloseHandle(handle_);
#else
    if (held_) ::close(fd_);
#endif
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool held() const { return held_; }

 private:
  bool held_ = false;
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int fd_ = -1;
#endif
};

TEST(ExclusiveCreate, CreatesAMissingFile) {
  test_support::ScratchDir scratch;
  platform::FileHandle file = platform::create_new_file("new.txt");
  ASSERT_TRUE(file.is_open());
  platform::write_file(file, "fresh", 5);
  platform::close_file(file);
  EXPECT_EQ(read_file("new.txt"), "fresh");
}

TEST(ExclusiveCreate, GivesNoFileForAnExistingOneAndLeavesItAsItIs) {
  for (bool held_open : {false, true}) {
    SCOPED_TRACE(held_open ? "held open elsewhere" : "closed");
    test_support::ScratchDir scratch;
    test_support::write_file("taken.txt", "another caller's bytes");
    {
      std::optional<HeldOpen> holder;
      if (held_open) {
        holder.emplace("taken.txt");
        ASSERT_TRUE(holder->held());
      }
      platform::FileHandle file = platform::create_new_file("taken.txt");
      EXPECT_FALSE(file.is_open());
      if (file.is_open()) platform::close_file(file);
    }
    EXPECT_EQ(read_file("taken.txt"), "another caller's bytes");
  }
}

#ifndef _WIN32
// Any failure but an existing file ends the process as every file failure
// does. (The Windows build checks this path in a child host.)
TEST(ExclusiveCreateDeathTest, AMissingDirectoryIsAFileFailure) {
  test_support::ScratchDir scratch;
  EXPECT_EXIT(platform::create_new_file("no/such/dir/file.txt"), ::testing::ExitedWithCode(12),
              test_support::failure_pattern(test_support::kOpenInAMissingDirectory,
                                            "no/such/dir/file.txt"));
}
#endif

}  // namespace
