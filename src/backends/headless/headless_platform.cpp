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
#include "keys/key_input.h"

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

  bool enterGraphicsMode(const PixelPlane& plane, const ScreenPalette& palette) override {
    plane_ = &plane;
    palette_ = &palette;
    return true;
  }

  void restoreDisplayMode() override {
    flushStdout();  // the run's output is complete before the snapshot is written
    if (plane_ != nullptr && !(watch_ && watch_->cutShort()) && !stopped())
      runEndsOn(*plane_, *palette_);
    plane_ = nullptr;
    palette_ = nullptr;
  }

  bool displayActive() const override { return plane_ != nullptr; }

  void bell() override {}

  // No keyboard: only a script's keys reach the keyboard service, and only at the prompt.
  bool hasKeyboard() const override { return false; }
  bool keyWaiting() const override { return keys_.keyboard().keyWaiting(); }
  std::optional<BufferedKey> takeKey() override { return keys_.keyboard().takeKey(); }
  void flushKeys() override { keys_.keyboard().flush(); }
  ShiftState shiftState() const override { return keys_.keyboard().shiftState(); }

  Micros now() const override {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() + skipped_;
  }

  WaitResult waitForEvent(Micros deadline, KeySink& sink) override {
    if (watch_ && watch_->runCutShort()) return WaitResult::kQuit;
    if (stops_ != nullptr && stops_->stopped()) return WaitResult::kQuit;
    if (keys_.deliverToWait(sink) != KeyInput::Delivered::kNothing) return WaitResult::kEvent;
    if (deadline == kForever) return WaitResult::kQuit;  // no key can ever end it
    const Micros t = now();
    if (deadline > t) skipped_ += deadline - t;
    return WaitResult::kDeadline;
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

  void lineInputStarts() override {
    if (plane_ != nullptr) lineInputStartsOn(*plane_, *palette_);
    keys_.lineInputStarts();
  }

  bool nextRun() override {
    if (!watch_ || !watch_->waitForNextRun()) return false;
    keys_.reset();
    return true;
  }

 private:
  // A stop signal came: the run ends without writing its unfinished picture.
  bool stopped() const { return stops_ != nullptr && stops_->signal() != 0; }

  StopSignals* stops_;
  std::unique_ptr<HeadlessWatch> watch_;
  // No key is ever pressed: the rule of every backend types the script's keys all the same.
  KeyInput keys_{[] {}, session() != nullptr ? &session()->typist() : nullptr};
  std::chrono::steady_clock::time_point start_;
  Micros skipped_ = 0;
  const PixelPlane* plane_ = nullptr;
  const ScreenPalette* palette_ = nullptr;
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
