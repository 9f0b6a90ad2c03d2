// Line drawing: outcode clipping of a segment to the Viewport, the rasteriser, and the
// outlines built from segments. Integer arithmetic only.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "graphics/graphics_screen.h"
#include "runtime/errors.h"
#include "runtime/wrap16.h"

namespace pw {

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

}  // namespace

void GraphicsScreen::drawSegment(Point start, Point end) {
  if (!modeActive_) raiseError(kIllegalFunctionCall);

  // V is the point being moved; the end point is examined first.
  ClipPoint v{end.x, end.y};
  ClipPoint w{start.x, start.y};
  unsigned codeV = outcode(v, viewport_);
  unsigned codeW = outcode(w, viewport_);
  while (codeV != 0 || codeW != 0) {
    if ((codeV & codeW) != 0) return;  // wholly beyond one edge: nothing to draw
    if (codeV == 0) {
      std::swap(v, w);
      std::swap(codeV, codeW);
    }
    if (codeV & (kLeftOf | kRightOf)) {
      const int32_t edge = (codeV & kLeftOf) ? viewport_.left : viewport_.right;
      v.y = wrap16(static_cast<int32_t>(v.y + clipOffset(w.y - v.y, w.x - v.x, edge - v.x)));
      v.x = edge;
    } else {
      const int32_t edge = (codeV & kAbove) ? viewport_.top : viewport_.bottom;
      v.x = wrap16(static_cast<int32_t>(v.x + clipOffset(w.x - v.x, w.y - v.y, edge - v.y)));
      v.y = edge;
    }
    codeV = outcode(v, viewport_);
  }

  // Rasterise from the left end, so a segment and its reverse give the same pixels.
  if (v.x > w.x) std::swap(v, w);
  const int x0 = v.x, y0 = v.y, x1 = w.x, y1 = w.y;
  const int nx = x1 - x0;
  const int dy = y1 - y0;
  const int s = dy >= 0 ? 1 : -1;
  const int my = dy >= 0 ? dy : -dy;

  // Special case: horizontal line.
  if (dy == 0) {
    uint8_t* row = plane_.row(y0);
    std::fill(row + x0, row + x1 + 1, drawingColor_);
    return;
  }
  // Special case: vertical line.
  if (nx == 0) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) plane_.set(x0, y, drawingColor_);
    return;
  }
  // The minor coordinate steps once the exact line has gone a quarter pixel past it: the
  // k-th pixel's minor offset is floor(k * m / n + 3/4).
  if (my < nx) {  // x-major
    const int n = nx, m = my;
    int e = 4 * m - n;
    int y = y0;
    for (int k = 0; k <= n; ++k) {
      plane_.set(x0 + k, y, drawingColor_);
      if (e >= 0) {
        y += s;
        e += 4 * (m - n);
      } else {
        e += 4 * m;
      }
    }
  } else {  // y-major, exact diagonals included
    const int n = my, m = nx;
    int e = 4 * m - n;
    int x = x0;
    for (int k = 0; k <= n; ++k) {
      plane_.set(x, y0 + s * k, drawingColor_);
      if (e >= 0) {
        x += 1;
        e += 4 * (m - n);
      } else {
        e += 4 * m;
      }
    }
  }
}

void GraphicsScreen::outlineBox(Point corner1, Point corner2) {
  const auto [x1, y1] = corner1;
  const auto [x2, y2] = corner2;
  drawSegment({x2, y2}, {x1, y2});  // the side at y2
  drawSegment({x2, y1}, {x1, y1});  // the side at y1
  drawSegment({x2, y2}, {x2, y1});  // the side at x2
  drawSegment({x1, y2}, {x1, y1});  // the side at x1
}

void GraphicsScreen::drawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour,
                             uint8_t textColor) {
  if (!modeActive_) raiseError(kIllegalFunctionCall);
  const Point p1 = viewToPhysical(x1, y1);
  cursor_.x = p1.x;
  cursor_.y = p1.y;
  const Point p2 = viewToPhysical(x2, y2);
  cursor_.x = p2.x;
  cursor_.y = p2.y;
  cursor_.fracX = 128;
  cursor_.fracY = 128;
  setDrawingColor(colour == -1 ? textColor : colour);
  outlineBox(p1, p2);
}

}  // namespace pw
