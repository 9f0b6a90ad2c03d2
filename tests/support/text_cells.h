#pragma once
// Text cells in tests: whether a cell of a picture shows a character exactly as the font
// draws it (glyph bits in the colour, every other pixel of the 8x14 cell colour 0). The
// picture is a PixelPlane or a presented frame (640 x 350 colour indices, row by row).

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "console/font.h"
#include "graphics/pixel_plane.h"

namespace pw {

inline ::testing::AssertionResult cellShows(std::span<const uint8_t> pixels, int row, int col,
                                            uint8_t ch, uint8_t colour) {
  if (pixels.size() != std::size_t{kPlaneWidth} * kPlaneHeight)
    return ::testing::AssertionFailure() << "the picture has " << pixels.size() << " pixels";
  for (int dy = 0; dy < kGlyphHeight; ++dy) {
    for (int dx = 0; dx < kGlyphWidth; ++dx) {
      const int x = (col - 1) * kGlyphWidth + dx, y = (row - 1) * kGlyphHeight + dy;
      const uint8_t want = ((kFont[ch][dy] >> (7 - dx)) & 1) ? colour : 0;
      const uint8_t have = pixels[static_cast<std::size_t>(y) * kPlaneWidth + x];
      if (have != want)
        return ::testing::AssertionFailure()
               << "cell (" << row << "," << col << ") for code " << int(ch) << ": pixel (" << x
               << "," << y << ") is " << int(have) << ", want " << int(want);
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult cellShows(const PixelPlane& plane, int row, int col, uint8_t ch,
                                            uint8_t colour) {
  return cellShows(std::span<const uint8_t>(plane.row(0), std::size_t{kPlaneWidth} * kPlaneHeight),
                   row, col, ch, colour);
}

// The cells from (row, col) on show `text`, in reading order across rows of 80 cells.
template <typename Picture>
::testing::AssertionResult textShows(const Picture& picture, int row, int col,
                                     std::string_view text, uint8_t colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int cell = (col - 1) + static_cast<int>(i);
    ::testing::AssertionResult shown =
        cellShows(picture, row + cell / 80, cell % 80 + 1, static_cast<uint8_t>(text[i]), colour);
    if (!shown) return shown << " (character " << i + 1 << " of \"" << text << "\")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace pw
