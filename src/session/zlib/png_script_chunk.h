#pragma once
// The script that a PNG holds (session/png_script.h: the iTXt chunk "Plotwhisk script"),
// read from the file's bytes at hand by walking its chunks and inflating that one with
// zlib. The page reads an opened or dropped picture this way: it needs nothing of libpng's
// picture reading, which would double the code the page loads for this. The native program
// reads files and pipes through libpng (readPngScript); both give the same script.

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "session/script.h"

namespace pw {

// The script's bytes (code page 437, as its text's characters stand for them), or why
// there are none: not a PNG, a file cut short or damaged, no chunk of the keyword (line and
// column 0), or a character of the text that no script byte stands for (at its line and
// character). The script's own checks are the caller's (parseScript).
std::variant<std::vector<uint8_t>, ScriptProblem> pngScriptOfBytes(std::span<const uint8_t> file);

// The same for the PNG open on `fd`, whose first `alreadyRead` bytes (those of the PNG
// signature) have been read: the rest is read whole, up to kMostPngBytes (a regular file
// longer than that is refused by its size before it is read), or why it cannot be (a read
// error, with errno's text).
std::variant<std::vector<uint8_t>, ScriptProblem> readPngScript(int fd, std::size_t alreadyRead);

// The most bytes of a PNG that holds a script: the script's text compresses to less than a
// script file may hold, and the picture beside it is small.
inline constexpr uint64_t kMostPngBytes = 2 * uint64_t{kScriptSizeLimit};

}  // namespace pw
