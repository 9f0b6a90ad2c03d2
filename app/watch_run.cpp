#include "watch_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "backends/backends.h"
#include "backends/window_module/window_module.h"
#include "exit_status.h"
#include "ground/errors.h"
#include "program/machine.h"
#include "rejected_line.h"
#include "session/output_files.h"
#include "session/output_lock.h"
#include "session/png/script_file.h"
#include "session/printable_name.h"
#include "session/script_session.h"
#include "session/watch/file_watch.h"
#include "session/watch/watched_script.h"

namespace pw {

namespace {

// Why a file found at the start cannot be watched: none for a regular file.
const char* notAScript(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return nullptr;
  return S_ISDIR(st.st_mode) ? kDirectoryReason : kNotRegularReason;
}

std::string placeText(std::size_t line, std::size_t column, const std::string& message,
                      bool typed = false) {
  return std::string(typed ? "typed line " : "line ") + std::to_string(line) + ", column " +
         std::to_string(column) + ": " + message;
}

// One watch: the file, the backend that shows its runs, and what has been said of the run
// in progress.
class WatchRun {
 public:
  explicit WatchRun(const Options& options)
      : name_(scriptDisplayName(options.scripts[0])), watch_(options.scripts[0]) {
    backendOptions_.snapshotPath = options.snapshotPath;
    backendOptions_.svgPath = options.svgPath;
    backendOptions_.session = &session_;
    backendOptions_.watch = &watch_;
    headless_ = options.headless;
  }

  int run() {
    // A file that disappears later is waited for; one that is not there to begin with is
    // most likely a name mistyped, and a directory, a pipe or a device would never run.
    struct stat st {};
    if (stat(watch_.path().c_str(), &st) != 0 && errno == ENOENT) {
      std::fprintf(stderr, "plotwhisk: %s: %s\n", name_.c_str(), std::strerror(ENOENT));
      return kNotStarted;
    }
    if (const char* kind = notAScript(st)) {
      std::fprintf(stderr, "plotwhisk: %s: %s\n", name_.c_str(), kind);
      return kNotStarted;
    }
    // The outputs are checked as any run's are: standard output does not go into the
    // watched file (each write would be a save), nor do the pictures, which are no stream
    // either, nor each other.
    OutputFiles outputs;
    outputs.addScript(watch_.path());
    if (const std::optional<std::string> refused =
            outputs.addStandardStreams(StdinUse::kNotDuringRun)) {
      std::fprintf(stderr, "plotwhisk: %s\n", refused->c_str());
      return kNotStarted;
    }
    const std::pair<const char*, const std::optional<std::string>*> pictures[] = {
        {"--snapshot", &backendOptions_.snapshotPath}, {"--svg", &backendOptions_.svgPath}};
    for (const auto& [option, path] : pictures) {
      if (!*path) continue;
      if (const std::optional<std::string> refused =
              outputs.claim(option, **path, OutputWrite::kReplacedAtEnd, ScriptOverlap::kRefused)) {
        std::fprintf(stderr, "plotwhisk: %s\n", refused->c_str());
        return kNotStarted;
      }
    }
    // Rewritten after every save: kept to this program, as a record is to its run.
    if (const std::optional<std::string>& snapshot = backendOptions_.snapshotPath) {
      std::string why;
      if (!snapshotLock_.take(*snapshot, why)) {
        std::fprintf(stderr, "plotwhisk: %s: %s\n", printableName(*snapshot).c_str(), why.c_str());
        return kNotStarted;
      }
      backendOptions_.snapshotLock = &snapshotLock_;
    }
    std::string why;
    backend_ = headless_ ? openHeadlessPlatform(backendOptions_, why)
                         : openWindowBackend(backendOptions_, why);
    if (!backend_) {
      std::fprintf(stderr, "plotwhisk: %s\n", why.c_str());
      return kNotStarted;
    }
    backend_->setIdleHook([this] { lookAtRun(RunStage::kRunning); });
    int status = 0;
    do status = runOnce();
    while (backend_->nextRun());
    if ((backend_->snapshotFailed() || backend_->streamFailed()) && status == 0) return kRunFailed;
    return status;
  }

 private:
  // Reads the file and, when it can be typed, runs it. Returns the run's exit status, or 2
  // when the file could not be run.
  int runOnce() {
    watch_.markSeen();
    WatchedScript loaded = loadWatchedScript(watch_.path());
    if (loaded.kind != WatchedScript::Kind::kMissing) missingSaid_ = false;
    if (loaded.kind != WatchedScript::Kind::kUnreadable) unreadableSaid_.clear();
    switch (loaded.kind) {
      case WatchedScript::Kind::kMissing:
        if (!missingSaid_)
          std::fprintf(stderr, "plotwhisk: %s: no such file; waiting for it to be saved\n",
                       name_.c_str());
        missingSaid_ = true;
        show("waiting for the file");
        return kNotStarted;
      case WatchedScript::Kind::kUnreadable:
        // Said once while it stays so: a device changes with every write to it.
        if (loaded.reason != unreadableSaid_)
          std::fprintf(stderr, "plotwhisk: %s: %s; waiting for it to be saved again\n",
                       name_.c_str(), loaded.reason.c_str());
        unreadableSaid_ = loaded.reason;
        show(loaded.reason);
        return kNotStarted;
      case WatchedScript::Kind::kRefused: {
        const ScriptProblem& problem = loaded.problem;
        std::fprintf(stderr, "plotwhisk: %s:%zu:%zu: %s\n", name_.c_str(), problem.line,
                     problem.column, problem.reason.c_str());
        show(placeText(problem.line, problem.column, problem.reason));
        return kNotStarted;
      }
      case WatchedScript::Kind::kScript:
        break;
    }
    session_ = ScriptSession();
    session_.addScript(name_, std::move(loaded.script));
    if (backendOptions_.snapshotPath) session_.keepReturnedLines();  // the PNG holds its script
    backend_->useSession(session_);
    rejectionSaid_ = false;
    show("drawing");
    machine_ = std::make_unique<Machine>(*backend_);
    const int status = machine_->run();
    backend_->finishRun();
    lookAtRun(RunStage::kEnded);
    machine_.reset();
    return status;
  }

  enum class RunStage { kRunning, kEnded };
  // How the run stands, in the title; a rejected line is also said on standard error, once,
  // as soon as it is known (before the report's key wait).
  void lookAtRun(RunStage stage) {
    if (!machine_) return;
    const std::optional<RejectedLine> rejected =
        rejectedLine(*machine_, session_, !backend_->stdinIsConsole());
    if (rejected) {
      if (!rejectionSaid_)
        std::fprintf(stderr, "plotwhisk: %s\n", diagnosticText(*rejected).c_str());
      rejectionSaid_ = true;
      show(placeText(rejected->line, rejected->column, rejected->message, rejected->typed));
    } else if (machine_->currentError() == kBreakError) {
      show("broken off");
    } else if (stage == RunStage::kEnded) {
      show("drawn, ended");  // by exit: the window waits for the next save
    } else {
      show(backend_->typingScript() ? "drawing" : "drawn");
    }
  }

  void show(const std::string& state) {
    const std::string text = name_ + ": " + state;
    if (text == shown_) return;
    shown_ = text;
    backend_->setRunState(text);
  }

  std::string name_;
  FileWatch watch_;
  ScriptSession session_;
  BackendOptions backendOptions_;
  bool headless_ = false;
  OutputLock snapshotLock_;  // (outlives the backend, which takes it over at each snapshot)
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Machine> machine_;
  bool missingSaid_ = false;
  std::string unreadableSaid_;  // the reason the file could not be read, once said
  bool rejectionSaid_ = false;
  std::string shown_;
};

}  // namespace

int runWatch(const Options& options) { return WatchRun(options).run(); }

}  // namespace pw
