#pragma once
// Writes the plane as a 640x350 8-bit indexed PNG with the 16 colours of the palette:
// to a temporary file beside `path`, then renamed, so no half-written file is left.

#include <optional>
#include <string>

#include "graphics/pixel_plane.h"

namespace pw {

// Returns false with `why` set when the file cannot be written, and when `path` names
// something other than a regular file (a directory, a device, a pipe), which is left as it is.
bool writeSnapshotPng(const std::string& path, const PixelPlane& plane,
                      const ScreenPalette& palette, std::string& why);

// The screen at the end of a run, when --snapshot asked for it: a failure is said on
// standard error. Returns false only when a snapshot was asked for and not written.
bool writeEndSnapshot(const std::optional<std::string>& path, const PixelPlane& plane,
                      const ScreenPalette& palette);

}  // namespace pw
