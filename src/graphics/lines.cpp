#include "graphics/graphics_screen.h"

namespace pw {

// FIXME: stub until the graphics room lands.
void GraphicsScreen::drawSegment(Point, Point) {}
void GraphicsScreen::outlineBox(Point, Point) {}
void GraphicsScreen::drawBox(int16_t, int16_t, int16_t, int16_t, int16_t, uint8_t) {}

}  // namespace pw
