#pragma once
// GrowingArray: a contiguous array of plain values (bytes, offsets) that grows at its end
// without ever holding two copies of itself. std::vector grows by copying into a new block
// while the old one still lives, so a script of a gigabyte would briefly take two; this
// array grows with realloc, which moves the pages of a large block (the C library maps
// such blocks on their own and remaps them) instead of copying them. A failed allocation
// throws std::bad_alloc, as std::vector's does.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace pw {

template <typename T>
class GrowingArray {
  static_assert(std::is_trivially_copyable_v<T>, "the values are moved as bytes");

 public:
  GrowingArray() = default;
  GrowingArray(const GrowingArray& other) { append(other.data(), other.size()); }
  GrowingArray(GrowingArray&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  GrowingArray& operator=(GrowingArray other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }
  ~GrowingArray() { std::free(data_); }

  std::size_t size() const { return size_; }
  const T* data() const { return data_; }
  const T& operator[](std::size_t i) const { return data_[i]; }

  void push(T value) {
    if (size_ == capacity_) reserve(size_ + 1);
    data_[size_++] = value;
  }
  void append(const T* values, std::size_t count) {
    if (count == 0) return;
    if (size_ + count > capacity_) reserve(size_ + count);
    std::memcpy(data_ + size_, values, count * sizeof(T));
    size_ += count;
  }
  // Gives back the room grown past the last value.
  void shrinkToFit() {
    if (capacity_ == size_) return;
    if (size_ == 0) {
      std::free(std::exchange(data_, nullptr));
      capacity_ = 0;
      return;
    }
    if (T* smaller = static_cast<T*>(std::realloc(data_, size_ * sizeof(T)))) {
      data_ = smaller;
      capacity_ = size_;
    }
  }

  friend bool operator==(const GrowingArray& a, const GrowingArray& b) {
    return a.size_ == b.size_ &&
           (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_ * sizeof(T)) == 0);
  }

 private:
  // Room for at least `count` values, growing by half each time so that appends stay
  // cheap while the room past the end stays a third of the whole at most.
  void reserve(std::size_t count) {
    std::size_t capacity = capacity_ < 64 ? 64 : capacity_ + capacity_ / 2;
    if (capacity < count) capacity = count;
    T* grown = static_cast<T*>(std::realloc(data_, capacity * sizeof(T)));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = grown;
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace pw
