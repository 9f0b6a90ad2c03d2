#pragma once
// Where the window shows the 640x350 plane: the largest 4:3 picture that fits the window's
// drawable area, centred, with black bars beside or above and below it. Also the other way
// round: the plane pixel under a point of the window, for the pointer's coordinates in the
// title. Pure arithmetic, in the drawable's pixels.

#include <optional>

namespace pw::sdl {

struct PictureArea {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PictureArea&, const PictureArea&) = default;
};

// The picture in a drawable area of `width` x `height` pixels.
PictureArea pictureArea(int width, int height);

struct PlanePoint {
  int x = 0, y = 0;  // 0-639, 0-349
  friend bool operator==(const PlanePoint&, const PlanePoint&) = default;
};

// The plane pixel shown at (x, y) of the drawable, or none over the bars and outside.
std::optional<PlanePoint> planePointAt(const PictureArea& picture, int x, int y);

}  // namespace pw::sdl
