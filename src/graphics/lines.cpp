#include "graphics/lines.h"

#include <algorithm>
#include <utility>

namespace pw {

namespace {

// The pixels of the segment P-Q in `colour`. REQUIRES: both points on the plane.
//
// Along the major axis (length n) every pixel is painted; the minor coordinate (length m)
// of the k-th pixel is floor(k * m / n + 3/4), kept as the error term e = 4m - n, which
// grows by 4m a step and falls by 4n at each minor step.
void rasterise(PixelPlane& plane, Point p, Point q, uint8_t colour) {
  // From the left end, so a segment and its reverse give the same pixels.
  if (p.x > q.x) std::swap(p, q);
  const int x0 = p.x, y0 = p.y, x1 = q.x, y1 = q.y;
  const int nx = x1 - x0;
  const int dy = y1 - y0;
  const int s = dy >= 0 ? 1 : -1;
  const int my = dy >= 0 ? dy : -dy;

  if (dy == 0) {  // horizontal
    uint8_t* row = plane.row(y0);
    std::fill(row + x0, row + x1 + 1, colour);
  } else if (nx == 0) {  // vertical
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) plane.set(x0, y, colour);
  } else if (my < nx) {  // x-major
    int e = 4 * my - nx;
    for (int x = x0, y = y0; x <= x1; ++x) {
      plane.set(x, y, colour);
      if (e >= 0) {
        y += s;
        e += 4 * (my - nx);
      } else {
        e += 4 * my;
      }
    }
  } else {  // y-major, exact diagonals included
    int e = 4 * nx - my;
    for (int k = 0, x = x0, y = y0; k <= my; ++k, y += s) {
      plane.set(x, y, colour);
      if (e >= 0) {
        x += 1;
        e += 4 * (nx - my);
      } else {
        e += 4 * nx;
      }
    }
  }
}

}  // namespace

void drawSegment(PixelPlane& plane, const Viewport& viewport, Point start, Point end,
                 uint8_t colour) {
  Segment segment{start, end};
  if (clipSegment(viewport, segment)) rasterise(plane, segment.start, segment.end, colour);
}

void outlineBox(PixelPlane& plane, const Viewport& viewport, Point corner1, Point corner2,
                uint8_t colour) {
  const auto [x1, y1] = corner1;
  const auto [x2, y2] = corner2;
  drawSegment(plane, viewport, {x2, y2}, {x1, y2}, colour);  // the side at y2
  drawSegment(plane, viewport, {x2, y1}, {x1, y1}, colour);  // the side at y1
  drawSegment(plane, viewport, {x2, y2}, {x2, y1}, colour);  // the side at x2
  drawSegment(plane, viewport, {x1, y2}, {x1, y1}, colour);  // the side at x1
}

}  // namespace pw
