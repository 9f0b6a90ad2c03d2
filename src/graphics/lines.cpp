#include "graphics/lines.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace pw {

namespace {

// The k-th pixel's minor offset is floor(k * m / n + 3/4), for major length n and minor
// length m, kept as the error term e = 4m - n plus 4m per step, less 4n per minor step.
// `paint(k, minor)` sets the k-th pixel, `minor` counting the minor steps taken so far.
template <class Paint>
void walkMajorAxis(int n, int m, Paint paint) {
  int e = 4 * m - n;
  int minor = 0;
  for (int k = 0; k <= n; ++k) {
    paint(k, minor);
    if (e >= 0) {
      ++minor;
      e += 4 * (m - n);
    } else {
      e += 4 * m;
    }
  }
}

}  // namespace

void rasterise(PixelPlane& plane, Point p, Point q, uint8_t colour) {
  // From the left end, so a segment and its reverse give the same pixels.
  if (p.x > q.x) std::swap(p, q);
  const int x0 = p.x, y0 = p.y;
  const int nx = q.x - x0;
  const int dy = q.y - y0;
  const int s = dy >= 0 ? 1 : -1;
  const int my = dy >= 0 ? dy : -dy;

  if (dy == 0) {  // horizontal
    uint8_t* row = plane.row(y0);
    std::fill(row + x0, row + q.x + 1, colour);
  } else if (nx == 0) {  // vertical
    for (int y = std::min(y0, int{q.y}); y <= std::max(y0, int{q.y}); ++y) plane.set(x0, y, colour);
  } else if (my < nx) {  // x-major
    walkMajorAxis(nx, my, [&](int k, int minor) { plane.set(x0 + k, y0 + s * minor, colour); });
  } else {  // y-major, exact diagonals included
    walkMajorAxis(my, nx, [&](int k, int minor) { plane.set(x0 + minor, y0 + s * k, colour); });
  }
}

void drawSegment(PixelPlane& plane, const Viewport& viewport, Point start, Point end,
                 uint8_t colour) {
  if (const std::optional<Segment> inside = clipSegment(viewport, start, end)) {
    rasterise(plane, inside->start, inside->end, colour);
  }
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
