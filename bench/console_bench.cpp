// Text output over the graphics screen: a full screen of 25 rows x 80 columns written as
// runs (printText, the path of printed strings), the same screen one putChar at a time, and
// 25 full lines printed on row 24, the last row of the scrolling window, each line end
// scrolling rows 1 to 24 up. The counters are the time per character or per line. The
// baseline is a memset of the whole plane: the same 224,000 bytes a full screen of text
// paints, with no glyph to look up (tools/bench.sh prints the ratio).

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "console/text_console.h"
#include "support/scripted_platform.h"

namespace pw {
namespace {

struct Console {
  ScriptedPlatform platform;
  PixelPlane plane;
  TextConsole text{plane, platform};
};

// Row r of the screen: 80 printable characters, a different stretch of ASCII per row.
std::string rowText(int r) {
  std::string text;
  for (int c = 0; c < kTextColumns; ++c) text += static_cast<char>(33 + (r * 7 + c) % 94);
  return text;
}

// The 25 rows, made before the timing starts.
class Screenful {
 public:
  Screenful() {
    for (int r = 0; r < kTextRows; ++r) rows_[r] = rowText(r + 1);
  }
  const std::string& row(int r) const { return rows_[r - 1]; }

 private:
  std::string rows_[kTextRows];
};

void perCharacter(benchmark::State& bench, int characters) {
  bench.counters["per_char"] = benchmark::Counter(
      characters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every row written from its column 1 by `writeRow` (console, row text).
template <typename WriteRow>
void fullScreen(benchmark::State& bench, WriteRow writeRow) {
  Console s;
  s.text.setTextColor(3);
  const Screenful rows;
  for (auto _ : bench) {
    for (int r = 1; r <= kTextRows; ++r) {
      s.text.locateCursor(r, 1);
      writeRow(s.text, rows.row(r));
    }
    benchmark::ClobberMemory();
  }
  if (s.text.cursor() != TextCursor{kTextRows, kTextColumns + 1} || s.plane.count(3) == 0)
    bench.SkipWithError("the screen was not written");
  perCharacter(bench, kTextRows * kTextColumns);
}

void BM_TextFullScreenRuns(benchmark::State& bench) {
  fullScreen(bench, [](TextConsole& text, const std::string& row) { text.printText(row); });
}
BENCHMARK(BM_TextFullScreenRuns);

void BM_TextFullScreenPutChar(benchmark::State& bench) {
  fullScreen(bench, [](TextConsole& text, const std::string& row) {
    for (char ch : row) text.putChar(static_cast<uint8_t>(ch));
  });
}
BENCHMARK(BM_TextFullScreenPutChar);

// printLine of a full row at row 24: the 80 characters leave the cursor in column 81, the
// line end scrolls the window and leaves it on row 24 again.
void BM_TextScrollingLines(benchmark::State& bench) {
  Console s;
  s.text.setTextColor(3);
  const Screenful rows;
  s.text.locateCursor(24, 1);
  for (auto _ : bench) {
    for (int r = 1; r <= kTextRows; ++r) s.text.printLine(rows.row(r));
    benchmark::ClobberMemory();
  }
  if (s.text.cursor() != TextCursor{24, 1}) bench.SkipWithError("the cursor left row 24");
  bench.counters["per_line"] = benchmark::Counter(
      kTextRows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  perCharacter(bench, kTextRows * kTextColumns);
}
BENCHMARK(BM_TextScrollingLines);

void BM_PlaneMemsetBaseline(benchmark::State& bench) {
  PixelPlane plane;
  uint8_t colour = 0;
  for (auto _ : bench) {
    std::memset(plane.row(0), colour++ & 15, std::size_t{kPlaneWidth} * kPlaneHeight);
    benchmark::ClobberMemory();
  }
  perCharacter(bench, kTextRows * kTextColumns);
}
BENCHMARK(BM_PlaneMemsetBaseline);

}  // namespace
}  // namespace pw
