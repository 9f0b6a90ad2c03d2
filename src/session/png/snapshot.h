#pragma once
// Writes the plane as a 640x350 8-bit indexed PNG with the 16 colours of the palette, and
// the script that drew it (png_script.h) before the picture's data: to a temporary file
// beside `path`, then renamed, so no half-written file is left.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "graphics/pixel_plane.h"

namespace pw {

class OutputLock;

// Takes the next bytes of a PNG; false when they cannot be written (the encoding stops).
using PngSink = std::function<bool(std::span<const uint8_t>)>;

// The PNG's bytes, given to `write`: the one encoder of every snapshot (the native
// program's files and the page's Save PNG), so that the same screen and script give the
// same file wherever it is made. `script` is the script's bytes (code page 437, lines with
// LF ends). False with `why` set ("cannot write" when `write` refused bytes; "cannot
// encode: ..." otherwise).
bool encodeSnapshotPng(const PngSink& write, const PixelPlane& plane, const ScreenPalette& palette,
                       std::span<const uint8_t> script, std::string& why);

// Returns false with `why` set when the file cannot be written, and when `path` names
// something other than a regular file (a directory, a device, a pipe), which is left as it is.
// With `lock` (which holds `path`), the new file takes the lock over.
bool writeSnapshotPng(const std::string& path, const PixelPlane& plane,
                      const ScreenPalette& palette, std::span<const uint8_t> script,
                      std::string& why, OutputLock* lock = nullptr);

// The screen at the end of a run, when --snapshot asked for it, with the lines the run
// returned: a failure is said on standard error. Returns false only when a snapshot was
// asked for and not written.
bool writeEndSnapshot(const std::optional<std::string>& path, const PixelPlane& plane,
                      const ScreenPalette& palette, std::span<const uint8_t> script,
                      OutputLock* lock = nullptr);

}  // namespace pw
