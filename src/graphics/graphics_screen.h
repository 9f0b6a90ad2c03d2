#pragma once
// GraphicsScreen: the picture and everything that paints it. It owns the PixelPlane, the
// ScreenPalette, the Viewport (clip rectangle and origin of view coordinates), the
// GraphicsCursor with its sub-pixel fractions, and the DrawingColor, and provides the
// screen mode, the viewport, the pixel primitives, line drawing with clipping
// (graphics/lines.cpp) and the region fill (graphics/region_fill.cpp).
//
// Coordinates are physical, signed 16-bit. All drawing is clipped to the Viewport; text
// (console/) paints the plane directly and ignores it. Errors are raised with raiseError.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/pixel_plane.h"

namespace pw {

class Platform;
struct DrawState;

struct Point {
  int16_t x = 0;
  int16_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Viewport {
  int16_t left = 0, top = 0, right = 639, bottom = 349;  // edges included
  int16_t originX = 0, originY = 0;                      // physical point of view (0,0)
  bool set = false;       // a setViewport has run since the mode was selected
  bool absolute = false;  // view coordinates are physical ones
};

// The last point referenced by graphics operations, with the drawing language's two
// sub-pixel fractions in units of 1/256 pixel. It may lie outside the plane.
struct GraphicsCursor {
  int16_t x = 0;
  int16_t y = 0;
  uint8_t fracX = 128;
  uint8_t fracY = 128;
  Point point() const { return {x, y}; }
};

inline constexpr float kAspectRatio = 187 / 256.0f;

// One unit of the region fill's work: the extent x .. x+length-1 of row y, to be looked
// at from row y-1 (up) or y+1 (down). Takes 9 bytes of the work memory.
struct PendingSpan {
  int16_t x = 0;
  int16_t y = 0;
  int16_t length = 0;
  bool up = false;
};

// The fill's first-in first-out queue of fixed capacity, reserved before the fill.
class SpanQueue {
 public:
  explicit SpanQueue(std::size_t capacity);
  std::size_t capacity() const { return capacity_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Raises error 7 "Out of memory" when the queue already holds its capacity.
  void push(const PendingSpan& span);
  PendingSpan pop();  // REQUIRES: !empty()
  // Entries pushed in all, and the most held at once: how much work a fill took.
  std::size_t pushes() const { return pushes_; }
  std::size_t peak() const { return peak_; }

 private:
  // The ring buffer, left uninitialised so that reserving costs only the allocation.
  struct Slot {
    int16_t x, y, length;
    bool up;
  };
  std::unique_ptr<Slot[]> slots_;
  std::size_t capacity_ = 0;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::size_t pushes_ = 0;
  std::size_t peak_ = 0;
};

class GraphicsScreen {
 public:
  // Free work memory F from which the fill queue is reserved: 64 KiB gives 7,252 spans.
  static constexpr uint32_t kDefaultFreeWorkMemory = 65536;

  // `drawState` and `platform` must outlive the screen.
  GraphicsScreen(DrawState& drawState, Platform& platform);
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
  // fillColor and borderColor: -1 for none. absolute: 0 or 1.
  void setViewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t fillColor,
                   int16_t borderColor, int16_t absolute);

  // --- Primitives ---
  // REQUIRES: 0 <= x <= 639 and 0 <= y <= 349; callers clip first.
  void setPixel(int x, int y, uint8_t colour) { plane_.set(x, y, colour); }
  uint8_t getPixel(int x, int y) const { return plane_.get(x, y); }
  void fillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  static uint8_t toColorIndex(int16_t n);
  void setDrawingColor(int16_t n) { drawingColor_ = toColorIndex(n); }
  Point viewToPhysical(int16_t x, int16_t y) const;  // error 6 on 16-bit overflow
  bool isInViewport(int16_t x, int16_t y) const;
  void resetGraphicsState();
  void resetDrawingState();

  // --- Lines (graphics/lines.cpp) ---
  // The segment S-E clipped to the Viewport in the DrawingColor. Error 6 when clipping
  // overflows; error 5 before a mode is selected.
  void drawSegment(Point start, Point end);
  void drawLine(Point end) { drawSegment(cursor_.point(), end); }  // does not move the cursor
  void outlineBox(Point corner1, Point corner2);
  // Corners in view coordinates; colour -1 means `textColor`.
  void drawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, uint8_t textColor);

  // --- Region fill (graphics/region_fill.cpp) ---
  // Error 7 when too little work memory is free.
  SpanQueue reserveFillQueue() const;
  // Error 7 when the queue overflows; what was painted stays.
  void fillRegion(SpanQueue& queue, int16_t sx, int16_t sy, uint8_t paintColor,
                  uint8_t borderColor);
  void setFreeWorkMemory(uint32_t bytes) { freeWorkMemory_ = bytes; }

  // --- State ---
  PixelPlane& plane() { return plane_; }
  const PixelPlane& plane() const { return plane_; }
  const ScreenPalette& palette() const { return palette_; }
  const Viewport& viewport() const { return viewport_; }
  GraphicsCursor& cursor() { return cursor_; }
  const GraphicsCursor& cursor() const { return cursor_; }
  uint8_t drawingColor() const { return drawingColor_; }
  float aspectRatio() const { return aspectRatio_; }

 private:
  DrawState& drawState_;
  Platform& platform_;
  PixelPlane plane_;
  ScreenPalette palette_;
  Viewport viewport_;
  GraphicsCursor cursor_;
  uint8_t drawingColor_ = 15;
  float aspectRatio_ = kAspectRatio;
  bool modeActive_ = false;
  uint32_t freeWorkMemory_ = kDefaultFreeWorkMemory;
};

}  // namespace pw
