/*
 * Dumps part of the picture as text, counts pixels of a colour, and loads and decodes the palette.
 */
#include "graphics/pixel_plane.h"

#include <algorithm>

namespace pw {

std::string PixelPlane::art(int x0, int y0, int x1, int y1) const {
  static constexpr char kDigits[] = ".123456789ABCDEF";
  std::string out;
  // Both corners must lie on the plane, as get checks no bounds; y0 > y1 gives an empty string.
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) out += kDigits[get(x, y) & 15];
    out += '\n';
  }
  return out;
}

int PixelPlane::count(uint8_t colour) const {
  return static_cast<int>(std::count(pixels_.begin(), pixels_.end(), colour));
}

void ScreenPalette::loadDefault() {
  registers = kDefaultPalette;
  border = 0;
}

uint32_t ScreenPalette::rgbOfValue(uint8_t value) {
  // Each channel sums to 0, 0x55, 0xAA or 0xFF, so none carries into the next: 20 (bits 2 and 4)
  // gives 0xAA5500.
  uint32_t r = 0, g = 0, b = 0;
  if (value & 0x01) b += 0xAA;
  if (value & 0x02) g += 0xAA;
  if (value & 0x04) r += 0xAA;
  if (value & 0x08) b += 0x55;
  if (value & 0x10) g += 0x55;
  if (value & 0x20) r += 0x55;
  return (r << 16) | (g << 8) | b;
}

}  // namespace pw
