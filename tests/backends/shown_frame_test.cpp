#include "backends/shown_frame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pw {
namespace {

// Colour 4 of the default palette is red, 0xAA0000 (6-bit value 4: bit 2 adds 0xAA to red).
TEST(ShownFrame, PixelsTakeThePaletteColourInTheHostsByteOrder) {
  PixelPlane plane;
  ScreenPalette palette;
  palette.loadDefault();
  plane.set(1, 0, 4);
  plane.set(0, 1, 0x14);  // only the low four bits are a colour index: 4 again

  ShownFrame window(PixelOrder::kArgbWord);
  const std::span<const uint32_t> argb = window.show(plane, palette);
  ASSERT_EQ(argb.size(), ShownFrame::kSize);
  EXPECT_EQ(argb[0], 0xFF000000u);  // colour 0, black
  EXPECT_EQ(argb[1], 0xFFAA0000u);
  EXPECT_EQ(argb[kPlaneWidth], 0xFFAA0000u);

  // A canvas reads the bytes R, G, B, A.
  ShownFrame canvas(PixelOrder::kRgbaBytes);
  const uint32_t pixel = canvas.show(plane, palette)[1];
  uint8_t bytes[4];
  std::memcpy(bytes, &pixel, 4);
  EXPECT_EQ(bytes[0], 0xAA);
  EXPECT_EQ(bytes[1], 0x00);
  EXPECT_EQ(bytes[2], 0x00);
  EXPECT_EQ(bytes[3], 0xFF);
}

TEST(ShownFrame, ChangedUntilShownAndAgainAfterAPixelOrForget) {
  PixelPlane plane;
  ScreenPalette palette;
  palette.loadDefault();
  ShownFrame frame(PixelOrder::kArgbWord);
  EXPECT_TRUE(frame.changed(plane));  // nothing shown yet, though the plane is all 0
  frame.show(plane, palette);
  EXPECT_FALSE(frame.changed(plane));
  plane.set(639, 349, 1);  // the last pixel counts too
  EXPECT_TRUE(frame.changed(plane));
  frame.show(plane, palette);
  EXPECT_FALSE(frame.changed(plane));
  frame.forget();
  EXPECT_TRUE(frame.changed(plane));
}

}  // namespace
}  // namespace pw
