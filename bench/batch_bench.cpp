// A whole batch run in-process: a fresh Machine on a ScriptedPlatform reads the 10,000-line
// script of batch_script.h from redirected standard input, start-up to "exit", with the
// prompt and the echo painted on the screen as in a headless run with output to the
// null device. The counter is lines per second; a run that does not end with status 0
// is reported as an error, since its figure would mean nothing.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "batch_script.h"
#include "runtime/machine.h"
#include "support/scripted_platform.h"

namespace pw {
namespace {

constexpr int kScriptLines = 10000;

void BM_BatchRunInProcess(benchmark::State& bench) {
  const std::string script = bench::batchScript(kScriptLines);
  for (auto _ : bench) {
    bench.PauseTiming();
    auto platform = std::make_unique<ScriptedPlatform>();
    platform->redirectStdin(script);
    bench.ResumeTiming();
    auto machine = std::make_unique<Machine>(*platform);
    const int status = machine->run();
    if (status != 0) {
      bench.SkipWithError("the script did not end with exit status 0");
      break;
    }
    // "exit" ends the program at its CR: only the LF after it stays unread.
    if (platform->stdinLeft() != 1) {
      bench.SkipWithError(("the run ended with " + std::to_string(platform->stdinLeft()) + " bytes unread").c_str());
      break;
    }
  }
  bench.counters["lines"] = kScriptLines + 1;
  bench.counters["lines/s"] = benchmark::Counter(static_cast<double>(kScriptLines + 1),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BatchRunInProcess)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pw
