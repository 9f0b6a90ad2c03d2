#pragma once
// Region fill: paints the run of interior pixels around a seed, then visits the rows above
// and below every painted run, breadth first, through a SpanQueue of fixed capacity that
// is reserved from free work memory before the fill. A border pixel has the border colour;
// every other pixel is interior. Everything stays inside the Viewport.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/pixel_plane.h"
#include "graphics/point.h"
#include "graphics/viewport.h"

namespace pw {

// Which neighbouring row of a span is examined next.
enum class SpanDirection : bool { kDown, kUp };

inline constexpr SpanDirection opposite(SpanDirection d) {
  return d == SpanDirection::kUp ? SpanDirection::kDown : SpanDirection::kUp;
}

// One unit of the fill's work: the extent x .. x+length-1 of row y, to be looked at from
// row y-1 (up) or y+1 (down). Takes 9 bytes of the work memory.
struct PendingSpan {
  int16_t x = 0;
  int16_t y = 0;
  int16_t length = 0;
  SpanDirection direction = SpanDirection::kDown;
};

// The fill's first-in first-out queue of fixed capacity, reserved before the fill.
class SpanQueue {
 public:
  explicit SpanQueue(std::size_t capacity);
  std::size_t capacity() const { return capacity_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Raises error 7 "Out of memory" when the queue already holds its capacity.
  void push(const PendingSpan& span);
  PendingSpan pop();  // REQUIRES: !empty()
  // Entries pushed in all, and the most held at once: how much work a fill took.
  std::size_t pushes() const { return pushes_; }
  std::size_t peak() const { return peak_; }

 private:
  // The ring buffer, left uninitialised so that reserving costs only the allocation.
  struct Slot {
    int16_t x, y, length;
    SpanDirection direction;
  };
  std::unique_ptr<Slot[]> slots_;
  std::size_t capacity_ = 0;
  std::size_t head_ = 0;  // the oldest entry
  std::size_t tail_ = 0;  // where the next entry goes
  std::size_t count_ = 0;
  std::size_t pushes_ = 0;
  std::size_t peak_ = 0;
};

// Free work memory F from which the fill queue is reserved: 64 KiB gives 7,252 spans.
inline constexpr uint32_t kDefaultFreeWorkMemory = 65536;

// The queue that `freeWorkMemory` bytes hold: (F - 266) div 9 entries from F = 283 up.
// Error 7 when too little is free.
SpanQueue reserveFillQueue(uint32_t freeWorkMemory);

// Fills the region around `seed` with `paintColor` up to pixels of `borderColor`. A seed
// outside the viewport or on a border pixel paints nothing. Error 7 when the queue
// overflows; what was painted until then stays.
void fillRegion(PixelPlane& plane, const Viewport& viewport, SpanQueue& queue, Point seed,
                uint8_t paintColor, uint8_t borderColor);

}  // namespace pw
