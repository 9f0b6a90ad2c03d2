#pragma once
// Script files: drawing lines kept in a text file, typed at the prompt as keys. A
// ScriptReader checks a file as its bytes come in and keeps its lines; parseScript does the
// same for bytes already at hand. Pure: neither reads a file, so every backend (the web
// page too) and the fuzzers can use them.
//
// A line ends at LF, CR LF or CR; the last line needs no end. A line holds at most 255
// characters (the most the prompt takes), each a byte that a key can type: Tab (9), the
// printable ASCII characters 32 to 126, and 128 to 255, which stand for their code-page-437
// characters. Any other byte refuses the file. A Tab is typed as the Tab key, which places
// blanks up to the next multiple of 8 characters, and those count towards the 255. A UTF-8
// byte-order mark (EF BB BF) at the very start, as some editors write it, is no part of the first
// line. A file holds at most kScriptSizeLimit bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "session/growing_array.h"

namespace pw {

inline constexpr std::size_t kScriptLineLimit = 255;
// 1 GiB: far more than anyone types, and little enough that the lines of a file that
// size fit in memory (they take at most 1.25 bytes a byte of the file).
inline constexpr std::size_t kScriptSizeLimit = std::size_t{1} << 30;

// Where and why a script file was refused; line and column count from 1.
struct ScriptProblem {
  std::size_t line = 0;
  std::size_t column = 0;
  std::string reason;
  friend bool operator==(const ScriptProblem&, const ScriptProblem&) = default;
};

// The lines of a script, kept compactly: their bytes one after another without their
// ends, a length byte per line (a line holds at most 255 bytes), and where every 16th line
// starts. A line costs its bytes and 1.25 bytes more, which is never more than the file
// gave it (at least its line end) and a quarter.
class Script {
 public:
  Script() = default;
  // A script of these lines, each at most kScriptLineLimit bytes (longer ones are cut).
  explicit Script(const std::vector<std::string>& lines);

  std::size_t lineCount() const { return lengths_.size(); }
  // Line `i` (from 0) without its end; valid while the script lives unchanged.
  std::string_view line(std::size_t i) const {
    std::size_t at = starts_[i / kStartEvery];
    for (std::size_t j = i - i % kStartEvery; j < i; ++j) at += lengths_[j];
    return {text_.data() + at, lengths_[i]};
  }
  // Every line, copied: for tests and checks of small scripts.
  std::vector<std::string> copyLines() const;

  friend bool operator==(const Script&, const Script&) = default;

 private:
  friend class ScriptReader;
  static constexpr std::size_t kStartEvery = 16;

  void appendToLine(const uint8_t* bytes, std::size_t count);
  void endLine();
  void shrinkToFit();

  GrowingArray<char> text_;
  GrowingArray<uint8_t> lengths_;
  GrowingArray<uint32_t> starts_;  // where lines 0, 16, 32 ... start in text_
  std::size_t open_ = 0;           // bytes of the line being read, at the end of text_
};

static_assert(kScriptSizeLimit <= UINT32_MAX, "line starts are kept in 32 bits");

// Checks a script file piece by piece as it is read, and keeps its lines. It stops at the
// first byte that refuses the file, so a file of any size costs no more than its part up
// to that byte.
class ScriptReader {
 public:
  // `sizeLimit`: the most bytes the file may hold (the fuzzers and tests try small ones).
  explicit ScriptReader(std::size_t sizeLimit = kScriptSizeLimit) : sizeLimit_(sizeLimit) {}

  // Checks and keeps the next bytes of the file. Returns false once the file is refused;
  // later bytes are not looked at. Throws std::bad_alloc when the lines do not fit in memory.
  bool read(std::span<const uint8_t> bytes);
  bool refused() const { return !problem_.reason.empty(); }
  // The file has ended: its script, or where and why it was refused.
  std::variant<Script, ScriptProblem> finish();

 private:
  void refuse(std::string reason);
  // Takes bytes of a line up to its end or the first byte that refuses the file; returns
  // how many it took.
  std::size_t takeLineBytes(const uint8_t* bytes, std::size_t count);

  std::size_t sizeLimit_;
  std::size_t taken_ = 0;        // bytes of the file read so far
  std::size_t width_ = 0;        // characters the prompt's line holds once the line is typed
  bool tabbed_ = false;          // the line holds a Tab
  std::size_t markMatched_ = 0;  // bytes of a leading byte-order mark seen so far
  bool afterCr_ = false;         // the last byte ended a line with CR: an LF next belongs to it
  Script script_;
  ScriptProblem problem_;
};

// Checks and splits a whole file at hand, as a ScriptReader does.
std::variant<Script, ScriptProblem> parseScript(std::span<const uint8_t> bytes);

// The reason a file is refused for its size, before or while it is read.
std::string scriptTooLargeReason(std::size_t sizeLimit = kScriptSizeLimit);

// The place in the prompt's line after typing one more character of a script line at
// `width`: a Tab's blanks reach the next multiple of 8, any other character takes one.
constexpr std::size_t widthAfter(std::size_t width, uint8_t byte) {
  return byte == '\t' ? (width / 8 + 1) * 8 : width + 1;
}

// The character of `scriptLine` (from 1) that typing it put at `typedColumn` of the
// prompt's line: a column among a Tab's blanks is the Tab's. A column past the typed line
// is as far past the script line's end.
std::size_t scriptColumnOf(std::string_view scriptLine, std::size_t typedColumn);

// Whether a key can type `byte` into a script line.
constexpr bool isScriptByte(uint8_t byte) { return byte == 9 || (byte >= 32 && byte != 127); }

// The UTF-8 byte-order mark that may open a script file.
inline constexpr uint8_t kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

// What a record of returned lines writes before its first line, `line`: a byte-order mark
// when the line starts with one's bytes (typed as the characters they stand for), since
// reading the record as a script drops a leading mark; nothing otherwise.
inline std::string_view markBeforeFirstLine(std::string_view line) {
  const std::string_view mark(reinterpret_cast<const char*>(kByteOrderMark), sizeof kByteOrderMark);
  return line.starts_with(mark) ? mark : std::string_view();
}

}  // namespace pw
