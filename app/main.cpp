// plotwhisk: parses the few platform options, picks a backend, runs the program and
// returns its exit status.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "options.h"
#include "platform/backends.h"
#include "platform/window_module/window_module.h"
#include "runtime/machine.h"

namespace {

constexpr const char* kHelp =
    "Plotwhisk: draw with a terse command language on a 640x350 16-colour screen.\n"
    "\n"
    "Type drawing commands at the \"Command> \" prompt; \"help\" shows the help pages,\n"
    "\"exit\" ends the program.\n"
    "\n"
    "Options:\n"
    "  --headless          no window: standard input must be redirected (a file or a pipe)\n"
    "  --snapshot FILE.png when the program ends, write the screen to FILE.png\n"
    "                      (exit status 3 instead of 0 when it cannot be written)\n"
    "  --help              show this text\n"
    "  --version           show the version\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const pw::Options options = pw::parseOptions(args);
  if (!options.error.empty()) {
    std::fprintf(stderr, "plotwhisk: %s; %s\n", options.error.c_str(), pw::kUsage);
    return 2;
  }
  if (options.help) {
    std::printf("%s\n%s", pw::kUsage, kHelp);
    return 0;
  }
  if (options.version) {
    std::printf("plotwhisk 2.0.0\n");
    return 0;
  }

  pw::BackendOptions backendOptions;
  backendOptions.snapshotPath = options.snapshotPath;
  std::string why;
  std::unique_ptr<pw::Backend> platform = options.headless
                                              ? pw::openHeadlessPlatform(backendOptions, why)
                                              : pw::openWindowBackend(backendOptions, why);
  if (!platform) {
    std::fprintf(stderr, "plotwhisk: %s\n", why.c_str());
    return 2;
  }
  auto machine = std::make_unique<pw::Machine>(*platform);
  const int status = machine->run();
  platform->finishRun();
  // A snapshot or a stream that failed (already reported on stderr) never looks like
  // success: a run that would end with 0 ends with 3; any other status is kept.
  if ((platform->snapshotFailed() || platform->streamFailed()) && status == 0) return 3;
  return status;
}
