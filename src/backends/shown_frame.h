#pragma once
// ShownFrame: the plane as a backend last showed it on its host's screen, so that the
// backend redraws only when the plane changed, and the plane turned into 32-bit pixels in
// the palette's colours, in the byte order the host's screen takes. Shared by the window
// and the page. Inline: the page checks the plane at every wait.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "graphics/pixel_plane.h"

namespace pw {

// How a host's screen takes a pixel's colour.
enum class PixelOrder {
  kArgbWord,   // one 32-bit word 0xAARRGGBB (the window's streaming texture)
  kRgbaBytes,  // the bytes R, G, B, A in memory (a canvas): a little-endian word 0xAABBGGRR
};

// The opaque pixel of a palette colour 0xRRGGBB.
constexpr uint32_t opaquePixel(uint32_t rgb, PixelOrder order) {
  if (order == PixelOrder::kArgbWord) return 0xFF000000u | rgb;
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

class ShownFrame {
 public:
  static constexpr std::size_t kSize = static_cast<std::size_t>(kPlaneWidth) * kPlaneHeight;

  explicit ShownFrame(PixelOrder order) : order_(order) {}

  // The next check finds the plane changed, whatever it holds (a new screen to draw on).
  void forget() { shown_.clear(); }
  // True when the plane differs from what was last shown, or nothing has been shown.
  bool changed(const PixelPlane& plane) const {
    return shown_.size() != kSize || std::memcmp(shown_.data(), plane.row(0), kSize) != 0;
  }
  // Takes the plane as shown now; returns its pixels, row by row, in the palette's colours.
  std::span<const uint32_t> show(const PixelPlane& plane, const ScreenPalette& palette) {
    const uint8_t* first = plane.row(0);
    shown_.assign(first, first + kSize);
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i)
      colours[i] = opaquePixel(palette.rgb(static_cast<uint8_t>(i)), order_);
    pixels_.resize(kSize);
    for (std::size_t i = 0; i < kSize; ++i) pixels_[i] = colours[shown_[i] & 15];
    return pixels_;
  }

 private:
  PixelOrder order_;
  std::vector<uint8_t> shown_;
  std::vector<uint32_t> pixels_;
};

}  // namespace pw
