// plotwhisk: parses the platform options, reads the scripts named on the command line,
// picks a backend, runs the program and returns its exit status.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backends/backends.h"
#include "backends/window_module/window_module.h"
#include "ground/errors.h"
#include "options.h"
#include "program/machine.h"
#include "rejected_line.h"
#include "session/gif_file.h"
#include "session/output_path.h"
#include "session/record.h"
#include "session/script_file.h"
#include "session/script_session.h"
#include "watch_run.h"

namespace {

constexpr const char* kHelp =
    "Plotwhisk: draw with a terse command language on a 640x350 16-colour screen.\n"
    "\n"
    "Type drawing commands at the \"Command> \" prompt; \"help\" shows the help pages,\n"
    "\"exit\" ends the program.\n"
    "\n"
    "Scripts: each SCRIPT is a text file of prompt lines (LF, CR LF or CR ends; at most\n"
    "255 characters a line), typed at the prompt as keys, one file after another; \"-\"\n"
    "reads standard input as a script. The first key ends the start-up pause. In the\n"
    "window the keyboard takes over after the last line; with --headless the program\n"
    "ends after it with status 0, as if \"exit\" had been typed. Scripts are read whole\n"
    "before anything runs; a file that cannot be read or holds a byte no key types\n"
    "ends the program with status 2 before it starts.\n"
    "\n"
    "Options:\n"
    "  --headless          no window: draw the scripts, or a redirected standard input\n"
    "                      (a file or a pipe, whose lines end at CR)\n"
    "  --snapshot FILE.png when the program ends, write the screen to FILE.png\n"
    "                      (exit status 3 instead of 0 when it cannot be written)\n"
    "  --gif FILE.gif      when the program ends, write the drawing's build-up to\n"
    "                      FILE.gif, an animation with a frame for each line (exit\n"
    "                      status 3 instead of 0 when it cannot be written)\n"
    "  --record FILE       write every line the prompt returns to FILE (replaced), one\n"
    "                      per line with LF ends, as soon as it is read; opening FILE\n"
    "                      as a script redraws the picture (exit status 3 instead of 0\n"
    "                      when a line cannot be written)\n"
    "  --watch FILE        draw FILE, and draw it again from a fresh start each time\n"
    "                      it is saved, until the window is closed (headless: until\n"
    "                      SIGINT or SIGTERM; --snapshot is rewritten after each save)\n"
    "  --help              show this text\n"
    "  --version           show the version\n"
    "\n"
    "A rejected line is also named on standard error as FILE:LINE:COLUMN: MESSAGE\n"
    "(<keyboard> or <stdin> and the line's number in the session for a typed line).\n";

// The --gif file's path, checked before the program starts: it must name no other file of
// the run, and the file must be one that can be written. `why` says what is wrong.
bool openGif(const pw::Options& options, std::optional<std::size_t> lines, pw::GifFile& gif,
             std::string& why) {
  const std::string& path = *options.gifPath;
  std::vector<std::string> others = options.scripts;
  if (options.snapshotPath) others.push_back(*options.snapshotPath);
  if (options.recordPath) others.push_back(*options.recordPath);
  for (const std::string& other : others)
    if (other != "-" && pw::sameFile(path, other)) {
      why = path + ": the GIF would overwrite " + other + ", a file of the same run";
      return false;
    }
  if (gif.open(path, lines, why)) return true;
  why = path + ": " + why;
  return false;
}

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
  if (options.watch) return pw::runWatch(options);

  // Every script is read and checked before anything opens, the record included, so that
  // a refused file leaves nothing behind and a record may replace a script it continues.
  pw::ScriptSession session;
  std::size_t scriptLines = 0;
  for (const std::string& argument : options.scripts) {
    std::string why;
    std::optional<pw::Script> script = pw::loadScriptFile(argument, why);
    if (!script) {
      std::fprintf(stderr, "plotwhisk: %s\n", why.c_str());
      return 2;
    }
    scriptLines += script->lines.size();
    session.addScript(pw::scriptDisplayName(argument), std::move(*script));
  }
  // The GIF's pace follows the number of lines: known from the start only when the scripts
  // are all that is read.
  pw::GifFile gif;
  gif.countLinesOf(session);
  if (options.gifPath) {
    std::string why;
    const bool linesKnown = options.headless && session.hasScripts();
    if (!openGif(options, linesKnown ? std::optional(scriptLines) : std::nullopt, gif, why)) {
      std::fprintf(stderr, "plotwhisk: %s\n", why.c_str());
      return 2;
    }
  }
  pw::SessionRecord record;
  if (options.recordPath) {
    std::string why;
    if (!record.open(*options.recordPath, why)) {
      std::fprintf(stderr, "plotwhisk: %s: %s\n", options.recordPath->c_str(), why.c_str());
      return 2;
    }
    session.setRecord(&record);
  }

  pw::BackendOptions backendOptions;
  backendOptions.snapshotPath = options.snapshotPath;
  backendOptions.session = &session;
  if (options.gifPath) backendOptions.buildUp = &gif;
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
  // The run's standard output has been written out when the display was restored; these
  // lines follow it.
  const bool stdinRedirected = !platform->stdinIsConsole();

  if (const std::optional<pw::RejectedLine> rejected =
          pw::rejectedLine(*machine, session, stdinRedirected))
    std::fprintf(stderr, "plotwhisk: %s\n", pw::diagnosticText(*rejected).c_str());
  if (machine->currentError() == pw::kInputPastEndOfFile && session.unfinishedLineHeldLineFeeds())
    std::fprintf(stderr,
                 "plotwhisk: hint: redirected lines end at CR, so LF line ends were read as "
                 "part of one unfinished line; name a file with LF ends as an argument "
                 "instead (plotwhisk FILE)\n");
  // A snapshot, record or stream that failed (already said on stderr) never looks like
  // success: a run that would end with 0 ends with 3; any other status is kept.
  if ((platform->snapshotFailed() || platform->streamFailed() || record.failed() || gif.failed()) &&
      status == 0)
    return 3;
  return status;
}
