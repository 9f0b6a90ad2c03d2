#include "session/pixel_map.h"

#include <algorithm>

namespace pw {

void PixelMap::pixelsChanged(uint32_t step, std::span<const PlaneSpan> spans, const PixelPlane&) {
  for (const PlaneSpan& span : spans) {
    uint32_t* row = &steps_[static_cast<std::size_t>(span.y) * kPlaneWidth];
    std::fill(row + span.left, row + span.right + 1, step);
  }
}

}  // namespace pw
