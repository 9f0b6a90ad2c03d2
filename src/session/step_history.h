#pragma once
// StepHistory: a run kept step by step, so that the screen after any step can be shown
// again, and asked which step set a pixel as of any step. It hears the run as an observer
// (platform/run_observer.h) and keeps, for each step (commands and console text together,
// numbered from 1):
//  - a compact record: a command's line, columns, pen after it, colour, scale and turn; the
//    console's kind of text and line;
//  - the pixels it changed, as runs of one colour along a row (4 bytes a run), while they fit
//    in the budget of runs; the steps after that keep no pixels;
//  - every so many steps, the screen after the step (a saved screen): one more is saved once
//    either a number of steps or a number of changed pixels has passed since the last, and
//    when there are more saved screens than the cap, every other one goes and the spacing
//    doubles, so the saved screens never take more than the cap's room.
// The screen after step k is then the nearest saved screen at or before k with the runs of
// the steps after it replayed: at most a spacing's worth of work, backwards as forwards.
//
// Attach it with Machine::observe before the run; the pen before the first command is the
// start-up pen (320,210) at the pixel's middle.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "graphics/pixel_plane.h"
#include "platform/run_observer.h"

namespace pw {

class StepHistory final : public RunObserver {
 public:
  // A step as kept. For console text `console` is set and only `line` (and `page` for a
  // help page) mean anything.
  struct Step {
    uint32_t line = 0;
    uint16_t column = 0;  // a command's first and last character, as told
    uint16_t endColumn = 0;
    PenPosition penAfter;
    uint8_t color = 0;
    uint8_t scale = 0;
    std::optional<uint16_t> turn;
    std::optional<ConsoleText> console;
    uint8_t page = 0;
    ErrorNumber error = 0;
  };

  struct Limits {
    std::size_t savedScreens = 32;              // the cap on saved screens
    std::size_t runs = std::size_t{12} << 20;   // the budget of runs (4 bytes each)
    uint32_t stepsBetween = 256;                // the first spacing: steps...
    std::size_t pixelsBetween = 4 * 640 * 350;  // ... or changed pixels
  };

  StepHistory() : StepHistory(Limits{}) {}
  explicit StepHistory(const Limits& limits);
  ~StepHistory();
  StepHistory(const StepHistory&) = delete;
  StepHistory& operator=(const StepHistory&) = delete;

  // --- RunObserver ---
  void commandRun(const CommandRecord& record, const PixelPlane& screen) override;
  void consolePainted(const ConsoleRecord& record, const PixelPlane& screen) override;
  bool wantsPixels() const override { return true; }
  void pixelsChanged(uint32_t step, const PixelChanges& changes) override;

  // --- What was kept ---
  uint32_t stepCount() const { return static_cast<uint32_t>(steps_.size()); }
  // REQUIRES: 1 <= step <= stepCount().
  Step step(uint32_t step) const;
  // The pen before step `step`: the pen after the command before it.
  PenPosition penBefore(uint32_t step) const;
  // The steps that are commands, in order.
  std::span<const uint32_t> commandSteps() const { return commands_; }

  // Whether the pixels of every step up to `step` were kept: then the queries below can
  // answer for it.
  bool keptThrough(uint32_t step) const { return step <= keptThrough_; }
  // The screen after `step` (0: before the first step, blank) into `screen`.
  // REQUIRES: keptThrough(step).
  void screenAfter(uint32_t step, PixelPlane& screen) const;
  // The step whose change of pixel (x, y) came last among steps 1 to `asOf`; 0 for none.
  // REQUIRES: keptThrough(asOf), 0 <= x < 640, 0 <= y < 350.
  uint32_t setterAt(uint32_t asOf, int x, int y) const;
  // Sets `mask[y * 640 + x]` to 1 for each pixel that `step` changed and that no step after
  // it up to `asOf` changed, and clears the rest; returns how many.
  // REQUIRES: keptThrough(asOf), step <= asOf, mask holds 640 * 350 bytes.
  std::size_t remainingPixels(uint32_t step, uint32_t asOf, std::span<uint8_t> mask) const;

  // The room taken by the saved screens, the runs and the records, in bytes.
  std::size_t bytesKept() const;
  std::size_t savedScreenCount() const { return saved_.size(); }

 private:
  // A growing array kept in blocks of 2^18 items, so that growing it never copies it nor
  // holds twice its room.
  template <class T>
  class Blocks {
   public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const { return blocks_[i >> kShift][i & kMask]; }
    const T& back() const { return (*this)[size_ - 1]; }
    void push_back(const T& value) {
      if ((size_ >> kShift) == blocks_.size()) blocks_.push_back(std::make_unique<T[]>(kMask + 1));
      blocks_[size_ >> kShift][size_ & kMask] = value;
      ++size_;
    }
    void shrinkTo(std::size_t size) { size_ = size; }
    std::size_t bytes() const { return blocks_.size() * (kMask + 1) * sizeof(T); }

   private:
    static constexpr std::size_t kShift = 18, kMask = (std::size_t{1} << kShift) - 1;
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
  };

  // A step as stored: 20 bytes. Only the run's last command can carry an error.
  struct Packed {
    uint32_t line = 0;
    uint16_t column = 0;
    uint16_t endColumn = 0;
    PenPosition penAfter;
    uint16_t turn = kNoTurn;
    uint8_t color = 0;
    uint8_t scale = 0;
    uint8_t console = kCommand;  // a ConsoleText, or kCommand
    uint8_t page = 0;
  };
  static constexpr uint16_t kNoTurn = 0xFFFF;
  static constexpr uint8_t kCommand = 0xFF;
  Step unpack(const Packed& packed) const;
  void keep(const Step& step);

  struct SavedScreen {
    uint32_t step = 0;  // the screen after this step
    std::unique_ptr<uint8_t[]> pixels;
  };
  void stepEnds(const PixelPlane& screen);
  void saveScreen(const PixelPlane& screen);
  // The runs of `step` (1 to keptThrough_): [first, last) into runs_.
  std::size_t runsBegin(uint32_t step) const { return step == 1 ? 0 : runEnds_[step - 2]; }
  std::size_t runsEnd(uint32_t step) const { return runEnds_[step - 1]; }
  void addRun(uint32_t offset, uint32_t length, uint8_t colour);

  Limits limits_;
  Blocks<Packed> steps_;
  ErrorNumber error_ = 0;  // the error of step errorStep_
  uint32_t errorStep_ = 0;
  std::vector<uint32_t> commands_;
  Blocks<uint32_t> runs_;        // offset | (length - 1) << 18 | colour << 28
  Blocks<uint32_t> runEnds_;     // for each kept step, the end of its runs
  uint32_t keptThrough_ = 0;     // the last step whose runs are kept
  bool keeping_ = true;          // runs are still kept
  std::size_t pendingRuns_ = 0;  // runs told for the step to come
  std::vector<SavedScreen> saved_;
  std::vector<std::unique_ptr<uint8_t[]>> spare_;  // the pixels of screens dropped, for reuse
  uint32_t stepsBetween_;
  std::size_t pixelsBetween_;
  uint32_t stepsSinceSaved_ = 0;
  std::size_t pixelsSinceSaved_ = 0;
  std::size_t pendingPixels_ = 0;
};

}  // namespace pw
