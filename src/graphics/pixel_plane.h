#pragma once
// PixelPlane: the 640x350 picture, one colour index (0-15) per pixel, rows from the top.
// It is what the display shows. Coordinates are physical. Drawing clips before set();
// text output does not clip. There is one plane; Machine owns it, so it is not copyable.
//
// ScreenPalette: the 16 registers that map a colour index to a 6-bit colour value.

#include <array>
#include <cstdint>
#include <string>

namespace pw {

inline constexpr int kPlaneWidth = 640;
inline constexpr int kPlaneHeight = 350;

class PixelPlane {
 public:
  PixelPlane() = default;
  PixelPlane(const PixelPlane&) = delete;
  PixelPlane& operator=(const PixelPlane&) = delete;

  // REQUIRES: 0 <= x < 640, 0 <= y < 350.
  uint8_t get(int x, int y) const { return pixels_[index(x, y)]; }
  void set(int x, int y, uint8_t colour) { pixels_[index(x, y)] = colour; }
  void fill(uint8_t colour) { pixels_.fill(colour); }
  uint8_t* row(int y) { return &pixels_[index(0, y)]; }
  const uint8_t* row(int y) const { return &pixels_[index(0, y)]; }

  // The pixels of the rectangle (x0,y0)-(x1,y1), edges included, one hex digit per pixel
  // ('.' for 0), one line per row: for tests and their failure messages.
  std::string art(int x0, int y0, int x1, int y1) const;
  // Number of pixels of the given colour in the whole plane.
  int count(uint8_t colour) const;

 private:
  static std::size_t index(int x, int y) { return static_cast<std::size_t>(y) * kPlaneWidth + x; }
  std::array<uint8_t, kPlaneWidth * kPlaneHeight> pixels_{};
};

struct ScreenPalette {
  std::array<uint8_t, 16> registers{};  // 6-bit colour value of each colour index
  uint8_t border = 0;                   // overscan colour value

  void loadDefault();
  // 0xRRGGBB of a 6-bit value: bits 0-2 add 0xAA to blue, green, red; bits 3-5 add 0x55.
  static uint32_t rgbOfValue(uint8_t value);
  uint32_t rgb(uint8_t index) const { return rgbOfValue(registers[index & 15]); }
};

inline constexpr std::array<uint8_t, 16> kDefaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                            56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace pw
