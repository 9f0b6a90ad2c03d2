/*
 * Runs a script once to fill a step history, then answers queries about single steps from it. On
 * that first run EditorColumns stands between the run and the history, so the columns stored are
 * already the editor's and textOf can cut the script line with them directly. Each pixel query
 * first asks the history whether it reaches the step; if not, runTo repeats the script with a
 * CatchStep, whose screen and map then stand in for the history's.
 */
#include "backends/web/step_run.h"

#include <cstring>
#include <optional>
#include <utility>

#include "backends/web/editor_text.h"
#include "backends/web/keyboardless_run.h"
#include "program/run_end.h"

namespace pw {

namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(kPlaneWidth) * kPlaneHeight;

// Hands every step on to `next` with its columns counted as the editor counts them: the
// prompt's line has a Tab's blanks where the script line has the Tab.
class EditorColumns final : public RunObserver {
 public:
  EditorColumns(const Script& script, RunObserver& next) : script_(script), next_(next) {}

  void commandRun(const CommandRecord& record, const PixelPlane& screen) override {
    CommandRecord mapped = record;
    // Record lines count from 1 and script lines from 0. A record whose line lies outside the
    // script goes on with its columns unchanged.
    if (record.line >= 1 && record.line <= script_.lineCount()) {
      const std::string_view line = script_.line(record.line - 1);
      mapped.column = static_cast<uint16_t>(scriptColumnOf(line, record.column));
      mapped.endColumn = static_cast<uint16_t>(scriptColumnOf(line, record.endColumn));
    }
    next_.commandRun(mapped, screen);
  }
  void consolePainted(const ConsoleRecord& record, const PixelPlane& screen) override {
    next_.consolePainted(record, screen);
  }
  bool wantsPixels() const override { return next_.wantsPixels(); }
  void pixelsChanged(uint32_t step, const PixelChanges& changes) override {
    next_.pixelsChanged(step, changes);
  }

 private:
  const Script& script_;
  RunObserver& next_;
};

// Keeps the screen after step `target` and the pixel map as that step left it; then the run
// may end (`done`).
class CatchStep final : public RunObserver {
 public:
  CatchStep(uint32_t target, PixelPlane& screen, PixelMap& map)
      : target_(target), screen_(screen), map_(map) {}
  bool done = false;

  void commandRun(const CommandRecord& record, const PixelPlane& screen) override {
    take(record.step, screen);
  }
  void consolePainted(const ConsoleRecord& record, const PixelPlane& screen) override {
    take(record.step, screen);
  }
  bool wantsPixels() const override { return true; }
  void pixelsChanged(uint32_t step, const PixelChanges& changes) override {
    // Steps reported past the target must stay out, or they would overwrite the setters as the
    // target left them.
    if (step <= target_) map_.pixelsChanged(step, changes);
  }

 private:
  void take(uint32_t step, const PixelPlane& screen) {
    if (step != target_) return;
    // One copy takes the whole plane, which relies on its rows lying back to back at one byte a
    // pixel.
    std::memcpy(screen_.row(0), screen.row(0), kPixels);
    done = true;
  }
  uint32_t target_;
  PixelPlane& screen_;
  PixelMap& map_;
};

}  // namespace

StepRun::StepRun(Script script, const StepHistory::Limits& limits)
    : script_(std::move(script)), history_(limits), mask_(kPixels, 0) {
  EditorColumns columns(script_, history_);
  if (const std::optional<RunEnd> end = runWithoutKeyboard(script_, RunListeners{}, {&columns})) {
    error_ = end->error;
    message_ = std::string(end->message);
  }
}

StepRun::~StepRun() = default;

std::string StepRun::textOf(uint32_t step) const {
  const StepHistory::Step& s = history_.step(step);
  if (s.console || s.line < 1 || s.line > script_.lineCount() || s.column < 1) return "";
  const std::string_view line = script_.line(s.line - 1);
  if (s.column > line.size()) return "";
  // endColumn is inclusive and is cut to the line's end: in "C14R50", columns 4 to 6 give
  // substr(3, 3), "R50".
  const std::size_t last = std::min<std::size_t>(s.endColumn, line.size());
  return editorTextOfLine(line.substr(s.column - 1, last >= s.column ? last - s.column + 1 : 0));
}

void StepRun::runTo(uint32_t step) {
  // Step 0 can be asked for too, so caught_ is what tells a kept answer from the initial
  // caughtStep_ of 0.
  if (caught_ && caughtStep_ == step) return;
  caughtScreen_ = std::make_unique<PixelPlane>();
  caughtMap_ = std::make_unique<PixelMap>();
  CatchStep catcher(step, *caughtScreen_, *caughtMap_);
  // The catcher reads only step numbers, so it needs no EditorColumns.
  runWithoutKeyboard(script_, RunListeners{}, {&catcher}, &catcher.done);
  caughtStep_ = step;
  caught_ = true;
  ++reruns_;
}

// The reference is good only until the next query, which may overwrite screen_ or replace the
// caught plane.
const PixelPlane& StepRun::screenAfter(uint32_t step) {
  if (history_.keptThrough(step)) {
    history_.screenAfter(step, screen_);
    return screen_;
  }
  runTo(step);
  return *caughtScreen_;
}

uint32_t StepRun::setterAt(uint32_t asOf, int x, int y) {
  if (history_.keptThrough(asOf)) return history_.setterAt(asOf, x, y);
  runTo(asOf);
  return caughtMap_->stepAt(x, y);
}

std::size_t StepRun::remainingPixels(uint32_t step, uint32_t asOf) {
  if (history_.keptThrough(asOf)) return history_.remainingPixels(step, asOf, mask_);
  runTo(asOf);
  std::size_t count = 0;
  const std::span<const uint32_t> steps = caughtMap_->steps();
  for (std::size_t i = 0; i < kPixels; ++i) {
    // 0 in the map means no step set the pixel, so step 0 matches nothing. With setters 3, 0, 3
    // and step 3, the mask is 1, 0, 1 and the count 2.
    mask_[i] = step != 0 && steps[i] == step ? 1 : 0;
    count += mask_[i];
  }
  return count;
}

}  // namespace pw
