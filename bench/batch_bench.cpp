// Whole batch runs in-process: a fresh Machine on a ScriptedPlatform reads a script of
// batch_script.h from redirected standard input, start-up to "exit", with the prompt and
// the echo painted on the screen as in a headless run with output to the null device. The
// counters are lines or commands per second; a run that does not end with status 0 is
// reported as an error, since its figure would mean nothing.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "batch_script.h"
#include "program/machine.h"
#include "support/scripted_platform.h"

namespace pw {
namespace {

constexpr int kScriptLines = 10000;

// How a run's standard streams are set: standard output on the console (painted) or to a
// file, and standard input read as the headless backend reads it (the bytes at hand, no
// frame shown while they are read) or one byte at a time.
enum class Streams { kPaintedByteReads, kHeadlessToFile };

// One whole run of `script` per iteration.
void runScript(benchmark::State& bench, const std::string& script, Streams streams) {
  for (auto _ : bench) {
    bench.PauseTiming();
    auto platform = std::make_unique<ScriptedPlatform>();
    platform->redirectStdin(script);
    if (streams == Streams::kHeadlessToFile) {
      platform->readStdinAsHeadless();
      platform->redirectStdout();
    }
    bench.ResumeTiming();
    auto machine = std::make_unique<Machine>(*platform);
    const int status = machine->run();
    if (status != 0) {
      bench.SkipWithError("the script did not end with exit status 0");
      break;
    }
    // "exit" ends the program at its CR: only the LF after it stays unread.
    if (platform->stdinLeft() != 1) {
      bench.SkipWithError(
          ("the run ended with " + std::to_string(platform->stdinLeft()) + " bytes unread")
              .c_str());
      break;
    }
  }
}

void perLine(benchmark::State& bench, int lines) {
  bench.counters["lines"] = lines;
  bench.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BatchRunInProcess(benchmark::State& bench) {
  runScript(bench, bench::batchScript(kScriptLines), Streams::kPaintedByteReads);
  perLine(bench, kScriptLines + 1);
}
BENCHMARK(BM_BatchRunInProcess)->Unit(benchmark::kMillisecond);

// Ordinary mixed lines, read as the headless backend reads them, output to a file: judged
// against 1,000,000 lines/s (tools/bench.sh prints the ratio).
void BM_MixedLinesInProcess(benchmark::State& bench) {
  runScript(bench, bench::mixedBatchScript(kScriptLines), Streams::kHeadlessToFile);
  perLine(bench, kScriptLines + 1);
}
BENCHMARK(BM_MixedLinesInProcess)->Unit(benchmark::kMillisecond);

// 255-character lines of 1-pixel moves, read as the headless backend reads them, output to
// a file: judged against 20 M commands/s.
void BM_ShortMoveLinesInProcess(benchmark::State& bench) {
  constexpr int kLines = 1000;
  runScript(bench, bench::shortMovesScript(kLines), Streams::kHeadlessToFile);
  bench.counters["commands/s"] =
      benchmark::Counter(static_cast<double>(kLines) * bench::kShortMovesPerLine,
                         benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ShortMoveLinesInProcess)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pw
