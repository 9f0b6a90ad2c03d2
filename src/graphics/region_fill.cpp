#include "graphics/region_fill.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ground/errors.h"

namespace pw {

SpanQueue::SpanQueue(std::size_t capacity) : slots_(new Slot[capacity]), capacity_(capacity) {}

void SpanQueue::push(const PendingSpan& span) {
  if (count_ == capacity_) raiseError(kOutOfMemory);
  slots_[tail_] = {span.x, span.y, span.length, span.direction};
  if (++tail_ == capacity_) tail_ = 0;
  ++count_;
  ++pushes_;
  if (count_ > peak_) peak_ = count_;
}

PendingSpan SpanQueue::pop() {
  const Slot& slot = slots_[head_];
  const PendingSpan span{slot.x, slot.y, slot.length, slot.direction};
  if (++head_ == capacity_) head_ = 0;
  --count_;
  return span;
}

SpanQueue reserveFillQueue(uint32_t freeWorkMemory) {
  // The work memory keeps 256 bytes for itself and one entry's worth more when it can; the
  // queue takes 9 bytes an entry from what is left, less one byte.
  constexpr uint32_t kReserved = 256;
  constexpr uint32_t kSpanBytes = 9;
  const uint32_t free = freeWorkMemory;
  if (free < kReserved) raiseError(kOutOfMemory);
  uint32_t bytes = free - kReserved;
  if (bytes >= kSpanBytes) bytes -= kSpanBytes;
  if (bytes < 2 * kSpanBytes) raiseError(kOutOfMemory);
  return SpanQueue((bytes - 1) / kSpanBytes);
}

namespace {

// Row searches, eight pixels at a time. Each returns an index in [from, to], or one past
// the end searched (to + 1 forward, from - 1 backward) when there is none.
constexpr uint64_t kOnes = 0x0101010101010101u;

uint64_t loadWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// True when some byte of `word` is zero.
constexpr bool hasZeroByte(uint64_t word) { return ((word - kOnes) & ~word & (kOnes << 7)) != 0; }

// The first pixel of colour v. Runs are often short, so the first word is looked at
// before handing a long search to memchr.
int findColour(const uint8_t* row, int from, int to, uint8_t v) {
  if (to - from >= 7 && !hasZeroByte(loadWord(row + from) ^ (v * kOnes))) {
    const auto* hit = static_cast<const uint8_t*>(
        std::memchr(row + from + 8, v, static_cast<std::size_t>(to - from - 7)));
    return hit ? static_cast<int>(hit - row) : to + 1;
  }
  int x = from;
  while (x <= to && row[x] != v) ++x;
  return x;
}

// The first pixel of another colour than v. Most searches stop at once, so the first
// pixel is looked at on its own.
int findOtherColour(const uint8_t* row, int from, int to, uint8_t v) {
  if (from > to || row[from] != v) return from;
  const uint64_t pattern = v * kOnes;
  int x = from + 1;
  while (x + 8 <= to + 1 && loadWord(row + x) == pattern) x += 8;
  while (x <= to && row[x] == v) ++x;
  return x;
}

// The last pixel of colour v; the first looked at on its own, as above.
int findColourBackward(const uint8_t* row, int from, int to, uint8_t v) {
  if (to < from || row[to] == v) return to;
  const uint64_t pattern = v * kOnes;
  int x = to - 1;
  while (x - 7 >= from && !hasZeroByte(loadWord(row + x - 7) ^ pattern)) x -= 8;
  while (x >= from && row[x] != v) --x;
  return x;
}

// 0x80 in each byte of `word` that is zero, 0 in the others.
constexpr uint64_t zeroBytes(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// True when every pixel of [from, to] has colour v or colour w.
bool onlyColours(const uint8_t* row, int from, int to, uint8_t v, uint8_t w) {
  const uint64_t pv = v * kOnes, pw = w * kOnes;
  int x = from;
  for (; x + 8 <= to + 1; x += 8) {
    const uint64_t word = loadWord(row + x);
    if ((zeroBytes(word ^ pv) | zeroBytes(word ^ pw)) != (kOnes << 7)) return false;
  }
  for (; x <= to; ++x) {
    if (row[x] != v && row[x] != w) return false;
  }
  return true;
}

// One fill's view of the plane: the rows of the viewport, the two colours, and the runs.
// A border pixel has the border colour; every other pixel is interior. Each run is found,
// tested and painted in one pass of fast row searches.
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
    const bool changed = findOtherColour(row, from, to, paint_) <= to;
    if (changed) std::memset(row + from, paint_, static_cast<std::size_t>(to - from + 1));
    return changed;
  }

  // Passes over at most `count` border pixels from x; false when no interior pixel is
  // reached before the count or the right edge runs out. Otherwise the run goes on to the
  // last interior pixel before the next border pixel or the right edge.
  bool scanRunRight(uint8_t* row, int x, int count, Run& run) const {
    const int a = findOtherColour(row, x, std::min(right_, x + count - 1), border_);
    if (a > std::min(right_, x + count - 1)) return false;
    const int b = findColour(row, a + 1, right_, border_) - 1;
    run = {a, b, paintIfChanged(row, a, b)};
    return true;
  }

  // The interior pixels directly left of `a`, up to the next border pixel or the left edge.
  LeftPart scanRunLeft(uint8_t* row, int a) const {
    if (a == left_ || row[a - 1] == border_) return {a, 0, false};
    const int c = findColourBackward(row, left_, a - 2, border_) + 1;
    if (c == a) return {a, 0, false};
    return {c, a - c, paintIfChanged(row, c, a - 1)};
  }

  void enqueue(int x, int y, int length, SpanDirection direction) {
    queue_.push({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(length),
                 direction});
  }

  void process(const PendingSpan& span);
  // The runs of `row` after the one that ended at b, up to the extent's end e, and a run
  // overhanging it. REQUIRES: b != e. Kept out of line, so that the common path through
  // process (one run under the extent) needs few registers.
  [[gnu::noinline]] void followExtent(uint8_t* row, int y, int b, int e, SpanDirection same);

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
  enqueue(left.start, sy, length, SpanDirection::kDown);
  PendingSpan span{static_cast<int16_t>(left.start), static_cast<int16_t>(sy),
                   static_cast<int16_t>(length), SpanDirection::kUp};
  // One call of process, so that the compiler can inline it into this loop.
  for (;;) {
    process(span);
    if (queue_.empty()) return;
    span = queue_.pop();
  }
}

void RegionFill::process(const PendingSpan& span) {
  const int x0 = span.x;
  const int e = x0 + span.length - 1;  // right end of the extent
  const SpanDirection same = span.direction;
  const int y = same == SpanDirection::kUp ? span.y - 1 : span.y + 1;
  if (y < top_ || y > bottom_) return;
  uint8_t* row = plane_.row(y);

  Run run;
  if (!scanRunRight(row, x0, span.length, run)) return;
  // A left part is only possible when the run starts at x0.
  const LeftPart left = scanRunLeft(row, run.start);
  if (left.changed && left.length >= 2) enqueue(left.start, y, left.length, opposite(same));
  if (left.changed || run.changed) enqueue(left.start, y, run.end - left.start + 1, same);
  if (run.end != e) followExtent(row, y, run.end, e, same);
}

void RegionFill::followExtent(uint8_t* row, int y, int b, int e, SpanDirection same) {
  // The rest of the extent, one run at a time.
  Run run;
  while (b < e) {
    // Shortcut for ground already covered: when the rest of the extent holds only border
    // pixels and pixels of the paint colour, its runs are unchanged and queue nothing.
    // Only a run through e matters, as it may go on, changed, past the extent.
    if (onlyColours(row, b + 1, e, border_, paint_)) {
      if (row[e] == border_) return;
      const int a = findColourBackward(row, b + 1, e, border_) + 1;
      const int end = findColour(row, e + 1, right_, border_) - 1;
      if (paintIfChanged(row, e + 1, end)) enqueue(a, y, end - a + 1, same);
      b = end;
      break;
    }
    if (!scanRunRight(row, b + 1, e - b, run)) return;
    if (run.changed) enqueue(run.start, y, run.end - run.start + 1, same);
    b = run.end;
  }
  // A run overhanging the extent on the right goes back to the row it came from, less the
  // pixel next to the extent.
  const int overhang = b - e;
  if (overhang >= 2) enqueue(e + 2, y, overhang - 1, opposite(same));
}

}  // namespace

void fillRegion(PixelPlane& plane, const Viewport& viewport, SpanQueue& queue, Point seed,
                uint8_t paintColor, uint8_t borderColor) {
  if (!viewport.contains(seed)) return;
  RegionFill(plane, viewport, queue, paintColor, borderColor).run(seed.x, seed.y);
}

}  // namespace pw
