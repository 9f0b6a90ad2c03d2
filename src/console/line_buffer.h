#pragma once
// LineBuffer: the line that readLine is editing. Up to 255 code-page-437 bytes, followed by
// a NUL; the edit position (0 to length; length is the cell after the last character);
// insert mode (off = overtype). It knows nothing of the screen: the editor keeps the
// screen in step with it.
//
// PendingKeys: up to 16 typed characters read but not yet placed. They are placed as one
// group, so a group that would overflow the line is refused whole.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace pw {

inline constexpr int kLineCapacity = 255;

// Letters and digits make words; every other code separates them.
constexpr bool isWordChar(uint8_t ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

class LineBuffer {
 public:
  std::string_view text() const { return {chars_.data(), static_cast<std::size_t>(length_)}; }
  int length() const { return length_; }
  int position() const { return position_; }
  bool atEnd() const { return position_ == length_; }
  // The character at `index`; REQUIRES: 0 <= index < length().
  uint8_t at(int index) const { return static_cast<uint8_t>(chars_[index]); }

  bool insertMode() const { return insert_; }
  void setInsertMode(bool on) { insert_ = on; }

  // REQUIRES: 0 <= position <= length().
  void setPosition(int position) { position_ = position; }

  // Empties the line for the next one, in overtype. Only the NUL is written, since nothing
  // past it is ever read (zeroing all 256 bytes took a slow string instruction a line).
  void clear() {
    chars_[0] = '\0';
    length_ = 0;
    position_ = 0;
    insert_ = false;
  }

  // Places `group` at the edit position: inserted in insert mode, else written over the
  // line, which first grows by blanks for the characters that run past its end. The edit
  // position ends after the group. Returns false, changing nothing, when the line would
  // then hold more than 255 characters.
  bool place(std::span<const uint8_t> group);

  // Deletes `count` characters from `from` on; the edit position is not moved.
  // REQUIRES: 0 <= from, from + count <= length().
  void erase(int from, int count);

  // Targets of the word moves from the edit position: the start of the next word (or the
  // end of the line), and the start of the previous word (or 0).
  int nextWordStart() const;
  int previousWordStart() const;

 private:
  std::array<char, kLineCapacity + 1> chars_{};  // NUL after the last character
  int length_ = 0;
  int position_ = 0;
  bool insert_ = false;
};

class PendingKeys {
 public:
  static constexpr int kCapacity = 16;

  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == kCapacity; }
  int room() const { return kCapacity - count_; }
  // REQUIRES: !full().
  void push(uint8_t ch) { keys_[count_++] = ch; }
  // REQUIRES: chars.size() <= room().
  void push(std::span<const uint8_t> chars) {
    std::copy(chars.begin(), chars.end(), keys_.begin() + count_);
    count_ += static_cast<int>(chars.size());
  }
  std::span<const uint8_t> keys() const { return {keys_.data(), static_cast<std::size_t>(count_)}; }
  void clear() { count_ = 0; }

 private:
  std::array<uint8_t, kCapacity> keys_{};
  int count_ = 0;
};

}  // namespace pw
