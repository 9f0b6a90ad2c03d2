#include "graphics/graphics_screen.h"

#include <algorithm>
#include <cstdint>

#include "draw/draw_state.h"
#include "platform/platform.h"
#include "runtime/errors.h"

namespace pw {

namespace {

constexpr int16_t kGraphicsMode = 9;
constexpr uint8_t kDefaultForeground = 15;
constexpr uint8_t kClearColor = 0;
constexpr uint16_t kAspectRatioNumerator = 187;

}  // namespace

GraphicsScreen::GraphicsScreen(DrawState& drawState, Platform& platform)
    : drawState_(drawState), platform_(platform) {}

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
  fillBox(viewport_.left, viewport_.top, viewport_.right, viewport_.bottom);
  resetDrawingState();
  setDrawingColor(textColor);
  return wholePlane;
}

void GraphicsScreen::setViewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t fillColor,
                                 int16_t borderColor, int16_t absolute) {
  if (!modeActive_) raiseError(kIllegalFunctionCall);
  resetGraphicsState();

  // Corners compare as unsigned 16-bit values, so a negative coordinate always ends as the
  // larger one and fails the bound check. The y pair is checked first.
  const uint16_t uy1 = static_cast<uint16_t>(y1), uy2 = static_cast<uint16_t>(y2);
  if (uy1 == uy2) raiseError(kIllegalFunctionCall);
  const uint16_t top = std::min(uy1, uy2), bottom = std::max(uy1, uy2);
  if (bottom > kPlaneHeight - 1) raiseError(kIllegalFunctionCall);

  const uint16_t ux1 = static_cast<uint16_t>(x1), ux2 = static_cast<uint16_t>(x2);
  if (ux1 == ux2) raiseError(kIllegalFunctionCall);
  const uint16_t left = std::min(ux1, ux2), right = std::max(ux1, ux2);
  if (right > kPlaneWidth - 1) raiseError(kIllegalFunctionCall);

  viewport_.left = static_cast<int16_t>(left);
  viewport_.top = static_cast<int16_t>(top);
  viewport_.right = static_cast<int16_t>(right);
  viewport_.bottom = static_cast<int16_t>(bottom);
  viewport_.absolute = absolute != 0;
  if (!viewport_.absolute) {
    viewport_.originX = viewport_.left;
    viewport_.originY = viewport_.top;
  }

  if (fillColor != -1) {
    setDrawingColor(fillColor);
    fillBox(viewport_.left, viewport_.top, viewport_.right, viewport_.bottom);
    resetDrawingState();
  }

  if (borderColor != -1) {
    // The border lies one pixel outside the viewport, so it is clipped to the whole plane
    // instead; the parts beyond the plane fall away.
    setDrawingColor(borderColor);
    const Viewport inner = viewport_;
    viewport_.left = 0;
    viewport_.top = 0;
    viewport_.right = kPlaneWidth - 1;
    viewport_.bottom = kPlaneHeight - 1;
    outlineBox({static_cast<int16_t>(inner.left - 1), static_cast<int16_t>(inner.top - 1)},
               {static_cast<int16_t>(inner.right + 1), static_cast<int16_t>(inner.bottom + 1)});
    viewport_ = inner;
  }

  viewport_.set = true;
  resetDrawingState();
}

void GraphicsScreen::fillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const int minX = std::min(x1, x2), maxX = std::max(x1, x2);
  const int minY = std::min(y1, y2), maxY = std::max(y1, y2);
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

uint8_t GraphicsScreen::toColorIndex(int16_t n) {
  const uint8_t low = static_cast<uint8_t>(static_cast<uint16_t>(n) & 0xFF);
  return low <= 15 ? low : 15;
}

Point GraphicsScreen::viewToPhysical(int16_t x, int16_t y) const {
  const int32_t px = int32_t{x} + viewport_.originX;
  const int32_t py = int32_t{y} + viewport_.originY;
  if (px < INT16_MIN || px > INT16_MAX || py < INT16_MIN || py > INT16_MAX) raiseError(kOverflow);
  return {static_cast<int16_t>(px), static_cast<int16_t>(py)};
}

bool GraphicsScreen::isInViewport(int16_t x, int16_t y) const {
  return viewport_.left <= x && x <= viewport_.right && viewport_.top <= y && y <= viewport_.bottom;
}

void GraphicsScreen::resetGraphicsState() {
  viewport_ = Viewport{};  // the whole plane, origin (0,0), not set, not absolute
  resetDrawingState();
}

void GraphicsScreen::resetDrawingState() {
  drawState_.reset();
  cursor_.fracX = 128;
  cursor_.fracY = 128;
  // The centre of the viewport; with absolute view coordinates, the centre of the plane.
  if (viewport_.absolute) {
    cursor_.x = kPlaneWidth / 2;
    cursor_.y = kPlaneHeight / 2;
  } else {
    cursor_.x = static_cast<int16_t>(viewport_.left + (viewport_.right - viewport_.left + 1) / 2);
    cursor_.y = static_cast<int16_t>(viewport_.top + (viewport_.bottom - viewport_.top + 1) / 2);
  }
  aspectRatio_ = kAspectRatioNumerator / 256.0f;
}

}  // namespace pw
