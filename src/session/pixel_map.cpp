#include "session/pixel_map.h"

#include <algorithm>
#include <bit>

namespace pw {

namespace {

// The spans' bits held before they are entered: enough for many lines of text (a line's
// prompt and echo hold about a hundred words), few enough to stay in the processor's cache.
constexpr std::size_t kHeldWords = 16384;

}  // namespace

void PixelMap::pixelsChanged(uint32_t step, const PixelChanges& changes) {
  // (A segment's step is the newest: it may overwrite what the map has entered.)
  for (const uint32_t at : changes.pixels) steps_[at] = step;
  const uint64_t* bits = changes.changedBits.data();
  for (const PlaneSpan& span : changes.spans) {
    const int firstWord = span.left / 64;
    const int words = span.right / 64 - firstWord + 1;
    held_.push_back({step, static_cast<uint32_t>(heldBits_.size()), span.y,
                     static_cast<uint8_t>(firstWord), static_cast<uint8_t>(words)});
    heldBits_.insert(heldBits_.end(), bits, bits + words);
    bits += words;
  }
  if (heldBits_.size() >= kHeldWords) enterSpans();
}

void PixelMap::enterSpans() const {
  if (held_.empty()) return;
  taken_.assign(static_cast<std::size_t>(kPlaneHeight) * kRowWords, 0);
  for (auto span = held_.rbegin(); span != held_.rend(); ++span) {
    uint64_t* taken = taken_.data() + static_cast<std::size_t>(span->y) * kRowWords;
    uint32_t* row = steps_.data() + static_cast<std::size_t>(span->y) * kPlaneWidth;
    const uint64_t* bits = heldBits_.data() + span->bitsAt;
    for (int i = 0; i < span->words; ++i) {
      const int w = span->firstWord + i;
      uint64_t fresh = bits[i] & ~taken[w];
      taken[w] |= bits[i];
      for (; fresh != 0; fresh &= fresh - 1) {
        uint32_t& pixel = row[w * 64 + std::countr_zero(fresh)];
        // (A segment told after the span may have taken the pixel since.)
        pixel = std::max(pixel, span->step);
      }
    }
  }
  held_.clear();
  heldBits_.clear();
}

}  // namespace pw
