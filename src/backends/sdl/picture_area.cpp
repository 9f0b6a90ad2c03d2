/*
 * Stateless integer arithmetic: planePointAt inverts the layout pictureArea computes, so both must
 * work in the same pixels.
 */
#include "backends/sdl/picture_area.h"

#include <cstdint>

#include "graphics/pixel_plane.h"

namespace pw::sdl {

namespace {

constexpr int kAspectWidth = 4, kAspectHeight = 3;

}  // namespace

PictureArea pictureArea(int width, int height) {
  PictureArea picture{0, 0, width, width * kAspectHeight / kAspectWidth};
  // Too tall at full width: 1920x1080 would need 1440 rows, so it gets 1440x1080 at x 240.
  if (picture.h > height) picture = {0, 0, height * kAspectWidth / kAspectHeight, height};
  picture.x = (width - picture.w) / 2;
  picture.y = (height - picture.h) / 2;
  return picture;
}

std::optional<PlanePoint> planePointAt(const PictureArea& picture, int x, int y) {
  // A drawable 1 pixel wide gives h = 0, a divisor below.
  if (picture.w <= 0 || picture.h <= 0) return std::nullopt;
  const int dx = x - picture.x, dy = y - picture.y;
  // Checked before dividing, which can truncate dx -1 to column 0; dx == w would give 640.
  if (dx < 0 || dy < 0 || dx >= picture.w || dy >= picture.h) return std::nullopt;
  // Plane pixel p covers [p * w / 640, (p + 1) * w / 640) of the picture.
  return PlanePoint{static_cast<int>(int64_t{dx} * kPlaneWidth / picture.w),
                    static_cast<int>(int64_t{dy} * kPlaneHeight / picture.h)};
}

}  // namespace pw::sdl
