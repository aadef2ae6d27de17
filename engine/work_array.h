// Storage of the engine's work arrays: column-major matrices with 1-based
// access, obtained in one piece. Storage that cannot be obtained, including a
// size that overflows the allocation arithmetic, ends the process with exit
// code 16.
#ifndef CATEGORIZER_ENGINE_WORK_ARRAY_H
#define CATEGORIZER_ENGINE_WORK_ARRAY_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/platform.h"

namespace categorization {

// Returns cleared storage for rows * cols elements of `element_size` bytes
// (null for no element) or ends the process.
inline void* obtain_storage(std::size_t rows, std::size_t cols, std::size_t element_size) {
  if (rows == 0 || cols == 0) return nullptr;
  const std::size_t limit = std::numeric_limits<std::size_t>::max();
  if (cols > limit / rows || rows * cols > limit / element_size)
    platform::fail_no_storage("categorizer: work array storage exceeds the address space");
  void* storage = std::calloc(rows * cols, element_size);
  if (storage == nullptr) platform::fail_no_storage("categorizer: out of storage for a work array");
  return storage;
}

// A rows x cols matrix, cleared when created. A count below 1 gives no
// column.
template <class T>
class WorkArray {
 public:
  WorkArray(std::int64_t rows, std::int64_t cols)
      : rows_(rows > 0 ? static_cast<std::size_t>(rows) : 0),
        cols_(cols > 0 ? static_cast<std::size_t>(cols) : 0),
        data_(static_cast<T*>(obtain_storage(rows_, cols_, sizeof(T)))) {}
  ~WorkArray() { std::free(data_); }
  WorkArray(const WorkArray&) = delete;
  WorkArray& operator=(const WorkArray&) = delete;

  // Element (i, j), both 1-based.
  T& operator()(std::size_t i, std::size_t j) { return data_[(j - 1) * rows_ + (i - 1)]; }
  const T& operator()(std::size_t i, std::size_t j) const { return data_[(j - 1) * rows_ + (i - 1)]; }
  // Element i of a one-row or vector array, 1-based.
  T& operator()(std::size_t i) { return data_[i - 1]; }
  const T& operator()(std::size_t i) const { return data_[i - 1]; }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t rows() const { return rows_; }
  std::size_t cols() const { return cols_; }
  std::size_t size() const { return rows_ * cols_; }

 private:
  std::size_t rows_;
  std::size_t cols_;
  T* data_;
};

}  // namespace categorization

#endif
