#include "graphics/viewport.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "graphics/pixel_plane.h"
#include "ground/errors.h"
#include "ground/wrap16.h"

namespace pw {

Point Viewport::centre() const {
  if (coordinates == ViewCoordinates::kPhysical) return {kPlaneWidth / 2, kPlaneHeight / 2};
  return {static_cast<int16_t>(left + (right - left + 1) / 2),
          static_cast<int16_t>(top + (bottom - top + 1) / 2)};
}

Point Viewport::viewToPhysical(Point view) const {
  const int32_t px = int32_t{view.x} + origin.x;
  const int32_t py = int32_t{view.y} + origin.y;
  if (px < INT16_MIN || px > INT16_MAX || py < INT16_MIN || py > INT16_MAX) raiseError(kOverflow);
  return {static_cast<int16_t>(px), static_cast<int16_t>(py)};
}

namespace {

// Outcode bits, tested in this order when a point is moved onto an edge.
constexpr unsigned kLeftOf = 1, kRightOf = 2, kAbove = 4, kBelow = 8;

// Clipping works on the exact differences of 16-bit coordinates, which need up to 17 bits.
struct ClipPoint {
  int32_t x;
  int32_t y;
};

unsigned outcode(const ClipPoint& p, const Viewport& v) {
  unsigned code = 0;
  if (p.x < v.left) code |= kLeftOf;
  if (p.x > v.right) code |= kRightOf;
  if (p.y < v.top) code |= kAbove;
  if (p.y > v.bottom) code |= kBelow;
  return code;
}

// Number of significant bits of |n|: 0 for 0, 3 for 5.
int bitLength(int64_t n) { return std::bit_width(static_cast<uint64_t>(n < 0 ? -n : n)); }

// Halves, rounding toward minus infinity.
int64_t floorHalf(int64_t n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); }

// n / den rounded to the nearest integer, halves away from zero. REQUIRES: den != 0.
int64_t roundedQuotient(int64_t n, int64_t den) {
  const int64_t magnitude = (2 * std::llabs(n) + std::llabs(den)) / (2 * std::llabs(den));
  return (n < 0) != (den < 0) ? -magnitude : magnitude;
}

// The offset of the minor coordinate when the point being moved travels `d` along the major
// axis, for a segment whose differences (from that point to the other end) are `delta` on
// the minor axis and `span` on the major axis: delta * d / span, rounded, computed as a
// truncated quotient plus a rounded remainder term. Raises error 6 when a quotient would
// not fit in 16 bits. REQUIRES: span != 0, d between 0 and span.
int64_t clipOffset(int64_t delta, int64_t span, int64_t d) {
  // A difference that leaves 16 bits is halved together with its partner; d is not.
  if (span < INT16_MIN || span > INT16_MAX) {
    delta = floorHalf(delta);
    span = floorHalf(span);
  }
  int64_t q = 0, r = 0;
  if (delta != 0) {
    if (bitLength(delta) - bitLength(span) > 14) raiseError(kOverflow);
    q = delta / span;
    r = delta - q * span;
  }
  const int64_t rd = r * d;
  int64_t f = 0;
  if (rd != 0) {
    const int longer = bitLength(rd) - bitLength(span);
    if (longer > 14) raiseError(kOverflow);
    f = longer == 14 ? rd / span : roundedQuotient(rd, span);
  }
  return q * d + f;
}

// Moves the outside point `v` onto the first edge its outcode names, along the segment to
// `w`: left or right before top or bottom.
void moveOntoEdge(ClipPoint& v, unsigned codeV, const ClipPoint& w, const Viewport& viewport) {
  if (codeV & (kLeftOf | kRightOf)) {
    const int32_t edge = (codeV & kLeftOf) ? viewport.left : viewport.right;
    v.y = wrap16(static_cast<int32_t>(v.y + clipOffset(w.y - v.y, w.x - v.x, edge - v.x)));
    v.x = edge;
  } else {
    const int32_t edge = (codeV & kAbove) ? viewport.top : viewport.bottom;
    v.x = wrap16(static_cast<int32_t>(v.x + clipOffset(w.x - v.x, w.y - v.y, edge - v.y)));
    v.y = edge;
  }
}

}  // namespace

bool clipToEdges(const Viewport& viewport, Segment& segment) {
  // V is the point being moved; the end point is examined first.
  ClipPoint v{segment.end.x, segment.end.y};
  ClipPoint w{segment.start.x, segment.start.y};
  unsigned codeV = outcode(v, viewport);
  unsigned codeW = outcode(w, viewport);
  bool vIsEnd = true;
  while (codeV != 0 || codeW != 0) {
    if ((codeV & codeW) != 0) return false;  // wholly beyond one edge
    if (codeV == 0) {
      std::swap(v, w);
      std::swap(codeV, codeW);
      vIsEnd = !vIsEnd;
    }
    moveOntoEdge(v, codeV, w, viewport);
    codeV = outcode(v, viewport);
  }
  // Both points now lie inside the viewport, so they fit in 16 bits.
  const Point moved{static_cast<int16_t>(v.x), static_cast<int16_t>(v.y)};
  const Point other{static_cast<int16_t>(w.x), static_cast<int16_t>(w.y)};
  segment = vIsEnd ? Segment{other, moved} : Segment{moved, other};
  return true;
}

}  // namespace pw
