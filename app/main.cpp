// plotwhisk: the program's steps, in order. It reads the command line; takes in the
// scripts, checks every file the run will write and opens the record, before anything
// starts; opens the backend the options choose; runs the program; and ends with what is
// left to say on standard error and the exit status.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "backends/backends.h"
#include "backends/headless/stop_signals.h"
#include "backends/standard_descriptors.h"
#include "backends/window_module/window_module.h"
#include "exit_status.h"
#include "ground/errors.h"
#include "options.h"
#include "program/machine.h"
#include "rejected_line.h"
#include "session/gif/gif_file.h"
#include "session/output_files.h"
#include "session/pen_svg.h"
#include "session/png/script_file.h"
#include "session/png_script.h"
#include "session/printable_name.h"
#include "session/record.h"
#include "session/script_session.h"
#include "session/trace_file.h"
#include "session/zlib/compressed_link.h"
#include "watch_run.h"

namespace {

using pw::kNotStarted;
using pw::kRunFailed;

constexpr const char* kHelp =
    "Plotwhisk: draw with a terse command language on a 640x350 16-colour screen.\n"
    "\n"
    "Type drawing commands at the \"Command> \" prompt; \"help\" shows the help pages,\n"
    "\"exit\" ends the program.\n"
    "\n"
    "Scripts: each SCRIPT is a text file of prompt lines (LF, CR LF or CR ends; at most\n"
    "255 characters a line, at most 1 GiB a file), typed at the prompt as keys, one file\n"
    "after another; \"-\" (once) reads standard input as a script. A byte-order mark at\n"
    "the start is skipped. The first key ends the start-up pause. In the window the\n"
    "keyboard takes over after the last line; with --headless the program ends after it\n"
    "with status 0, as if \"exit\" had been typed. Scripts are read whole before anything\n"
    "runs; a file that cannot be read or holds a byte no key types ends the program with\n"
    "status 2 before it starts.\n"
    "\n"
    "Options:\n"
    "  --headless          no window: draw the scripts, or a redirected standard input\n"
    "                      (a file or a pipe, whose lines end at CR)\n"
    "  --snapshot FILE.png when the program ends, write the screen to FILE.png\n"
    "                      (exit status 3 instead of 0 when it cannot be written)\n"
    "  --svg FILE.svg      when the program ends, write the screen to FILE.svg, an\n"
    "                      SVG picture with the snapshot's pixels as rectangles\n"
    "  --svg-pen FILE.svg  when the program ends, write the pen's path to FILE.svg:\n"
    "                      every line drawn as a stroke, a layer for each colour, no\n"
    "                      fills (for plotters and laser cutters)\n"
    "  --gif FILE.gif      when the program ends, write the drawing's build-up to\n"
    "                      FILE.gif, an animation with a frame for each line (exit\n"
    "                      status 3 instead of 0 when it cannot be written)\n"
    "  --gif-step command  a frame of the GIF for each command instead (--gif-step line,\n"
    "                      the default: for each line); long drawings take several a frame\n"
    "  --trace FILE        when the program ends, write FILE: one JSON line for each\n"
    "                      command run (its line, columns, text, the pen before and after,\n"
    "                      colour, scale, turn and the pixels it changed) and each text the\n"
    "                      console painted (exit status 3 instead of 0 when it cannot be\n"
    "                      written)\n"
    "  --record FILE       write every line the prompt returns to FILE (replaced), one\n"
    "                      per line with LF ends, as soon as it is read; opening FILE\n"
    "                      as a script redraws the picture (exit status 3 instead of 0\n"
    "                      when a line cannot be written)\n"
    "  --watch FILE        draw FILE, and draw it again from a fresh start each time\n"
    "                      it is saved, until the window is closed (headless: until\n"
    "                      SIGINT or SIGTERM; --snapshot is rewritten after each save)\n"
    "  --link SCRIPT       print the web page's address that carries SCRIPT (a script\n"
    "                      file, a PNG that holds its script, or - for standard input)\n"
    "                      and run nothing\n"
    "  --link-base URL     the address where the page is published, for --link\n"
    "                      (default http://127.0.0.1:8000/)\n"
    "  --help              show this text\n"
    "  --version           show the version\n"
    "\n"
    "A snapshot holds the lines that the run returned: named as a SCRIPT (or with\n"
    "--watch), the PNG draws its picture again.\n"
    "The snapshot, the SVGs, the GIF, the trace and the record are checked before\n"
    "anything starts: each is given once, no two may name the same file, the pictures\n"
    "and the trace must not name a script, standard output must not go into one, and\n"
    "a record that another run is writing is refused (status 2). \"-\" names none of\n"
    "them (./- is a file named -).\n"
    "A rejected line is also named on standard error as FILE:LINE:COLUMN: MESSAGE\n"
    "(<keyboard> or <stdin> and the line's number in the session for a typed line).\n";

// The memory ran out once the program had started: said once, and the status for it.
int runOutOfMemory() {
  std::fputs("plotwhisk: out of memory: the run ended there\n", stderr);
  return kRunFailed;
}

// Says why the program does not start, and gives the status for it.
int notStarted(const std::string& why) {
  std::fprintf(stderr, "plotwhisk: %s\n", why.c_str());
  return kNotStarted;
}

// Step 1, the command line: the status when it alone answers (help, version, a bad option).
std::optional<int> answerCommandLine(const pw::Options& options) {
  if (!options.error.empty()) return notStarted(options.error + "; " + pw::kUsage);
  if (options.help) {
    std::printf("%s\n%s", pw::kUsage, kHelp);
    return 0;
  }
  if (options.version) {
    std::printf("plotwhisk %s\n", PLOTWHISK_VERSION);
    return 0;
  }
  return std::nullopt;
}

// Browsers drop an address longer than about 2 MB without a word.
constexpr std::size_t kLongestLink = 2'000'000;

// --link: the page's address of a script, on standard output; nothing runs. 0 when it was
// written, 2 when the script cannot be read or typed, 3 when standard output fails.
int printLink(const pw::Options& options) {
  std::string why;
  std::optional<pw::ScriptWithBytes> loaded = pw::loadScriptFileBytes(*options.linkScript, why);
  if (!loaded) return notStarted(why);
  const std::string link =
      pw::pageLinkOf(options.linkBase.value_or(pw::kDefaultLinkBase), loaded->bytes);
  if (link.size() > kLongestLink)
    std::fprintf(stderr,
                 "plotwhisk: note: the link is %zu characters long; browsers drop addresses "
                 "over about 2 MB\n",
                 link.size());
  std::fwrite(link.data(), 1, link.size(), stdout);
  std::fputc('\n', stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "plotwhisk: cannot write the link to standard output: %s\n",
               std::strerror(errno));
  return kRunFailed;
}

// One run of the program, from the scripts it reads to its exit status.
class Run {
 public:
  explicit Run(const pw::Options& options) : options_(options) {}

  // Step 2: every script is read whole and checked before anything opens, the record
  // included, so that a refused file leaves nothing behind and a record may replace a
  // script it continues. False after saying why it cannot start.
  bool loadScripts();
  // Headless, the stop signals end the run on its ordinary path from here on (they must
  // outlive it).
  void holdStopSignals(pw::StopSignals& stopSignals) { stopSignals_ = &stopSignals; }
  // Step 3: every file the run writes is checked and the record is opened, before
  // anything starts. False after saying why it cannot start; then nothing has been drawn
  // or written.
  bool openOutputs() { return checkOutputs() && openGif() && openTrace() && openRecord(); }
  // Step 4: the window (from its module) or, with --headless, none. False after saying why.
  bool chooseBackend();
  // Step 5: the run, what is said after it on standard error, and its exit status.
  int runAndReport();

 private:
  // The record, the snapshot and the GIF can be written where they are named, and share no
  // file with each other, with a script (but a record may continue one) or with a
  // redirected standard stream.
  bool checkOutputs();
  // The --gif file, checked with the others: its frames are paced from the start when the
  // scripts are all the run reads.
  bool openGif();
  // The --trace file's temporary file, beside it.
  bool openTrace();
  // Opened and locked for the whole run; its old lines stay until the first new one.
  bool openRecord();

  const pw::Options& options_;
  pw::StopSignals* stopSignals_ = nullptr;
  pw::ScriptSession session_;
  std::size_t scriptLines_ = 0;
  pw::GifFile gif_;
  pw::TraceFile trace_;
  pw::PenPath penPath_;  // heard when --svg-pen is given; written with the snapshot
  pw::SessionRecord record_;
  std::unique_ptr<pw::Backend> backend_;
};

bool Run::loadScripts() {
  for (const std::string& argument : options_.scripts) {
    std::string why;
    std::optional<pw::Script> script = pw::loadScriptFile(argument, why);
    if (!script) {
      notStarted(why);
      return false;
    }
    scriptLines_ += script->lineCount();
    session_.addScript(pw::scriptDisplayName(argument), std::move(*script));
  }
  gif_.countLinesOf(session_);
  if (options_.snapshotPath) session_.keepReturnedLines();  // the PNG holds its script
  return true;
}

bool Run::checkOutputs() {
  // A record may continue a script by replacing it, but not a picture that holds one: it
  // would put text where the picture was.
  struct stat record {};
  if (options_.recordPath && stat(options_.recordPath->c_str(), &record) == 0) {
    for (const std::string& argument : options_.scripts) {
      struct stat script {};
      if (argument == "-" || stat(argument.c_str(), &script) != 0 ||
          script.st_dev != record.st_dev || script.st_ino != record.st_ino ||
          !pw::fileStartsAsPng(argument))
        continue;
      notStarted("--record " + pw::printableName(*options_.recordPath) + " names the picture " +
                 pw::printableName(argument) +
                 ", which it would replace with text; record to another file");
      return false;
    }
  }
  pw::OutputFiles outputs;
  for (const std::string& argument : options_.scripts) outputs.addScript(argument);
  std::optional<std::string> refused = outputs.addStandardStreams(
      options_.scripts.empty() ? pw::StdinUse::kDuringRun : pw::StdinUse::kNotDuringRun);
  if (!refused && options_.recordPath)
    refused = outputs.claim("--record", *options_.recordPath, pw::OutputWrite::kWrittenAsItGoes,
                            pw::ScriptOverlap::kAllowed);
  if (!refused && options_.snapshotPath)
    refused = outputs.claim("--snapshot", *options_.snapshotPath, pw::OutputWrite::kReplacedAtEnd,
                            pw::ScriptOverlap::kRefused);
  if (!refused && options_.svgPath)
    refused = outputs.claim("--svg", *options_.svgPath, pw::OutputWrite::kReplacedAtEnd,
                            pw::ScriptOverlap::kRefused);
  if (!refused && options_.svgPenPath)
    refused = outputs.claim("--svg-pen", *options_.svgPenPath, pw::OutputWrite::kReplacedAtEnd,
                            pw::ScriptOverlap::kRefused);
  if (!refused && options_.gifPath)
    refused = outputs.claim("--gif", *options_.gifPath, pw::OutputWrite::kReplacedAtEnd,
                            pw::ScriptOverlap::kRefused);
  if (!refused && options_.tracePath)
    refused = outputs.claim("--trace", *options_.tracePath, pw::OutputWrite::kReplacedAtEnd,
                            pw::ScriptOverlap::kRefused);
  if (refused) notStarted(*refused);
  return !refused;
}

bool Run::openGif() {
  if (!options_.gifPath) return true;
  const bool linesKnown = options_.headless && session_.hasScripts();
  std::string why;
  if (gif_.open(*options_.gifPath, linesKnown ? std::optional(scriptLines_) : std::nullopt, why,
                options_.gifFramePerCommand ? pw::GifStep::kCommand : pw::GifStep::kLine))
    return true;
  notStarted(pw::printableName(*options_.gifPath) + ": " + why);
  return false;
}

bool Run::openTrace() {
  if (!options_.tracePath) return true;
  std::string why;
  if (trace_.open(*options_.tracePath, why)) return true;
  notStarted(pw::printableName(*options_.tracePath) + ": " + why);
  return false;
}

bool Run::chooseBackend() {
  pw::BackendOptions backendOptions;
  backendOptions.snapshotPath = options_.snapshotPath;
  backendOptions.svgPath = options_.svgPath;
  backendOptions.penSvgPath = options_.svgPenPath;
  backendOptions.penPath = &penPath_;
  backendOptions.session = &session_;
  if (options_.gifPath) backendOptions.buildUp = &gif_;
  backendOptions.stopSignals = stopSignals_;
  std::string why;
  backend_ = options_.headless ? pw::openHeadlessPlatform(backendOptions, why)
                               : pw::openWindowBackend(backendOptions, why);
  if (backend_) return true;
  notStarted(why);
  record_.removeIfUnused();
  return false;
}

bool Run::openRecord() {
  if (!options_.recordPath) return true;
  std::string why;
  if (!record_.open(*options_.recordPath, why)) {
    notStarted(pw::printableName(*options_.recordPath) + ": " + why);
    return false;
  }
  session_.setRecord(&record_);
  return true;
}

int Run::runAndReport() {
  std::unique_ptr<pw::Machine> machine;
  int status = 0;
  try {
    machine = std::make_unique<pw::Machine>(*backend_);
    if (options_.tracePath) machine->observe(trace_);
    if (options_.svgPenPath) machine->observe(penPath_);
    if (options_.gifFramePerCommand) machine->observe(gif_.commandFrames());
    status = machine->run();
  } catch (const std::bad_alloc&) {
    // The run cannot go on. What it wrote stays: the record has every line read so far,
    // and standard output is written out; its unfinished picture is not (no snapshot, no
    // GIF), as when a signal ends a headless run.
    backend_->finishRun();
    return runOutOfMemory();
  }
  backend_->finishRun();
  // A run that a stop signal cut short keeps no trace, as it keeps no picture.
  const bool cutShort = stopSignals_ != nullptr && stopSignals_->signal() != 0;
  if (options_.tracePath && !cutShort) trace_.finish();
  // The run's standard output has been written out when the display was restored; these
  // lines follow it.
  // A rejected line: where it came from and the column at which it was found wrong.
  if (const std::optional<pw::RejectedLine> rejected =
          pw::rejectedLine(*machine, session_, !backend_->stdinIsConsole()))
    std::fprintf(stderr, "plotwhisk: %s\n", pw::diagnosticText(*rejected).c_str());
  if (machine->currentError() == pw::kInputPastEndOfFile && session_.unfinishedLineHeldLineFeeds())
    std::fprintf(stderr,
                 "plotwhisk: hint: redirected lines end at CR, so LF line ends were read as "
                 "part of one unfinished line; name a file with LF ends as an argument "
                 "instead (plotwhisk FILE)\n");
  // A snapshot, record or stream that failed (already said on stderr) never looks like
  // success: a run that would end with 0 ends with 3; any other status is kept.
  if ((backend_->snapshotFailed() || backend_->streamFailed() || record_.failed() ||
       gif_.failed() || trace_.failed()) &&
      status == 0)
    status = kRunFailed;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any file is opened, so that none takes the number of a closed standard stream.
  std::string why;
  if (!pw::openClosedStandardDescriptors(why)) return notStarted(why);
  const pw::Options options = pw::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const std::optional<int> answered = answerCommandLine(options)) return *answered;
  if (options.linkScript) {
    try {
      return printLink(options);
    } catch (const std::bad_alloc&) {
      return notStarted("out of memory");
    }
  }
  if (options.watch) {
    try {
      return pw::runWatch(options);
    } catch (const std::bad_alloc&) {
      return runOutOfMemory();
    }
  }
  // Headless, a stop signal ends the run on its ordinary path, and the program ends by it
  // once the run's files are finished or removed (the GIF's temporary file with the run).
  // Not before the scripts are read: until a file of the run is opened, a signal ends the
  // program at once, also while a script keeps it waiting (a pipe with no writer).
  std::optional<pw::StopSignals> stopSignals;
  int status = 0;
  {
    Run run(options);
    try {
      if (!run.loadScripts()) return kNotStarted;
      if (options.headless) run.holdStopSignals(stopSignals.emplace());
      if (!run.openOutputs() || !run.chooseBackend()) return kNotStarted;
    } catch (const std::bad_alloc&) {
      return notStarted("out of memory");  // (a script's reading says so itself, with its name)
    }
    status = run.runAndReport();
  }
  if (stopSignals) stopSignals->endProcessBySignal();
  return status;
}
