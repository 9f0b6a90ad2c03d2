// The headless backend: no window and no keyboard, for batch drawing from scripts or a
// redirected standard input. Time is the real clock plus whatever the waits skipped: a wait with a
// deadline jumps the clock to it at once, so a timed pause costs no real time and the
// core's tick counting still sees the whole wait.

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>

#include "backends/backends.h"
#include "backends/headless/headless_watch.h"
#include "backends/headless/stop_signals.h"
#include "backends/host_backend.h"
#include "backends/std_streams.h"

namespace pw {

namespace {

class HeadlessPlatform final : public HostBackend {
 public:
  explicit HeadlessPlatform(const BackendOptions& options)
      : HostBackend(options),
        stops_(options.stopSignals),
        start_(std::chrono::steady_clock::now()) {
    if (options.watch != nullptr) watch_ = std::make_unique<HeadlessWatch>(*options.watch);
  }

  void bell() override {}

  // No keyboard: only a script's keys reach the keyboard service, and only at the prompt.
  bool hasKeyboard() const override { return false; }

  Micros now() const override {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() + jumpedTime();
  }

  WaitResult waitForEvent(Micros deadline, KeySink& sink) override {
    if (watch_ && watch_->runCutShort()) return WaitResult::kQuit;
    if (stops_ != nullptr && stops_->stopped()) return WaitResult::kQuit;
    return waitWithoutKeyboard(deadline, sink);
  }

  StdinRead readStdinByte(KeySink&) override {
    if (next_ == end_) {
      if (ended_) return {StdinRead::Kind::kEnd, 0};
      // Whoever feeds the input through a pipe may wait for the prompt before the next line.
      flushStdout();
      if (stops_ != nullptr && !stops_->awaitReadable(STDIN_FILENO))
        return {StdinRead::Kind::kQuit, 0};
      ssize_t n;
      do n = read(STDIN_FILENO, buffer_, sizeof buffer_);
      while (n < 0 && errno == EINTR);
      if (n <= 0) {
        ended_ = true;  // a read error ends the input like its end, and is said
        if (n < 0) stdinFailed(errno);
        return {StdinRead::Kind::kEnd, 0};
      }
      next_ = 0;
      end_ = static_cast<std::size_t>(n);
    }
    const uint8_t byte = buffer_[next_++];
    stdinByteRead(byte);
    return {StdinRead::Kind::kByte, byte};
  }

  bool showsFrameDuringStdinRead() const override { return false; }  // no display at all
  std::span<const uint8_t> stdinAtHand() const override { return {buffer_ + next_, end_ - next_}; }
  void takeStdin(std::size_t count) override { next_ += count; }

  bool nextRun() override {
    if (!watch_ || !watch_->waitForNextRun()) return false;
    startFresh();
    return true;
  }

 private:
  bool showScreen(const PixelPlane&, const ScreenPalette&) override { return true; }

  void restoreScreen() override {
    flushStdout();  // the run's output is complete before the snapshot is written
    if (!(watch_ && watch_->cutShort()) && !stopped()) writeRunEnd();
  }

  // A stop signal came: the run ends without writing its unfinished picture.
  bool stopped() const { return stops_ != nullptr && stops_->signal() != 0; }

  StopSignals* stops_;
  std::unique_ptr<HeadlessWatch> watch_;
  std::chrono::steady_clock::time_point start_;
  uint8_t buffer_[4096];
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Backend> openHeadlessPlatform(const BackendOptions& options, std::string& why) {
  const bool scripts =
      options.watch != nullptr || (options.session != nullptr && options.session->hasScripts());
  if (!scripts && streamIsConsole(STDIN_FILENO)) {
    why =
        "--headless needs standard input redirected from a file or a pipe, or a script "
        "named on the command line";
    return nullptr;
  }
  ignoreWriteSignals();
  return std::make_unique<HeadlessPlatform>(options);
}

}  // namespace pw
