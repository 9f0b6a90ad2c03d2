// Region fill timings on the program's 637x278 viewport, beside a plain row-by-row fill of
// the same rectangle, and the queue a fill needs for regions of many short runs.
//
// Each iteration fills the region again in the other of two paint colours, so every run
// is changed and repainted and every iteration does the same work without a reset.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "graphics/graphics_screen.h"
#include "shell/startup_layout.h"
#include "support/scripted_platform.h"

namespace pw {
namespace {

constexpr uint8_t kBorder = kFrameColor;
constexpr int kLeft = kDrawingArea.left, kTop = kDrawingArea.top, kRight = kDrawingArea.right,
              kBottom = kDrawingArea.bottom;

// The program's screen after start-up: the frame and the viewport (2,71)-(638,348).
struct ProgramScreen {
  ScriptedPlatform platform;
  GraphicsScreen screen{platform};

  ProgramScreen() {
    screen.setScreenMode(9);
    screen.clearScreen(15);
    screen.drawBox(kFrame.topLeft(), kFrame.bottomRight(), kFrameColor);
    screen.setViewport(kDrawingArea.topLeft(), kDrawingArea.bottomRight());
  }
  void border(int x, int y) { screen.plane().set(x, y, kBorder); }
};

// Regions drawn in border pixels inside the viewport; each returns the seed it fills from.
using Region = std::function<Point(ProgramScreen&)>;

Point emptyRegion(ProgramScreen& s) { return s.screen.cursor().point(); }

// One-pixel teeth hanging from a spine along the top row: 319 runs on every row below.
Point combRegion(ProgramScreen& s) {
  for (int y = kTop + 1; y <= kBottom; ++y) {
    for (int x = kLeft + 1; x <= kRight; x += 2) s.border(x, y);
  }
  return {kLeft, kTop};
}

// Teeth both ways from a spine along the middle row.
Point doubleCombRegion(ProgramScreen& s) {
  const int spine = (kTop + kBottom) / 2;
  for (int y = kTop; y <= kBottom; ++y) {
    if (y == spine) continue;
    for (int x = kLeft + 1; x <= kRight; x += 2) s.border(x, y);
  }
  return {kLeft, static_cast<int16_t>(spine)};
}

// Border posts at every other pixel of every other row: rows of 319 short runs between
// open rows.
Point postsRegion(ProgramScreen& s) {
  for (int y = kTop + 1; y <= kBottom; y += 2) {
    for (int x = kLeft + 1; x <= kRight; x += 2) s.border(x, y);
  }
  return {kLeft, kTop};
}

// Nested square walls one pixel apart, each with one gap: a winding one-pixel corridor
// from the centre out.
Point spiralRegion(ProgramScreen& s) {
  int left = kLeft + 1, top = kTop + 1, right = kRight - 1, bottom = kBottom - 1;
  while (right - left >= 4 && bottom - top >= 4) {
    for (int x = left; x <= right; ++x) s.border(x, top);
    for (int y = top; y <= bottom; ++y) s.border(right, y);
    for (int x = left; x <= right; ++x) s.border(x, bottom);
    for (int y = top + 2; y <= bottom; ++y) s.border(left, y);
    left += 2;
    top += 2;
    right -= 2;
    bottom -= 2;
  }
  return {static_cast<int16_t>((left + right) / 2), static_cast<int16_t>((top + bottom) / 2)};
}

// A perfect maze of one-pixel corridors and walls (depth-first, fixed seed).
Point mazeRegion(ProgramScreen& s) {
  const int cols = (kRight - kLeft) / 2, rows = (kBottom - kTop) / 2;
  for (int y = kTop; y <= kBottom; ++y) {
    for (int x = kLeft; x <= kRight; ++x) s.border(x, y);
  }
  auto open = [&](int x, int y) { s.screen.plane().set(x, y, 0); };
  std::vector<bool> seen(static_cast<std::size_t>(cols * rows), false);
  std::vector<std::pair<int, int>> stack = {{0, 0}};
  std::mt19937 rng(12345);
  seen[0] = true;
  open(kLeft + 1, kTop + 1);
  while (!stack.empty()) {
    const auto [cx, cy] = stack.back();
    int options[4][2];
    int n = 0;
    constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : kSteps) {
      const int nx = cx + d[0], ny = cy + d[1];
      if (nx >= 0 && ny >= 0 && nx < cols && ny < rows && !seen[ny * cols + nx]) {
        options[n][0] = nx;
        options[n][1] = ny;
        ++n;
      }
    }
    if (n == 0) {
      stack.pop_back();
      continue;
    }
    const int pick = static_cast<int>(rng() % n);
    const int nx = options[pick][0], ny = options[pick][1];
    seen[ny * cols + nx] = true;
    open(kLeft + 1 + cx + nx, kTop + 1 + cy + ny);  // the wall between the two cells
    open(kLeft + 1 + 2 * nx, kTop + 1 + 2 * ny);
    stack.push_back({nx, ny});
  }
  return {kLeft + 1, kTop + 1};
}

// Border pixels scattered at random over a third of the viewport; the fill covers the
// large connected part around the seed.
Point noiseRegion(ProgramScreen& s) {
  std::mt19937 rng(777);
  for (int y = kTop; y <= kBottom; ++y) {
    for (int x = kLeft; x <= kRight; ++x) {
      if (rng() % 3 == 0) s.border(x, y);
    }
  }
  const Point seed = s.screen.cursor().point();
  s.screen.plane().set(seed.x, seed.y, 0);
  return seed;
}

// One P command per iteration: reserve the queue, fill. `freeBytes` sizes the queue.
void runFill(benchmark::State& state, const Region& region, uint32_t freeBytes) {
  ProgramScreen s;
  const Point seed = region(s);
  s.screen.setFreeWorkMemory(freeBytes);
  uint8_t paint = 1;
  std::size_t pushes = 0, peak = 0;
  for (auto _ : state) {
    SpanQueue queue = s.screen.reserveFillQueue();
    s.screen.fillRegion(queue, seed, paint, kBorder);
    paint = paint == 1 ? 2 : 1;
    pushes = queue.pushes();
    peak = queue.peak();
    benchmark::DoNotOptimize(s.screen.plane().row(seed.y));
  }
  state.counters["spans"] = static_cast<double>(pushes);
  state.counters["spans/s"] = benchmark::Counter(static_cast<double>(pushes),
                                                 benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peakQueue"] = static_cast<double>(peak);
  state.counters["fits7252"] = peak <= 7252 ? 1 : 0;
}

constexpr uint32_t kDefaultMemory = kDefaultFreeWorkMemory;
// Large enough that no region here runs out, so the peak can be measured.
constexpr uint32_t kAmpleMemory = 16u << 20;

void BM_FillEmptyViewport(benchmark::State& state) { runFill(state, emptyRegion, kDefaultMemory); }
BENCHMARK(BM_FillEmptyViewport);

// The plain row-by-row fill of the same 637x278 rectangle.
void BM_FillBoxSameRectangle(benchmark::State& state) {
  ProgramScreen s;
  int16_t colour = 1;
  for (auto _ : state) {
    s.screen.setDrawingColor(colour);
    s.screen.fillBox(kDrawingArea.topLeft(), kDrawingArea.bottomRight());
    colour = colour == 1 ? 2 : 1;
    benchmark::DoNotOptimize(s.screen.plane().row(kTop));
  }
}
BENCHMARK(BM_FillBoxSameRectangle);

// What any fill of the empty viewport does to a row at the least: it cannot paint the row
// before it has read it for border pixels, so the row is searched (memchr) and then
// painted up to what the search found (memset).
void searchThenPaint(ProgramScreen& s, int y, uint8_t paint) {
  uint8_t* row = s.screen.plane().row(y);
  const auto* hit = static_cast<const uint8_t*>(
      std::memchr(row + kLeft, kBorder, static_cast<std::size_t>(kRight - kLeft + 1)));
  const int end = hit != nullptr ? static_cast<int>(hit - row) : kRight + 1;
  std::memset(row + kLeft, paint, static_cast<std::size_t>(end - kLeft));
}

// searchThenPaint on every row, in the order the fill visits them (outward from the seed
// row, alternately up and down). No queue, no runs: the floor under BM_FillEmptyViewport.
void BM_FillFloorSearchThenPaintRows(benchmark::State& state) {
  ProgramScreen s;
  const int seedRow = s.screen.cursor().y;
  uint8_t paint = 1;
  for (auto _ : state) {
    for (int step = 0; step <= 2 * (kBottom - kTop); ++step) {
      const int y = step % 2 == 0 ? seedRow - step / 2 : seedRow + (step + 1) / 2;
      if (y >= kTop && y <= kBottom) searchThenPaint(s, y, paint);
    }
    paint = paint == 1 ? 2 : 1;
    benchmark::DoNotOptimize(s.screen.plane().row(kTop));
  }
}
BENCHMARK(BM_FillFloorSearchThenPaintRows);

// The same rows and work, but each row reached as the fill reaches it: taken from a
// first-in first-out queue, into which every painted row puts the next row on its side.
// The smallest queued fill of the empty viewport (one entry a row, no runs to split):
// the order of the rows, which a fill must keep, now hangs on the queue.
void BM_FillFloorQueuedRows(benchmark::State& state) {
  ProgramScreen s;
  const int seedRow = s.screen.cursor().y;
  uint8_t paint = 1;
  struct Entry {
    int y;
    int step;  // -1 up, +1 down
  };
  std::array<Entry, 8> ring{};
  for (auto _ : state) {
    std::size_t head = 0, tail = 0;
    const auto paintAndQueueNext = [&](int y, int step) {
      searchThenPaint(s, y, paint);
      ring[tail++ % ring.size()] = {y + step, step};
    };
    paintAndQueueNext(seedRow, +1);
    ring[tail++ % ring.size()] = {seedRow - 1, -1};
    while (head != tail) {
      const Entry next = ring[head++ % ring.size()];
      if (next.y >= kTop && next.y <= kBottom) paintAndQueueNext(next.y, next.step);
    }
    paint = paint == 1 ? 2 : 1;
    benchmark::DoNotOptimize(s.screen.plane().row(kTop));
  }
}
BENCHMARK(BM_FillFloorQueuedRows);

// The queued floor with what a correct fill cannot leave out on these rows either: entries
// that are spans (x, y, length, direction) in a queue whose capacity is checked on every
// push, and on each row the tests that tell this row's case from the others: no run at
// the span's start (the border search stops at once), a left part (the pixel left of the
// run interior), the run changed (its first pixel not yet in the paint colour), the run
// ending at the extent's end (no further runs, no overhang). Every test comes out the
// same way on every row here, so this is the fill's common path with nothing else. The
// queue is the cheapest that holds this fill, eight entries; a fill's own queue, reserved
// from work memory for the worst region, costs more.
void BM_FillFloorQueuedSpans(benchmark::State& state) {
  ProgramScreen s;
  const Point seed = s.screen.cursor().point();
  uint8_t paint = 1;
  struct Ring {
    std::array<PendingSpan, 8> entries{};
    std::size_t head = 0, tail = 0;
    bool empty() const { return head == tail; }
    void push(const PendingSpan& span) {
      if (tail - head == entries.size()) std::abort();  // a fill raises error 7 here
      entries[tail++ % entries.size()] = span;
    }
    PendingSpan pop() { return entries[head++ % entries.size()]; }
  };
  for (auto _ : state) {
    Ring queue;
    // The run from x on `row`, painted when changed: one past its last pixel (x itself
    // when x is a border pixel), and whether it was changed.
    const auto paintRun = [&](uint8_t* row, int x, bool& changed) {
      const auto* hit = static_cast<const uint8_t*>(
          std::memchr(row + x, kBorder, static_cast<std::size_t>(kRight - x + 1)));
      const int end = hit != nullptr ? static_cast<int>(hit - row) : kRight + 1;
      changed = end > x && row[x] != paint;
      if (changed) std::memset(row + x, paint, static_cast<std::size_t>(end - x));
      return end;
    };
    const auto visit = [&](const PendingSpan& span) {
      const bool up = span.direction == SpanDirection::kUp;
      const int y = up ? span.y - 1 : span.y + 1;
      if (y < kTop || y > kBottom) return;
      uint8_t* row = s.screen.plane().row(y);
      bool changed = false;
      const int end = paintRun(row, span.x, changed);
      if (end == span.x) state.SkipWithError("the first pixel a border pixel");
      if (span.x > kLeft && row[span.x - 1] != kBorder) state.SkipWithError("a left part");
      if (changed) {
        queue.push(
            {span.x, static_cast<int16_t>(y), static_cast<int16_t>(end - span.x), span.direction});
      }
      if (end != span.x + span.length) state.SkipWithError("more runs");
    };
    bool changed = false;
    const auto length =
        static_cast<int16_t>(paintRun(s.screen.plane().row(seed.y), kLeft, changed) - kLeft);
    queue.push({kLeft, seed.y, length, SpanDirection::kDown});
    visit({kLeft, seed.y, length, SpanDirection::kUp});
    while (!queue.empty()) visit(queue.pop());
    paint = paint == 1 ? 2 : 1;
    benchmark::DoNotOptimize(s.screen.plane().row(kTop));
  }
}
BENCHMARK(BM_FillFloorQueuedSpans);

void BM_FillComb(benchmark::State& state) { runFill(state, combRegion, kAmpleMemory); }
BENCHMARK(BM_FillComb);
void BM_FillDoubleComb(benchmark::State& state) { runFill(state, doubleCombRegion, kAmpleMemory); }
BENCHMARK(BM_FillDoubleComb);
void BM_FillPosts(benchmark::State& state) { runFill(state, postsRegion, kAmpleMemory); }
BENCHMARK(BM_FillPosts);
void BM_FillSpiral(benchmark::State& state) { runFill(state, spiralRegion, kAmpleMemory); }
BENCHMARK(BM_FillSpiral);
void BM_FillMaze(benchmark::State& state) { runFill(state, mazeRegion, kAmpleMemory); }
BENCHMARK(BM_FillMaze);
void BM_FillNoise(benchmark::State& state) { runFill(state, noiseRegion, kAmpleMemory); }
BENCHMARK(BM_FillNoise);

}  // namespace
}  // namespace pw
