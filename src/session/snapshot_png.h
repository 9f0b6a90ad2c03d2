#pragma once
// The screen as a 640x350 8-bit indexed PNG with the 16 colours of the palette, encoded by
// libpng: the one encoder of the native program's --snapshot file and the page's Save PNG,
// so that both give the same bytes.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "graphics/pixel_plane.h"

namespace pw {

// Takes the next bytes of the PNG; false when they cannot be written (the encoding stops).
using PngSink = std::function<bool(std::span<const uint8_t>)>;

// Encodes the plane through `write`. Returns false with `why` set (libpng's message, or
// "Write Error" when `write` refused bytes) when the PNG could not be made whole.
bool encodeSnapshotPng(const PixelPlane& plane, const ScreenPalette& palette, const PngSink& write,
                       std::string& why);

}  // namespace pw
