#pragma once
// Writes the plane as a 640x350 8-bit indexed PNG with the 16 colours of the palette:
// to a temporary file beside `path`, then renamed, so no half-written file is left.

#include <string>

#include "graphics/pixel_plane.h"

namespace pw {

// Returns false with `why` set when the file cannot be written, and when `path` names
// something other than a regular file (a directory, a device, a pipe), which is left as it is.
bool writeSnapshotPng(const std::string& path, const PixelPlane& plane,
                      const ScreenPalette& palette, std::string& why);

}  // namespace pw
