// Executing whole command lines: a full 255-character line of short moves, and a line of
// long moves at a turn of 30 degrees. The counter is the time per command.
//
// Each line is a closed walk, so the cursor ends where it started and every iteration draws
// the same lines inside the viewport. A benchmark whose cursor moves is reported as an
// error: a drifting cursor soon draws only lines that clipping throws away, and at last
// overflows the coordinate range.
#include <benchmark/benchmark.h>

#include <string>

#include "support/started_screen.h"

namespace pw {
namespace {

// `pattern` repeated and cut to 255 characters, the longest typed line.
std::string fullLine(const std::string& pattern) {
  std::string line;
  while (line.size() < 255) line += pattern;
  line.resize(255);
  return line;
}

void runLine(benchmark::State& bench, const std::string& setup, const std::string& line,
             int commands) {
  StartedScreen s;
  s.draw.executeDrawString(setup);
  const Point start = s.screen.cursor().point();
  for (auto _ : bench) {
    s.draw.executeDrawString(line);
    // Not DoNotOptimize on the cursor: with GCC 12 and benchmark 1.7 it writes a 6-byte
    // struct back as garbage ((0,0) here), moving the cursor out of the viewport.
    benchmark::ClobberMemory();
  }
  if (s.screen.cursor().point() != start)
    bench.SkipWithError("the line does not end where it starts");
  bench.counters["per_command"] = benchmark::Counter(
      static_cast<double>(commands),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  bench.counters["commands"] = commands;
}

// "U1R1D1L1" cut at 255 characters: 127 commands of two characters and a final "L" (128),
// a closed square of 1-pixel moves, so the cursor stays put.
void BM_ShortMoves(benchmark::State& bench) { runLine(bench, "", fullLine("U1R1D1L1"), 128); }
BENCHMARK(BM_ShortMoves);

// 60 moves turned by 30 degrees ("U100R100D100L100;" 15 times makes exactly 255
// characters; the semicolon ends the last number), each a long line with sub-pixel carries.
void BM_LongTurnedMoves(benchmark::State& bench) {
  runLine(bench, "TA30", fullLine("U100R100D100L100;"), 60);
}
BENCHMARK(BM_LongTurnedMoves);

// The P command on the empty viewport of the started screen, as typed: reserve the queue,
// read the numbers, fill from the cursor at (320,210). Alternating the paint colour makes
// every fill repaint all 637x278 pixels; graphics_bench.cpp times the same fill without the
// command and a plain fill of the rectangle.
void BM_PaintCommandEmptyViewport(benchmark::State& bench) {
  StartedScreen s;
  bool first = true;
  for (auto _ : bench) {
    s.draw.executeDrawString(first ? "P1,5" : "P2,5");
    first = !first;
    benchmark::ClobberMemory();
  }
  if (s.screen.plane().get(2, 71) == 0 || s.screen.plane().get(638, 348) == 0)
    bench.SkipWithError("the viewport's corners were not painted");
}
BENCHMARK(BM_PaintCommandEmptyViewport);

}  // namespace
}  // namespace pw
