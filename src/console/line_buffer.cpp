#include "console/line_buffer.h"

#include <algorithm>

namespace pw {

bool LineBuffer::place(std::span<const uint8_t> group) {
  const int n = static_cast<int>(group.size());
  if (insert_) {
    if (length_ + n > kLineCapacity) return false;
    // Open a gap of n at the edit position; the NUL moves with the tail.
    std::copy_backward(chars_.begin() + position_, chars_.begin() + length_ + 1,
                       chars_.begin() + length_ + n + 1);
    length_ += n;
  } else {
    // Characters that run past the current end lengthen the line by blanks first.
    const int pastEnd = n - (length_ - position_);
    if (pastEnd > 0) {
      if (length_ + pastEnd > kLineCapacity) return false;
      std::fill(chars_.begin() + length_, chars_.begin() + length_ + pastEnd, ' ');
      length_ += pastEnd;
      chars_[length_] = '\0';
    }
  }
  std::copy(group.begin(), group.end(), chars_.begin() + position_);
  position_ += n;
  return true;
}

void LineBuffer::erase(int from, int count) {
  std::copy(chars_.begin() + from + count, chars_.begin() + length_ + 1, chars_.begin() + from);
  length_ -= count;
}

int LineBuffer::nextWordStart() const {
  int i = position_;
  while (i < length_ && isWordChar(at(i))) ++i;
  while (i < length_ && !isWordChar(at(i))) ++i;
  return i;
}

int LineBuffer::previousWordStart() const {
  int i = position_;
  while (i > 0 && !isWordChar(at(i - 1))) --i;
  while (i > 0 && isWordChar(at(i - 1))) --i;
  return i;
}

}  // namespace pw
