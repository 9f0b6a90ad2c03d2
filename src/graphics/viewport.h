#pragma once
// Viewport: the clip rectangle of all drawing (edges included) and the origin of view
// coordinates, all in physical coordinates; and the clipping of a segment to it.
//
// Clipping and the conversion of view coordinates raise error 6 "Overflow" when a result
// does not fit in 16 bits.

#include <cstdint>

#include "graphics/point.h"

namespace pw {

// What view coordinates are measured from.
enum class ViewCoordinates : bool {
  kFromViewportCorner,  // view (0,0) is the viewport's top-left corner
  kPhysical,            // view coordinates are physical ones
};

struct Viewport {
  int16_t left = 0, top = 0, right = 639, bottom = 349;  // edges included
  Point origin;                                          // physical point of view (0,0)
  bool set = false;  // a setViewport has run since the mode was selected
  ViewCoordinates coordinates = ViewCoordinates::kFromViewportCorner;

  // isInViewport: signed comparisons, edges included.
  bool contains(Point p) const {
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
  }
  // Where a reset puts the graphics cursor: the middle of the rectangle, or the middle of
  // the whole plane when view coordinates are physical.
  Point centre() const;
  // (x, y) plus the origin; error 6 when a sum leaves 16 bits.
  Point viewToPhysical(Point view) const;
};

struct Segment {
  Point start;
  Point end;
};

// Clips `segment` to the viewport in place: each outside end is moved onto the edges it
// crosses, the end first. False when the segment misses the viewport. Error 6 when a
// clipping quotient would not fit in 16 bits.
bool clipToEdges(const Viewport& viewport, Segment& segment);

// clipToEdges, with the common case of a segment wholly inside kept short.
inline bool clipSegment(const Viewport& viewport, Segment& segment) {
  if (viewport.contains(segment.start) && viewport.contains(segment.end)) return true;
  return clipToEdges(viewport, segment);
}

}  // namespace pw
