#pragma once
// The rasteriser of segments: which pixels a segment from P to Q covers, visited in order
// from its left end. Line drawing paints them (graphics/lines.h); the RunWatch looks at the
// same pixels to find which a drawn segment changed. Templates, so that each use is one
// loop with its own operation inlined. Integer arithmetic only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "graphics/pixel_plane.h"
#include "graphics/point.h"
#include "graphics/viewport.h"

namespace pw {

namespace raster_detail {

// The minor coordinate of a pixel is a quotient by 4n (see rasterise), with n at most 639
// on the plane. Dividing x by d = 4n is multiplying by M = ceil(2^33 / d) = ceil(2^31 / n)
// and shifting right by 33. With M d = 2^33 + e (0 <= e < d) and x = q d + r (r < d):
// x M / 2^33 = q + (r + x e / 2^33) / d, which stays below q + 1 while x e < 2^33 (checked
// below for the largest numerator each n can have).
inline constexpr int kQuotientShift = 33;
inline constexpr std::array<uint64_t, kPlaneWidth> kReciprocals = [] {
  std::array<uint64_t, kPlaneWidth> reciprocal{};
  for (uint64_t n = 1; n < kPlaneWidth; ++n) reciprocal[n] = ((uint64_t{1} << 31) + n - 1) / n;
  return reciprocal;
}();
inline constexpr bool reciprocalsAreExact() {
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
inline void walk(int n, int m, std::ptrdiff_t majorStep, std::ptrdiff_t minorStep, Pixel pixel) {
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

// The pixels of the segment P-Q: `run(offset, count)` for a horizontal one (`count` pixels
// from the first, left to right), `pixel(offset)` for each pixel of any other, as offsets
// in the plane from the first pixel, at the left end (leftEnd). REQUIRES: both points on
// the plane.
//
// Along the major axis (length n) every pixel is visited; the minor coordinate (length m)
// of the k-th pixel is floor(k * m / n + 3/4) = floor((4km + 3n) / (4n)). An exact
// diagonal counts as y-major.
template <class Run, class Pixel>
inline void rasterise(Point p, Point q, Run run, Pixel pixel) {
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

}  // namespace raster_detail

// Where rasterising starts: the segment's left end (its start when both ends share an x).
inline Point leftEnd(const Segment& s) { return s.start.x <= s.end.x ? s.start : s.end; }

// The pixels of `segment`, whose ends both lie on the plane, as offsets into the plane
// from its left end (leftEnd): run(offset, count) for a horizontal segment (count pixels
// from offset, left to right), pixel(offset) for each pixel of any other, from the left end.
template <class Run, class Pixel>
inline void rasteriseSegment(const Segment& segment, Run run, Pixel pixel) {
  raster_detail::rasterise(segment.start, segment.end, run, pixel);
}

}  // namespace pw
