// A buffer for reading files in large pieces. Its start is aligned to a
// page: the kernel copies file data into a buffer that is not aligned to
// 32 bytes several times more slowly, and a pass over a log of hundreds of
// megabytes is mostly that copy.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace tolvane {

class ReadBuffer {
 public:
  static constexpr std::align_val_t kAlignment{4096};

  explicit ReadBuffer(size_t size)
      : data_(static_cast<char*>(::operator new[](size, kAlignment))), size_(size) {}

  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  size_t size() const { return size_; }

 private:
  struct Free {
    void operator()(char* p) const { ::operator delete[](p, kAlignment); }
  };
  std::unique_ptr<char[], Free> data_;
  size_t size_;
};

}  // namespace tolvane
