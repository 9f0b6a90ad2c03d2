#pragma once
// The script that a PNG of the screen holds, so that the picture can be drawn again: an
// iTXt chunk, compressed, under the keyword kPngScriptKeyword, whose text is the script
// (script_text.h: UTF-8 for the code page's characters) with an LF after every line. The
// snapshot writes it (png/snapshot.h); zlib/png_script_chunk.h reads it back.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>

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

}  // namespace pw
