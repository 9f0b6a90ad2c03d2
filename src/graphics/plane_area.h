#pragma once
// PlaneArea: the smallest rectangle of the plane that holds every rectangle added to it,
// empty until one is: where somebody painted, noted as cheaply as a few comparisons. The
// console notes its text in one (TextConsole::paintedArea) for the RunWatch.

#include <algorithm>

#include "graphics/pixel_plane.h"

namespace pw {

struct PlaneArea {
  int left = kPlaneWidth;
  int top = kPlaneHeight;
  int right = -1;  // edges included
  int bottom = -1;

  bool empty() const { return right < left; }
  // REQUIRES: left <= right and top <= bottom, all on the plane.
  void add(int l, int t, int r, int b) {
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
  }
  void addWholePlane() { add(0, 0, kPlaneWidth - 1, kPlaneHeight - 1); }
  void clear() { *this = PlaneArea{}; }
};

}  // namespace pw
