#include "graphics/graphics_screen.h"

#include "draw/draw_state.h"
#include "platform/platform.h"
#include "runtime/errors.h"

namespace pw {

// FIXME: stub until the graphics room lands.
GraphicsScreen::GraphicsScreen(DrawState& drawState, Platform& platform)
    : drawState_(drawState), platform_(platform) {}
void GraphicsScreen::setScreenMode(int16_t) {
  if (!platform_.enterGraphicsMode(plane_, palette_)) raiseError(kIllegalFunctionCall);
  modeActive_ = true;
}
bool GraphicsScreen::clearScreen(uint8_t) { return true; }
void GraphicsScreen::setViewport(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
void GraphicsScreen::fillBox(int16_t, int16_t, int16_t, int16_t) {}
uint8_t GraphicsScreen::toColorIndex(int16_t n) { return static_cast<uint8_t>(n & 15); }
Point GraphicsScreen::viewToPhysical(int16_t x, int16_t y) const { return {x, y}; }
bool GraphicsScreen::isInViewport(int16_t, int16_t) const { return false; }
void GraphicsScreen::resetGraphicsState() {}
void GraphicsScreen::resetDrawingState() {}

}  // namespace pw
