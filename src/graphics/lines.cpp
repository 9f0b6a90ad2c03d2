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

// Visits the n + 1 pixels of a line whose major axis has length n (1 to 639) and minor
// axis length m (0 to n): the k-th is k major steps and floor((4km + 3n) / (4n)) minor
// steps from the first, and `pixel` gets its offset from the first. Each pixel's quotient
// is worked out on its own, (4km + 3n) M growing by 4m M a pixel, so no pixel waits for the
// one before it as with a carried error term.
template <class Pixel>
void walk(int n, int m, std::ptrdiff_t majorStep, std::ptrdiff_t minorStep, Pixel pixel) {
  const uint64_t reciprocal = kReciprocals[static_cast<std::size_t>(n)];
  uint64_t scaled = static_cast<uint64_t>(3 * n) * reciprocal;  // at k = 0
  const uint64_t gain = static_cast<uint64_t>(4 * m) * reciprocal;
  std::ptrdiff_t along = 0;
  for (int k = 0; k <= n; ++k) {
    const auto across = static_cast<std::ptrdiff_t>(scaled >> kQuotientShift);
    pixel(along + across * minorStep);
    along += majorStep;
    scaled += gain;
  }
}

// Where rasterise starts: the segment's left end (its start when both ends share an x).
Point leftEnd(const Segment& s) { return s.start.x <= s.end.x ? s.start : s.end; }

// The pixels of the segment P-Q: `run(offset, count)` for a horizontal one (`count` pixels
// from the first, left to right), `pixel(offset)` for each pixel of any other, as offsets
// in the plane from the first pixel, at the left end (leftEnd). REQUIRES: both points on
// the plane.
//
// Along the major axis (length n) every pixel is visited; the minor coordinate (length m)
// of the k-th pixel is floor(k * m / n + 3/4) = floor((4km + 3n) / (4n)). An exact
// diagonal counts as y-major.
template <class Run, class Pixel>
void rasterise(Point p, Point q, Run run, Pixel pixel) {
  // From the left end, so a segment and its reverse give the same pixels.
  if (p.x > q.x) std::swap(p, q);
  const int nx = q.x - p.x;
  const int dy = q.y - p.y;
  const int my = dy >= 0 ? dy : -dy;
  // One row down the plane, or up when the segment rises to the right.
  const std::ptrdiff_t rowStep = dy >= 0 ? kPlaneWidth : -kPlaneWidth;

  if (dy == 0) {  // horizontal, a single point included
    run(0, nx + 1);
  } else if (my < nx) {  // x-major
    walk(nx, my, 1, rowStep, pixel);
  } else {  // y-major: vertical lines and exact diagonals included
    walk(my, nx, rowStep, 1, pixel);
  }
}

}  // namespace

void drawSegment(PixelPlane& plane, const Viewport& viewport, Point start, Point end,
                 uint8_t colour) {
  Segment segment{start, end};
  if (!clipSegment(viewport, segment)) return;
  const Point left = leftEnd(segment);
  uint8_t* const first = plane.row(left.y) + left.x;
  rasterise(
      segment.start, segment.end,
      [first, colour](std::ptrdiff_t at, int count) {
        std::fill(first + at, first + at + count, colour);
      },
      [first, colour](std::ptrdiff_t at) { first[at] = colour; });
}

std::size_t segmentPixels(const Viewport& viewport, Point start, Point end,
                          std::span<uint32_t, kMostSegmentPixels> offsets) {
  Segment segment{start, end};
  if (!clipSegment(viewport, segment)) return 0;
  const Point left = leftEnd(segment);
  const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(left.y) * kPlaneWidth + left.x;
  std::size_t count = 0;
  auto pixel = [&](std::ptrdiff_t at) { offsets[count++] = static_cast<uint32_t>(base + at); };
  rasterise(
      segment.start, segment.end,
      [&](std::ptrdiff_t at, int n) {
        for (int i = 0; i < n; ++i) pixel(at + i);
      },
      pixel);
  return count;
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
