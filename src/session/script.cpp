#include "session/script.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pw {

namespace {

std::string badByteReason(uint8_t byte) {
  char text[80];
  std::snprintf(text, sizeof text, "byte %u (0x%02X) cannot be typed at the prompt", byte, byte);
  return text;
}

}  // namespace

std::string scriptTooLargeReason(std::size_t limit) {
  std::string reason = "the file is longer than " + std::to_string(limit) + " bytes";
  if (limit == kScriptSizeLimit) reason += " (1 GiB)";
  return reason + ", the most a script may hold";
}

std::size_t scriptColumnOf(std::string_view scriptLine, std::size_t typedColumn) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < scriptLine.size(); ++i) {
    width = widthAfter(width, static_cast<uint8_t>(scriptLine[i]));
    if (typedColumn <= width) return i + 1;
  }
  return scriptLine.size() + (typedColumn - width);
}

Script::Script(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    appendToLine(reinterpret_cast<const uint8_t*>(line.data()),
                 std::min(line.size(), kScriptLineLimit));
    endLine();
  }
  shrinkToFit();
}

std::vector<std::string> Script::copyLines() const {
  std::vector<std::string> lines;
  lines.reserve(lineCount());
  for (std::size_t i = 0; i < lineCount(); ++i) lines.emplace_back(line(i));
  return lines;
}

void Script::appendToLine(const uint8_t* bytes, std::size_t count) {
  text_.append(reinterpret_cast<const char*>(bytes), count);
  open_ += count;
}

void Script::endLine() {
  if (lengths_.size() % kStartEvery == 0) starts_.push(static_cast<uint32_t>(text_.size() - open_));
  lengths_.push(static_cast<uint8_t>(open_));
  open_ = 0;
}

void Script::shrinkToFit() {
  text_.shrinkToFit();
  lengths_.shrinkToFit();
  starts_.shrinkToFit();
}

void ScriptReader::refuse(std::string reason) {
  // Bytes that may begin a mark, when the size limit comes among them, count as characters.
  const std::size_t pending =
      markMatched_ == taken_ && markMatched_ < sizeof kByteOrderMark ? markMatched_ : 0;
  problem_ = {script_.lineCount() + 1, script_.open_ + pending + 1, std::move(reason)};
}

std::size_t ScriptReader::takeLineBytes(const uint8_t* bytes, std::size_t count) {
  std::size_t n = 0;
  for (;;) {
    // A run of characters but Tab, each one place in the prompt's line: eight bytes at a
    // time while none is below 32 or 127, then byte by byte. Line ends are no script bytes.
    const std::size_t most = n + std::min(count - n, kScriptLineLimit - width_);
    const std::size_t from = n;
    constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    for (uint64_t word; n + 8 <= most; n += 8) {
      std::memcpy(&word, bytes + n, 8);
      const uint64_t below32 = (word - 32 * kOnes) & ~word & kHighs;
      const uint64_t deletes = ((word ^ 127 * kOnes) - kOnes) & ~(word ^ 127 * kOnes) & kHighs;
      if ((below32 | deletes) != 0) break;
    }
    while (n < most && bytes[n] != '\t' && isScriptByte(bytes[n])) ++n;
    width_ += n - from;
    // A Tab, as long as its blanks fit.
    if (n == count || bytes[n] != '\t' || widthAfter(width_, '\t') > kScriptLineLimit) break;
    width_ = widthAfter(width_, '\t');
    tabbed_ = true;
    ++n;
  }
  script_.appendToLine(bytes, n);
  return n;
}

bool ScriptReader::read(std::span<const uint8_t> bytes) {
  const uint8_t* next = bytes.data();
  const uint8_t* const end = next + bytes.size();
  while (next < end && !refused()) {
    if (taken_ == sizeLimit_) {
      refuse(scriptTooLargeReason(sizeLimit_));
      break;
    }
    const uint8_t byte = *next;
    // A byte-order mark at the very start is dropped; bytes that only began one are the
    // first line's after all.
    if (markMatched_ == taken_ && markMatched_ < sizeof kByteOrderMark) {
      if (byte == kByteOrderMark[markMatched_]) {
        ++markMatched_;
        ++taken_;
        ++next;
        continue;
      }
      takeLineBytes(kByteOrderMark, markMatched_);
      markMatched_ = sizeof kByteOrderMark + 1;  // no mark
    }
    if (byte == '\n' && afterCr_) {  // the LF of a CR LF
      afterCr_ = false;
      ++taken_;
      ++next;
      continue;
    }
    afterCr_ = false;
    if (byte == '\n' || byte == '\r') {
      script_.endLine();
      width_ = 0;
      tabbed_ = false;
      afterCr_ = byte == '\r';
      ++taken_;
      ++next;
      continue;
    }
    const std::size_t allowed = std::min<std::size_t>(end - next, sizeLimit_ - taken_);
    const std::size_t took = takeLineBytes(next, allowed);
    if (took == 0) {
      const bool tab = tabbed_ || byte == '\t';
      refuse(!isScriptByte(byte) ? badByteReason(byte)
             : tab ? "line longer than 255 characters once its tabs are typed as blanks, the "
                     "most the prompt takes"
                   : "line longer than 255 characters, the most the prompt takes");
      break;
    }
    taken_ += took;
    next += took;
  }
  return !refused();
}

std::variant<Script, ScriptProblem> ScriptReader::finish() {
  if (refused()) return problem_;
  // A file of only the first bytes of a mark: they are its one line.
  if (markMatched_ == taken_ && markMatched_ < sizeof kByteOrderMark)
    takeLineBytes(kByteOrderMark, markMatched_);
  if (script_.open_ > 0) script_.endLine();
  script_.shrinkToFit();
  return std::move(script_);
}

std::variant<Script, ScriptProblem> parseScript(std::span<const uint8_t> bytes) {
  ScriptReader reader;
  reader.read(bytes);
  return reader.finish();
}

}  // namespace pw
