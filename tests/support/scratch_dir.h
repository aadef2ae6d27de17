// A fresh, empty directory that becomes the current directory for the life
// of the object; the previous directory is restored and the scratch
// directory removed with everything in it afterwards.
#ifndef CATEGORIZER_TESTS_SCRATCH_DIR_H
#define CATEGORIZER_TESTS_SCRATCH_DIR_H

#include <string>
#include <vector>

namespace test_support {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // Names of the regular files in the directory, sorted.
  std::vector<std::string> files() const;

 private:
  std::string previous_;
  std::string path_;
};

}  // namespace test_support

#endif
