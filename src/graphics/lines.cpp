#include "graphics/lines.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace pw {

namespace {

// The minor coordinate of a pixel is a quotient by 4n (see rasterise), with n at most 639
// on the plane. Dividing x by d = 4n is multiplying by M = ceil(2^33 / d) = ceil(2^31 / n)
// and shifting right by 33. With M d = 2^33 + e (0 <= e < d) and x = q d + r (r < d):
// x M / 2^33 = q + (r + x e / 2^33) / d, which stays below q + 1 while x e < 2^33 (checked
// below for the largest numerator each n can have).
constexpr int kQuotientShift = 33;
constexpr std::array<uint64_t, kPlaneWidth> kReciprocals = [] {
  std::array<uint64_t, kPlaneWidth> reciprocal{};
  for (uint64_t n = 1; n < kPlaneWidth; ++n) reciprocal[n] = ((uint64_t{1} << 31) + n - 1) / n;
  return reciprocal;
}();
constexpr bool reciprocalsAreExact() {
  for (uint64_t n = 1; n < kPlaneWidth; ++n) {
    const uint64_t e = kReciprocals[n] * 4 * n - (uint64_t{1} << kQuotientShift);
    const uint64_t largestNumerator = 4 * n * n + 3 * n;  // k = m = n
    if (largestNumerator * e >= (uint64_t{1} << kQuotientShift)) return false;
  }
  return true;
}
static_assert(reciprocalsAreExact());

// Paints the n + 1 pixels of a line whose major axis has length n (1 to 639) and minor
// axis length m (0 to n): the k-th is k major steps and floor((4km + 3n) / (4n)) minor
// steps from `first`. Each pixel's quotient is worked out on its own, (4km + 3n) M growing
// by 4m M a pixel, so no pixel waits for the one before it as with a carried error term.
void walk(uint8_t* first, int n, int m, std::ptrdiff_t majorStep, std::ptrdiff_t minorStep,
          uint8_t colour) {
  const uint64_t reciprocal = kReciprocals[static_cast<std::size_t>(n)];
  uint64_t scaled = static_cast<uint64_t>(3 * n) * reciprocal;  // at k = 0
  const uint64_t gain = static_cast<uint64_t>(4 * m) * reciprocal;
  std::ptrdiff_t along = 0;
  for (int k = 0; k <= n; ++k) {
    const auto across = static_cast<std::ptrdiff_t>(scaled >> kQuotientShift);
    first[along + across * minorStep] = colour;
    along += majorStep;
    scaled += gain;
  }
}

// The pixels of the segment P-Q in `colour`. REQUIRES: both points on the plane.
//
// Along the major axis (length n) every pixel is painted; the minor coordinate (length m)
// of the k-th pixel is floor(k * m / n + 3/4) = floor((4km + 3n) / (4n)). An exact
// diagonal counts as y-major.
void rasterise(PixelPlane& plane, Point p, Point q, uint8_t colour) {
  // From the left end, so a segment and its reverse give the same pixels.
  if (p.x > q.x) std::swap(p, q);
  const int nx = q.x - p.x;
  const int dy = q.y - p.y;
  const int my = dy >= 0 ? dy : -dy;
  // One row down the plane, or up when the segment rises to the right.
  const std::ptrdiff_t rowStep = dy >= 0 ? kPlaneWidth : -kPlaneWidth;
  uint8_t* const first = plane.row(p.y) + p.x;

  if (dy == 0) {  // horizontal, a single point included
    std::fill(first, first + nx + 1, colour);
  } else if (my < nx) {  // x-major
    walk(first, nx, my, 1, rowStep, colour);
  } else {  // y-major: vertical lines and exact diagonals included
    walk(first, my, nx, rowStep, 1, colour);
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
