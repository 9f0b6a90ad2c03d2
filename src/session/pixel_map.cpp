#include "session/pixel_map.h"

namespace pw {

void PixelMap::pixelsChanged(uint32_t step, const PixelChanges& changes) {
  const uint8_t* before = changes.before.row(0);
  const uint8_t* after = changes.after.row(0);
  for (const uint32_t at : changes.pixels) steps_[at] = step;
  for (const PlaneSpan& span : changes.spans) {
    const std::size_t row = static_cast<std::size_t>(span.y) * kPlaneWidth;
    // Without a branch, and with the map known to share no byte with the planes, so that
    // the compiler takes many pixels a step.
    uint32_t* __restrict map = &steps_[row];
    const uint8_t* __restrict now = after + row;
    const uint8_t* __restrict was = before + row;
    for (int x = span.left; x <= span.right; ++x) map[x] = now[x] != was[x] ? step : map[x];
  }
}

}  // namespace pw
