// Whole batch runs in-process as in batch_bench.cpp (a fresh Machine on a ScriptedPlatform,
// the script on redirected standard input, the console painted as with output to the null
// device), watched three ways: by nobody, by an observer that takes every record and no
// pixels (what the watch itself costs: numbering the steps and finding the pixels each
// changed), and by the pixel map. tools/bench.sh sets the watched runs beside the plain one;
// the map's target is at most 2x.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "batch_script.h"
#include "program/machine.h"
#include "session/pixel_map.h"
#include "support/scripted_platform.h"

namespace pw {
namespace {

constexpr int kScriptLines = 10000;

enum class Watched { kNobody, kRecords, kPixelMap };

// Takes every record and looks at one field of it, so that nothing is optimised away.
class RecordCounter final : public RunObserver {
 public:
  void commandRun(const CommandRecord& record, const PixelPlane&) override {
    if (record.changed) ++changed_;
  }
  void consolePainted(const ConsoleRecord& record, const PixelPlane&) override {
    if (record.changed) ++changed_;
  }
  std::size_t changed() const { return changed_; }

 private:
  std::size_t changed_ = 0;
};

// Where the console's text goes: painted on the screen (a window, the page, or headless with
// output to the null device), or to standard output (headless with output to a file), as
// the in-process batch benchmarks set them.
enum class Console { kPainted, kToFile };

void runWatched(benchmark::State& bench, const std::string& script, Watched watched,
                Console console = Console::kPainted) {
  std::size_t steps = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    auto platform = std::make_unique<ScriptedPlatform>();
    platform->redirectStdin(script);
    if (console == Console::kToFile) {
      platform->readStdinAsHeadless();
      platform->redirectStdout();
    }
    auto counter = std::make_unique<RecordCounter>();
    auto map = std::make_unique<PixelMap>();
    bench.ResumeTiming();
    auto machine = std::make_unique<Machine>(*platform);
    if (watched == Watched::kRecords) machine->observe(*counter);
    if (watched == Watched::kPixelMap) machine->observe(*map);
    if (machine->run() != 0) {
      bench.SkipWithError("the script did not end with exit status 0");
      break;
    }
    steps = counter->changed();
    benchmark::DoNotOptimize(map->stepAt(320, 210));
  }
  bench.counters["lines/s"] = benchmark::Counter(static_cast<double>(kScriptLines + 1),
                                                 benchmark::Counter::kIsIterationInvariantRate);
  if (watched == Watched::kRecords) bench.counters["changing steps"] = static_cast<double>(steps);
}

// The batch script of moves, turns, scales and filled boxes; the mixed lines of random
// moves; lines of one-pixel moves (128 commands each, the most steps a line can make).
const std::string& batch() {
  static const std::string script = bench::batchScript(kScriptLines);
  return script;
}
const std::string& mixed() {
  static const std::string script = bench::mixedBatchScript(kScriptLines);
  return script;
}
const std::string& shortMoves() {
  static const std::string script = bench::shortMovesScript(1000);
  return script;
}

void BM_WatchBatchNobody(benchmark::State& b) { runWatched(b, batch(), Watched::kNobody); }
void BM_WatchBatchRecords(benchmark::State& b) { runWatched(b, batch(), Watched::kRecords); }
void BM_WatchBatchPixelMap(benchmark::State& b) { runWatched(b, batch(), Watched::kPixelMap); }
void BM_WatchMixedNobody(benchmark::State& b) { runWatched(b, mixed(), Watched::kNobody); }
void BM_WatchMixedRecords(benchmark::State& b) { runWatched(b, mixed(), Watched::kRecords); }
void BM_WatchMixedPixelMap(benchmark::State& b) { runWatched(b, mixed(), Watched::kPixelMap); }
void BM_WatchShortMovesNobody(benchmark::State& b) {
  runWatched(b, shortMoves(), Watched::kNobody);
}
void BM_WatchShortMovesRecords(benchmark::State& b) {
  runWatched(b, shortMoves(), Watched::kRecords);
}
void BM_WatchShortMovesPixelMap(benchmark::State& b) {
  runWatched(b, shortMoves(), Watched::kPixelMap);
}
void BM_WatchBatchToFileNobody(benchmark::State& b) {
  runWatched(b, batch(), Watched::kNobody, Console::kToFile);
}
void BM_WatchBatchToFileRecords(benchmark::State& b) {
  runWatched(b, batch(), Watched::kRecords, Console::kToFile);
}
void BM_WatchBatchToFilePixelMap(benchmark::State& b) {
  runWatched(b, batch(), Watched::kPixelMap, Console::kToFile);
}
void BM_WatchMixedToFileNobody(benchmark::State& b) {
  runWatched(b, mixed(), Watched::kNobody, Console::kToFile);
}
void BM_WatchMixedToFileRecords(benchmark::State& b) {
  runWatched(b, mixed(), Watched::kRecords, Console::kToFile);
}
void BM_WatchMixedToFilePixelMap(benchmark::State& b) {
  runWatched(b, mixed(), Watched::kPixelMap, Console::kToFile);
}
BENCHMARK(BM_WatchBatchToFileNobody)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchBatchToFileRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchBatchToFilePixelMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchMixedToFileNobody)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchMixedToFileRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchMixedToFilePixelMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchBatchNobody)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchBatchRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchBatchPixelMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchMixedNobody)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchMixedRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchMixedPixelMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchShortMovesNobody)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchShortMovesRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchShortMovesPixelMap)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pw
