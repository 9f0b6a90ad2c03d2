// Region fill: paints the run of interior pixels around the seed, then visits the rows
// above and below every painted run, breadth first, through a queue of fixed capacity.

#include <algorithm>
#include <cstdint>

#include "graphics/graphics_screen.h"
#include "runtime/errors.h"

namespace pw {

SpanQueue::SpanQueue(std::size_t capacity) : entries_(capacity) {}

void SpanQueue::push(const PendingSpan& span) {
  if (count_ == entries_.size()) raiseError(kOutOfMemory);
  entries_[(head_ + count_) % entries_.size()] = span;
  ++count_;
}

PendingSpan SpanQueue::pop() {
  const PendingSpan span = entries_[head_];
  head_ = (head_ + 1) % entries_.size();
  --count_;
  return span;
}

SpanQueue GraphicsScreen::reserveFillQueue() const {
  // The work memory keeps 256 bytes for itself and one entry's worth more when it can; the
  // queue takes 9 bytes an entry from what is left, less one byte.
  constexpr uint32_t kReserved = 256;
  constexpr uint32_t kSpanBytes = 9;
  const uint32_t free = freeWorkMemory_;
  if (free < kReserved) raiseError(kOutOfMemory);
  uint32_t bytes = free - kReserved;
  if (bytes >= kSpanBytes) bytes -= kSpanBytes;
  if (bytes < 2 * kSpanBytes) raiseError(kOutOfMemory);
  return SpanQueue((bytes - 1) / kSpanBytes);
}

namespace {

// One fill's view of the plane: the rows of the viewport, the two colours, and the runs.
// A border pixel has the border colour; every other pixel is interior.
class RegionFill {
 public:
  RegionFill(PixelPlane& plane, const Viewport& viewport, SpanQueue& queue, uint8_t paint,
             uint8_t border)
      : plane_(plane),
        left_(viewport.left),
        top_(viewport.top),
        right_(viewport.right),
        bottom_(viewport.bottom),
        queue_(queue),
        paint_(paint),
        border_(border) {}

  void run(int sx, int sy);

 private:
  struct Run {
    int start = 0;
    int end = 0;
    bool changed = false;
  };
  struct LeftPart {
    int start = 0;
    int length = 0;
    bool changed = false;
  };

  // Paints [from, to] of `row` when any of its pixels lacks the paint colour; says whether.
  bool paintIfChanged(uint8_t* row, int from, int to) const {
    const bool changed =
        std::any_of(row + from, row + to + 1, [&](uint8_t p) { return p != paint_; });
    if (changed) std::fill(row + from, row + to + 1, paint_);
    return changed;
  }

  // Passes over at most `count` border pixels from x; false when no interior pixel is
  // reached before the count or the right edge runs out. Otherwise the run goes on to the
  // last interior pixel before the next border pixel or the right edge.
  bool scanRunRight(uint8_t* row, int x, int count, Run& run) const {
    while (row[x] == border_) {
      if (x == right_ || count - 1 == 0) return false;
      --count;
      ++x;
    }
    int b = x;
    while (b < right_ && row[b + 1] != border_) ++b;
    run = {x, b, paintIfChanged(row, x, b)};
    return true;
  }

  // The interior pixels directly left of `a`, up to the next border pixel or the left edge.
  LeftPart scanRunLeft(uint8_t* row, int a) const {
    if (a - 1 < left_ || row[a - 1] == border_) return {a, 0, false};
    int c = a - 1;
    while (c > left_ && row[c - 1] != border_) --c;
    return {c, a - c, paintIfChanged(row, c, a - 1)};
  }

  void enqueue(int x, int y, int length, bool up) {
    queue_.push(
        {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(length), up});
  }

  void process(const PendingSpan& span);

  PixelPlane& plane_;
  const int left_, top_, right_, bottom_;
  SpanQueue& queue_;
  const uint8_t paint_;
  const uint8_t border_;
};

void RegionFill::run(int sx, int sy) {
  uint8_t* row = plane_.row(sy);
  Run seed;
  if (!scanRunRight(row, sx, 1, seed)) return;  // the seed is a border pixel
  const LeftPart left = scanRunLeft(row, seed.start);
  const int length = seed.end - left.start + 1;
  // The downward entry is queued whether or not anything was painted; the upward one is
  // processed at once.
  enqueue(left.start, sy, length, false);
  process({static_cast<int16_t>(left.start), static_cast<int16_t>(sy), static_cast<int16_t>(length),
           true});
  while (!queue_.empty()) process(queue_.pop());
}

void RegionFill::process(const PendingSpan& span) {
  const int x0 = span.x;
  const int e = x0 + span.length - 1;  // right end of the extent
  const int y = span.up ? span.y - 1 : span.y + 1;
  if (y < top_ || y > bottom_) return;
  uint8_t* row = plane_.row(y);

  Run run;
  if (!scanRunRight(row, x0, span.length, run)) return;
  // A left part is only possible when the run starts at x0.
  const LeftPart left = scanRunLeft(row, run.start);
  if (left.changed && left.length >= 2) enqueue(left.start, y, left.length, !span.up);
  if (left.changed || run.changed) enqueue(left.start, y, run.end - left.start + 1, span.up);

  // The rest of the extent, one run at a time.
  int b = run.end;
  while (b < e) {
    if (!scanRunRight(row, b + 1, e - b, run)) return;
    if (run.changed) enqueue(run.start, y, run.end - run.start + 1, span.up);
    b = run.end;
  }
  // A run overhanging the extent on the right goes back to the row it came from, less the
  // pixel next to the extent.
  const int overhang = b - e;
  if (overhang >= 2) enqueue(e + 2, y, overhang - 1, !span.up);
}

}  // namespace

void GraphicsScreen::fillRegion(SpanQueue& queue, int16_t sx, int16_t sy, uint8_t paintColor,
                                uint8_t borderColor) {
  if (!isInViewport(sx, sy)) return;
  RegionFill(plane_, viewport_, queue, paintColor, borderColor).run(sx, sy);
}

}  // namespace pw
