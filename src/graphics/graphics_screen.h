#pragma once
// GraphicsScreen: the picture and the state everything paints it with. It owns the
// PixelPlane, the ScreenPalette, the Viewport, the GraphicsCursor with its sub-pixel
// fractions and the DrawingColor, and provides the screen mode, clearing, the viewport and
// the operations of the drawing language on that state. The concepts themselves live in
// their own headers: clipping in graphics/viewport.h, lines in graphics/lines.h, the fill
// in graphics/region_fill.h, the cursor in graphics/graphics_cursor.h.
//
// Coordinates are physical, signed 16-bit. All drawing is clipped to the Viewport; text
// (console/) paints the plane directly and ignores it. Errors are raised with raiseError.
// The drawing language's own state (DrawState) is not kept here: its reset is the
// shell's, beside the resets below.

#include <cstdint>

#include "graphics/color_index.h"
#include "graphics/graphics_cursor.h"
#include "graphics/lines.h"
#include "graphics/pixel_plane.h"
#include "graphics/point.h"
#include "graphics/region_fill.h"
#include "graphics/viewport.h"
#include "graphics/viewport_options.h"
#include "ground/errors.h"

namespace pw {

class Platform;

class GraphicsScreen {
 public:
  // `platform` must outlive the screen.
  explicit GraphicsScreen(Platform& platform);
  GraphicsScreen(const GraphicsScreen&) = delete;
  GraphicsScreen& operator=(const GraphicsScreen&) = delete;

  // --- Screen mode, clearing, viewport ---
  // Selects mode 9 (the graphics side; the text side is TextConsole::resetTextState).
  // A mode other than 9, or a display that cannot show it, raises error 5.
  void setScreenMode(int16_t mode);
  bool modeActive() const { return modeActive_; }
  // The graphics side of clearScreen. Returns true when no viewport was set, so that the
  // text side clears the grid too.
  bool clearScreen(uint8_t textColor);
  // Corners in any order. Error 5 for equal x or y values or a corner off the plane (the
  // y pair is checked first), or before a mode is selected.
  void setViewport(Point corner1, Point corner2, const ViewportOptions& options = {});

  // --- Primitives ---
  void fillBox(Point corner1, Point corner2);  // clipped to the viewport
  void setDrawingColor(int16_t n) { drawingColor_ = toColorIndex(n); }
  bool isInViewport(Point p) const { return viewport_.contains(p); }
  Point viewToPhysical(Point view) const { return viewport_.viewToPhysical(view); }
  // The viewport becomes the whole plane with origin (0,0), not set; then resetCursor.
  void resetGraphicsState();
  // The graphics side of resetting the drawing state: the cursor to the viewport's centre
  // with both fractions one half.
  void resetCursor();

  // --- Drawing in the DrawingColor, clipped to the viewport; error 5 before a mode ---
  void drawSegment(Point start, Point end) {
    requireMode();
    pw::drawSegment(plane_, viewport_, start, end, drawingColor_);
  }
  void drawLine(Point end) { drawSegment(cursor_.point(), end); }  // does not move the cursor
  // Corners in view coordinates. Leaves the cursor on the second corner.
  void drawBox(Point corner1, Point corner2, int16_t colour);
  // Error 7 when too little work memory is free.
  SpanQueue reserveFillQueue() const { return pw::reserveFillQueue(freeWorkMemory_); }
  // Error 7 when the queue overflows; what was painted stays.
  void fillRegion(SpanQueue& queue, Point seed, uint8_t paintColor, uint8_t borderColor) {
    pw::fillRegion(plane_, viewport_, queue, seed, paintColor, borderColor);
  }
  void setFreeWorkMemory(uint32_t bytes) { freeWorkMemory_ = bytes; }

  // The end of a move of the drawing language: the cursor and its fractions.
  void moveCursor(Point to, uint8_t fracX, uint8_t fracY) { cursor_ = {to.x, to.y, fracX, fracY}; }

  // --- State ---
  PixelPlane& plane() { return plane_; }
  const PixelPlane& plane() const { return plane_; }
  const ScreenPalette& palette() const { return palette_; }
  const Viewport& viewport() const { return viewport_; }
  const GraphicsCursor& cursor() const { return cursor_; }
  uint8_t drawingColor() const { return drawingColor_; }

 private:
  void requireMode() const {  // error 5 before a mode is selected
    if (!modeActive_) raiseError(kIllegalFunctionCall);
  }

  Platform& platform_;
  PixelPlane plane_;
  ScreenPalette palette_;
  Viewport viewport_;
  GraphicsCursor cursor_;
  uint8_t drawingColor_ = 15;
  bool modeActive_ = false;
  uint32_t freeWorkMemory_ = kDefaultFreeWorkMemory;
};

}  // namespace pw
