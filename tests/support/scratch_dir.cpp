/*
 * Tries up to 100 random names until one makes a new directory, then enters it; the destructor
 * leaves it before deleting it.
 */
#include "tests/support/scratch_dir.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace test_support {

ScratchDir::ScratchDir() {
  previous_ = fs::current_path().string();
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() /
                         ("categorizer-test-" + std::to_string(random()));
    // create_directory returns false when the directory already exists, so an existing one is not
    // taken over.
    if (fs::create_directory(candidate)) {
      path_ = candidate.string();
      fs::current_path(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch directory");
}

ScratchDir::~ScratchDir() {
  // The error_code overloads report failures without throwing, which a destructor must not do.
  std::error_code ignored;
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDir::files() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  // directory_iterator gives no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace test_support
