#pragma once
// Pictures in the notation of PixelPlane::art (one hex digit per pixel, '.' for 0, one line
// per row): the rows of an expected picture joined as art writes them, and a picture
// painted into a plane.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "graphics/pixel_plane.h"

namespace pw {

// The rows joined as PixelPlane::art writes them.
inline std::string picture(std::initializer_list<std::string_view> rows) {
  std::string out;
  for (std::string_view row : rows) {
    out += row;
    out += '\n';
  }
  return out;
}

// Paints `rows` (art notation) with its top-left pixel at (x0, y0).
inline void paintArt(PixelPlane& plane, int x0, int y0,
                     std::initializer_list<std::string_view> rows) {
  int y = y0;
  for (std::string_view row : rows) {
    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
      const char ch = row[i];
      const uint8_t colour = ch == '.' ? 0 : ch <= '9' ? ch - '0' : ch - 'A' + 10;
      plane.set(x0 + i, y, colour);
    }
    ++y;
  }
}

}  // namespace pw
