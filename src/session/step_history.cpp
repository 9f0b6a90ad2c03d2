/*
 * Records a run as packed steps, runs of changed pixels and occasional whole screens, and answers
 * questions about earlier screens from them. pixelsChanged adds the runs of a step before
 * commandRun or consolePainted closes it: keep stores the record, then stepEnds marks where its
 * runs end and may save the screen. That order matters, because stepEnds numbers the step by the
 * count of records. The queries find a step's runs through runEnds_, so they can answer only for
 * steps whose pixels were kept.
 */
#include "session/step_history.h"

#include <algorithm>
#include <cstring>

namespace pw {

namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(kPlaneWidth) * kPlaneHeight;
constexpr uint32_t kOffsetBits = 18;  // 640 * 350 = 224,000 < 2^18
constexpr uint32_t kOffsetMask = (1u << kOffsetBits) - 1;

// A run stays on one row, so its length less one is at most 639 and fits the ten bits between
// offset and colour. Five pixels from offset 1280 in colour 2 are stored as 1280 | 4 << 18 | 2 <<
// 28.
uint32_t offsetOf(uint32_t run) { return run & kOffsetMask; }
uint32_t lengthOf(uint32_t run) { return ((run >> kOffsetBits) & 0x3FF) + 1; }
uint8_t colourOf(uint32_t run) { return static_cast<uint8_t>(run >> 28); }

// Copies the bytes because `p` may have any alignment. The words are only compared for equality,
// so byte order does not matter.
uint64_t loadWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

}  // namespace

// A spacing of 0 becomes 1, since the doubling in saveScreen could never widen 0.
StepHistory::StepHistory(const Limits& limits)
    : limits_(limits),
      stepsBetween_(std::max<uint32_t>(1, limits.stepsBetween)),
      pixelsBetween_(std::max<std::size_t>(1, limits.pixelsBetween)) {}

StepHistory::~StepHistory() = default;

// Adds to the step still open. pendingRuns_ counts that step's runs so that, when the budget ends
// halfway through it, they can be taken back and no step is left with part of its pixels.
void StepHistory::addRun(uint32_t offset, uint32_t length, uint8_t colour) {
  if (!keeping_) return;
  if (runs_.size() >= limits_.runs) {
    // Over the budget: this step and every one after it keep no pixels.
    runs_.shrinkTo(runs_.size() - pendingRuns_);
    pendingRuns_ = 0;
    keeping_ = false;
    return;
  }
  runs_.push_back(offset | (length - 1) << kOffsetBits | static_cast<uint32_t>(colour & 15) << 28);
  ++pendingRuns_;
}

void StepHistory::pixelsChanged(uint32_t, const PixelChanges& changes) {
  const uint8_t* before = changes.before.row(0);
  const uint8_t* after = changes.after.row(0);
  // A segment's pixels go along it, left to right: those side by side on a row in one
  // colour make one run.
  std::size_t i = 0;
  const std::span<const uint32_t> pixels = changes.pixels;
  while (i < pixels.size()) {
    // The modulo test below ends a run at the right edge: offsets 639 and 640 follow each other in
    // number but lie on two rows.
    const uint32_t start = pixels[i];
    const uint8_t colour = after[start];
    uint32_t length = 1;
    while (i + length < pixels.size() && pixels[i + length] == start + length &&
           (start + length) % kPlaneWidth != 0 && after[start + length] == colour)
      ++length;
    addRun(start, length, colour);
    i += length;
    pendingPixels_ += length;
  }
  // A span's pixels changed only where before and after differ (a fill's span may cross
  // long stretches it left alone: those go eight pixels a step).
  for (const PlaneSpan& span : changes.spans) {
    const uint32_t row = static_cast<uint32_t>(span.y) * kPlaneWidth;
    int x = span.left;
    while (x <= span.right) {
      // A word is read only while all eight pixels lie within the span: with right = 20, the last
      // x that allows it is 13.
      if (x + 8 <= span.right + 1 && loadWord(before + row + x) == loadWord(after + row + x)) {
        x += 8;
        continue;
      }
      if (before[row + x] == after[row + x]) {
        ++x;
        continue;
      }
      const uint8_t colour = after[row + x];
      const int first = x;
      while (x <= span.right && before[row + x] != after[row + x] && after[row + x] == colour) ++x;
      addRun(row + first, static_cast<uint32_t>(x - first), colour);
      pendingPixels_ += static_cast<std::size_t>(x - first);
    }
  }
}

void StepHistory::commandRun(const CommandRecord& record, const PixelPlane& screen) {
  Step step;
  step.line = record.line;
  step.column = record.column;
  step.endColumn = record.endColumn;
  step.penAfter = record.penAfter;
  step.color = record.color;
  step.scale = record.scale;
  step.turn = record.turn;
  step.error = record.error;
  keep(step);
  commands_.push_back(static_cast<uint32_t>(steps_.size()));
  stepEnds(screen);
}

void StepHistory::consolePainted(const ConsoleRecord& record, const PixelPlane& screen) {
  Step step;
  step.line = record.line;
  step.console = record.what;
  step.page = record.page;
  if (!steps_.empty()) {  // the console moves no pen and changes no drawing state
    const Step last = unpack(steps_.back());
    step.penAfter = last.penAfter;
    step.color = last.color;
    step.scale = last.scale;
    step.turn = last.turn;
  } else {
    step.penAfter = penBefore(1);
  }
  keep(step);
  stepEnds(screen);
}

void StepHistory::keep(const Step& step) {
  Packed packed;
  packed.line = step.line;
  packed.column = step.column;
  packed.endColumn = step.endColumn;
  packed.penAfter = step.penAfter;
  // 0xFFFF stands for no turn, so a real turn must not have that value, or unpack would drop it.
  packed.turn = step.turn.value_or(kNoTurn);
  packed.color = step.color;
  packed.scale = step.scale;
  packed.console = step.console ? static_cast<uint8_t>(*step.console) : kCommand;
  packed.page = step.page;
  steps_.push_back(packed);
  // Packed has no field for an error. One pair of members holds the latest, and step() puts it
  // back on that step alone.
  if (step.error != 0) {
    error_ = step.error;
    errorStep_ = stepCount();
  }
}

StepHistory::Step StepHistory::step(uint32_t step) const {
  Step s = unpack(steps_[step - 1]);
  if (step == errorStep_) s.error = error_;
  return s;
}

StepHistory::Step StepHistory::unpack(const Packed& packed) const {
  Step step;
  step.line = packed.line;
  step.column = packed.column;
  step.endColumn = packed.endColumn;
  step.penAfter = packed.penAfter;
  if (packed.turn != kNoTurn) step.turn = packed.turn;
  step.color = packed.color;
  step.scale = packed.scale;
  if (packed.console != kCommand) step.console = static_cast<ConsoleText>(packed.console);
  step.page = packed.page;
  return step;
}

// Step k lies at index k - 1, so the pen before it is in the record at k - 2. Step 1 has no record
// before it and gets the start-up pen.
PenPosition StepHistory::penBefore(uint32_t step) const {
  if (step <= 1) return {320, 210, 128, 128};
  return steps_[step - 2].penAfter;
}

// While runs are kept, every step adds an entry to runEnds_, even one that changed nothing, so
// that entry k - 1 stays the end of step k. Once keeping stops, keptThrough_ stays where it is.
void StepHistory::stepEnds(const PixelPlane& screen) {
  if (keeping_) {
    runEnds_.push_back(static_cast<uint32_t>(runs_.size()));
    keptThrough_ = stepCount();
  }
  pendingRuns_ = 0;
  ++stepsSinceSaved_;
  pixelsSinceSaved_ += pendingPixels_;
  pendingPixels_ = 0;
  if (stepsSinceSaved_ >= stepsBetween_ || pixelsSinceSaved_ >= pixelsBetween_) saveScreen(screen);
}

void StepHistory::saveScreen(const PixelPlane& screen) {
  stepsSinceSaved_ = 0;
  pixelsSinceSaved_ = 0;
  if (limits_.savedScreens == 0) return;
  if (saved_.size() >= limits_.savedScreens) {
    // Every other screen goes (the first, third, ...: those left lie twice as far apart),
    // and the next ones come twice as far apart too.
    std::vector<SavedScreen> kept;
    // With the default cap of 32 and a screen every 256 steps, the 33rd finds steps 256 to 8192
    // saved: 512, 1024 and so on to 8192 stay, and the new one joins at 8448. The next is then due
    // 512 steps later, unless changed pixels bring it sooner.
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (i % 2 == 1)
        kept.push_back(std::move(saved_[i]));
      else
        spare_.push_back(std::move(saved_[i].pixels));
    }
    saved_ = std::move(kept);
    stepsBetween_ *= 2;
    pixelsBetween_ *= 2;
  }
  SavedScreen saved;
  saved.step = stepCount();
  if (!spare_.empty()) {
    saved.pixels = std::move(spare_.back());
    spare_.pop_back();
  } else {
    saved.pixels = std::make_unique<uint8_t[]>(kPixels);
  }
  std::memcpy(saved.pixels.get(), screen.row(0), kPixels);
  saved_.push_back(std::move(saved));
}

void StepHistory::screenAfter(uint32_t step, PixelPlane& screen) const {
  // The last saved screen at or before the step, then the runs of the steps after it.
  const auto later = std::upper_bound(saved_.begin(), saved_.end(), step,
                                      [](uint32_t s, const SavedScreen& x) { return s < x.step; });
  uint8_t* out = screen.row(0);
  uint32_t from = 0;
  if (later == saved_.begin()) {
    std::memset(out, 0, kPixels);
  } else {
    const SavedScreen& base = *(later - 1);
    std::memcpy(out, base.pixels.get(), kPixels);
    from = base.step;
  }
  // Step 0 has no runs to look up, and a screen saved at this very step needs none replayed.
  if (step == 0 || from >= step) return;
  for (std::size_t i = runsBegin(from + 1); i < runsEnd(step); ++i) {
    const uint32_t run = runs_[i];
    std::memset(out + offsetOf(run), colourOf(run), lengthOf(run));
  }
}

uint32_t StepHistory::setterAt(uint32_t asOf, int x, int y) const {
  if (asOf == 0) return 0;
  const uint32_t at = static_cast<uint32_t>(y) * kPlaneWidth + static_cast<uint32_t>(x);
  // Going back from the newest run makes the first hit the last change of the pixel.
  for (std::size_t i = runsEnd(asOf); i-- > 0;) {
    const uint32_t offset = offsetOf(runs_[i]);
    if (at >= offset && at < offset + lengthOf(runs_[i])) {
      // The first step whose runs end past run i.
      std::size_t lo = 0, hi = runEnds_.size();
      while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (runEnds_[mid] <= i)
          lo = mid + 1;
        else
          hi = mid;
      }
      return static_cast<uint32_t>(lo) + 1;
    }
  }
  return 0;
}

std::size_t StepHistory::remainingPixels(uint32_t step, uint32_t asOf,
                                         std::span<uint8_t> mask) const {
  std::fill(mask.begin(), mask.end(), uint8_t{0});
  if (step == 0) return 0;
  std::size_t count = 0;
  uint32_t first = kPixels, last = 0;  // the offsets the step's runs cover
  for (std::size_t i = runsBegin(step); i < runsEnd(step); ++i) {
    const uint32_t offset = offsetOf(runs_[i]), length = lengthOf(runs_[i]);
    std::memset(mask.data() + offset, 1, length);
    count += length;
    first = std::min(first, offset);
    last = std::max(last, offset + length);
  }
  if (count == 0) return 0;
  for (std::size_t i = runsEnd(step); i < runsEnd(asOf); ++i) {
    const uint32_t offset = offsetOf(runs_[i]), length = lengthOf(runs_[i]);
    if (offset >= last || offset + length <= first) continue;
    for (uint32_t p = offset; p < offset + length; ++p) {
      // The mask holds 1 only until the first later change, so a pixel changed several times is
      // subtracted once.
      count -= mask[p];
      mask[p] = 0;
    }
  }
  return count;
}

// Counts the room held, not the room in use: spare screens and blocks emptied by shrinkTo are
// still allocated.
std::size_t StepHistory::bytesKept() const {
  return (saved_.size() + spare_.size()) * kPixels + runs_.bytes() + runEnds_.bytes() +
         steps_.bytes() + commands_.capacity() * sizeof(uint32_t);
}

}  // namespace pw
