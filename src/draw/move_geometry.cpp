#include "draw/move_geometry.h"

namespace pw {

// FIXME: stub until the drawing-language room lands.
int16_t scaleDistance(const DrawState&, int16_t n) { return n; }
void setTurnAngle(DrawState&, uint16_t, float) {}
MoveEnd resolveRelativeMove(const DrawState&, const GraphicsCursor& c, int16_t, int16_t) {
  return {c.point(), c.fracX, c.fracY};
}

}  // namespace pw
