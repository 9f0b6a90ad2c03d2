#include "graphics/graphics_screen.h"

#include <algorithm>
#include <cstdint>

#include "platform/platform.h"

namespace pw {

namespace {

constexpr int16_t kGraphicsMode = 9;
constexpr uint8_t kDefaultForeground = 15;
constexpr uint8_t kClearColor = 0;

// The rectangle of the viewport's corners, for the fills that cover it.
Point topLeft(const Viewport& v) { return {v.left, v.top}; }
Point bottomRight(const Viewport& v) { return {v.right, v.bottom}; }

}  // namespace

GraphicsScreen::GraphicsScreen(Platform& platform) : platform_(platform) {}

void GraphicsScreen::setScreenMode(int16_t mode) {
  // Mode 9 is the only mode this display has.
  if (mode != kGraphicsMode) raiseError(kIllegalFunctionCall);
  if (modeActive_) return;  // already selected: nothing happens
  if (!platform_.enterGraphicsMode(plane_, palette_)) raiseError(kIllegalFunctionCall);
  modeActive_ = true;
  plane_.fill(kClearColor);
  palette_.loadDefault();
  resetGraphicsState();
  drawingColor_ = kDefaultForeground;
}

bool GraphicsScreen::clearScreen(uint8_t textColor) {
  // Without a viewport the Viewport rectangle is the whole plane, so the same fill clears
  // either the plane or only the viewport.
  const bool wholePlane = !viewport_.set;
  setDrawingColor(kClearColor);
  fillBox(topLeft(viewport_), bottomRight(viewport_));
  resetCursor();
  setDrawingColor(textColor);
  return wholePlane;
}

void GraphicsScreen::setViewport(Point corner1, Point corner2, const ViewportOptions& options) {
  requireMode();
  resetGraphicsState();

  // Corners compare as unsigned 16-bit values, so a negative coordinate always ends as the
  // larger one and fails the bound check. The y pair is checked first.
  const uint16_t uy1 = static_cast<uint16_t>(corner1.y), uy2 = static_cast<uint16_t>(corner2.y);
  if (uy1 == uy2) raiseError(kIllegalFunctionCall);
  const uint16_t top = std::min(uy1, uy2), bottom = std::max(uy1, uy2);
  if (bottom > kPlaneHeight - 1) raiseError(kIllegalFunctionCall);

  const uint16_t ux1 = static_cast<uint16_t>(corner1.x), ux2 = static_cast<uint16_t>(corner2.x);
  if (ux1 == ux2) raiseError(kIllegalFunctionCall);
  const uint16_t left = std::min(ux1, ux2), right = std::max(ux1, ux2);
  if (right > kPlaneWidth - 1) raiseError(kIllegalFunctionCall);

  viewport_.left = static_cast<int16_t>(left);
  viewport_.top = static_cast<int16_t>(top);
  viewport_.right = static_cast<int16_t>(right);
  viewport_.bottom = static_cast<int16_t>(bottom);
  viewport_.coordinates = options.coordinates;
  if (options.coordinates == ViewCoordinates::kFromViewportCorner) {
    viewport_.origin = topLeft(viewport_);
  }

  if (options.fillColor) {
    setDrawingColor(*options.fillColor);
    fillBox(topLeft(viewport_), bottomRight(viewport_));
    resetCursor();
  }

  if (options.borderColor) {
    // The border lies one pixel outside the viewport, so it is clipped to the whole plane
    // instead; the parts beyond the plane fall away.
    setDrawingColor(*options.borderColor);
    const Viewport wholePlane;
    outlineBox(plane_, wholePlane, {static_cast<int16_t>(left - 1), static_cast<int16_t>(top - 1)},
               {static_cast<int16_t>(right + 1), static_cast<int16_t>(bottom + 1)}, drawingColor_);
  }

  viewport_.set = true;
  resetCursor();
}

void GraphicsScreen::fillBox(Point corner1, Point corner2) {
  const int minX = std::min(corner1.x, corner2.x), maxX = std::max(corner1.x, corner2.x);
  const int minY = std::min(corner1.y, corner2.y), maxY = std::max(corner1.y, corner2.y);
  if (maxX < viewport_.left || minX > viewport_.right || maxY < viewport_.top ||
      minY > viewport_.bottom) {
    return;
  }
  const int fromX = std::max<int>(minX, viewport_.left), toX = std::min<int>(maxX, viewport_.right);
  const int fromY = std::max<int>(minY, viewport_.top), toY = std::min<int>(maxY, viewport_.bottom);
  for (int y = fromY; y <= toY; ++y) {
    uint8_t* row = plane_.row(y);
    std::fill(row + fromX, row + toX + 1, drawingColor_);
  }
}

void GraphicsScreen::resetGraphicsState() {
  viewport_ = Viewport{};  // the whole plane, origin (0,0), not set, not physical
  resetCursor();
}

void GraphicsScreen::resetCursor() { cursor_ = {viewport_.centre().x, viewport_.centre().y}; }

void GraphicsScreen::drawBox(Point corner1, Point corner2, int16_t colour) {
  requireMode();
  const Point p1 = viewToPhysical(corner1);
  moveCursor(p1, cursor_.fracX, cursor_.fracY);
  const Point p2 = viewToPhysical(corner2);
  moveCursor(p2, 128, 128);
  setDrawingColor(colour);
  outlineBox(plane_, viewport_, p1, p2, drawingColor_);
}

}  // namespace pw
