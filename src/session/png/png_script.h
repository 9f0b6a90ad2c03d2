#pragma once
// The script that a PNG of the screen holds, so that the picture can be drawn again: an
// iTXt chunk, compressed, under the keyword kPngScriptKeyword, whose text is the script
// (script_text.h: UTF-8 for the code page's characters) with an LF after every line. The
// snapshot writes it (snapshot.h); a PNG named as a script is read through it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "session/script.h"

namespace pw {

inline constexpr const char* kPngScriptKeyword = "Plotwhisk script";

// The eight bytes that open every PNG file. No script file opens with them (byte 0x1A is
// no byte of a script), so a file that does is read as a picture.
inline constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Whether `start` (at least the first eight bytes of a file) opens a PNG.
inline bool startsAsPng(std::span<const uint8_t> start) {
  return start.size() >= sizeof kPngSignature &&
         std::equal(std::begin(kPngSignature), std::end(kPngSignature), start.begin());
}
// Whether the file at `path` opens as a PNG (false when it cannot be read).
bool fileStartsAsPng(const std::string& path);

// Reads the PNG on `fd` whose first `alreadyRead` bytes (at most eight, the signature's)
// have been read, and returns the script's bytes, or why there are none: no chunk of the
// keyword (line and column 0), a damaged file (line and column 0), or a character of its
// text that no script byte stands for (at its line and character). The script's own checks
// are the caller's (parseScript). The text may hold up to a script file's size in bytes.
std::variant<std::vector<uint8_t>, ScriptProblem> readPngScript(int fd, std::size_t alreadyRead);

}  // namespace pw
