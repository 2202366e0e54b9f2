// An array of plain values for the big tables of a run (the index of a
// list of a million posters): anonymous memory that comes zeroed, is
// touched only where it is filled, and that the kernel may back with huge
// pages, so that filling tens of megabytes costs a few page faults rather
// than thousands and a random walk over it few TLB misses. It grows by
// doubling, like a vector, but is never copied element by element.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace tolvane {

// Zeroed pages of at least BYTES bytes (nullptr for 0); throws
// std::bad_alloc when there is no memory.
void* AllocateLargeRegion(size_t bytes);
void FreeLargeRegion(void* region, size_t bytes);

template <typename T>
class LargeArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  LargeArray() = default;
  // Room for CAPACITY values, all zero bytes; size() is 0.
  explicit LargeArray(size_t capacity) { Reserve(capacity); }
  LargeArray(LargeArray&& other) noexcept { *this = std::move(other); }
  LargeArray& operator=(LargeArray&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }
  LargeArray(const LargeArray&) = delete;
  LargeArray& operator=(const LargeArray&) = delete;
  ~LargeArray() { FreeLargeRegion(data_, capacity_ * sizeof(T)); }

  void Reserve(size_t capacity) {
    if (capacity <= capacity_) return;
    T* grown = static_cast<T*>(AllocateLargeRegion(capacity * sizeof(T)));
    if (size_ > 0) std::memcpy(grown, data_, size_ * sizeof(T));
    FreeLargeRegion(data_, capacity_ * sizeof(T));
    data_ = grown;
    capacity_ = capacity;
  }
  // SIZE values, those past the old size zero.
  void Resize(size_t size) {
    Reserve(size);
    if (size < size_) std::memset(static_cast<void*>(data_ + size), 0, (size_ - size) * sizeof(T));
    size_ = size;
  }
  void PushBack(const T& value) {
    if (size_ == capacity_) Reserve(capacity_ < 16 ? 16 : 2 * capacity_);
    data_[size_++] = value;
  }
  // COUNT values from VALUES at the end.
  void Append(const T* values, size_t count) {
    if (size_ + count > capacity_) Reserve(std::max(size_ + count, 2 * capacity_));
    std::memcpy(static_cast<void*>(data_ + size_), values, count * sizeof(T));
    size_ += count;
  }

  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }

 private:
  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace tolvane
