#include "session/pixel_map.h"

namespace pw {

namespace {

// The pixels of the spans that changed take `step`: without a branch, and with the map
// known to share no byte with the planes, so that the compiler takes many pixels a step (on
// x86-64 twice as many where the processor has AVX2, chosen when the program starts).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
[[gnu::target_clones("avx2", "default")]]
#endif
void markSpans(uint32_t* steps, uint32_t step, std::span<const PlaneSpan> spans,
               const uint8_t* before, const uint8_t* after) {
  for (const PlaneSpan& span : spans) {
    const std::size_t row = static_cast<std::size_t>(span.y) * kPlaneWidth;
    uint32_t* __restrict map = steps + row;
    const uint8_t* __restrict now = after + row;
    const uint8_t* __restrict was = before + row;
    for (int x = span.left; x <= span.right; ++x) map[x] = now[x] != was[x] ? step : map[x];
  }
}

}  // namespace

void PixelMap::pixelsChanged(uint32_t step, const PixelChanges& changes) {
  const uint8_t* before = changes.before.row(0);
  const uint8_t* after = changes.after.row(0);
  for (const uint32_t at : changes.pixels) steps_[at] = step;
  markSpans(steps_.data(), step, changes.spans, before, after);
}

}  // namespace pw
