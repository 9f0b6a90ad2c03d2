#include "graphics/graphics_screen.h"
#include "runtime/errors.h"

namespace pw {

// FIXME: stub until the graphics room lands.
SpanQueue::SpanQueue(std::size_t capacity) : entries_(capacity) {}
void SpanQueue::push(const PendingSpan&) { raiseError(kOutOfMemory); }
PendingSpan SpanQueue::pop() { return {}; }
SpanQueue GraphicsScreen::reserveFillQueue() const { return SpanQueue(1); }
void GraphicsScreen::fillRegion(SpanQueue&, int16_t, int16_t, uint8_t, uint8_t) {}

}  // namespace pw
