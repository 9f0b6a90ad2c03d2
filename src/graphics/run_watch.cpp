#include "graphics/run_watch.h"

#include <algorithm>
#include <cstring>

namespace pw {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101u;

uint64_t loadWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// True when some byte of `word` is zero.
constexpr bool hasZeroByte(uint64_t word) { return ((word - kOnes) & ~word & (kOnes << 7)) != 0; }

}  // namespace

RunWatch::RunWatch(const PixelPlane& screen) : screen_(screen) {}

RunWatch::~RunWatch() = default;

void RunWatch::observe(RunObserver& observer) {
  observers_.push_back(&observer);
  if (observer.wantsPixels()) pixelObservers_.push_back(&observer);
  if (active_) return;
  active_ = true;
  before_ = std::make_unique<PixelPlane>();
  std::memcpy(before_->row(0), screen_.row(0), kPlaneWidth * kPlaneHeight);
}

void RunWatch::startPrompt() {
  ++line_;
  startConsole(ConsoleText::kPrompt, 0);
}

void RunWatch::startConsole(ConsoleText what, uint8_t page) {
  endConsole();
  console_ = ConsoleRecord{0, line_, what, page, std::nullopt};
  // The start-up screen is painted by the graphics side too (the clearing, the frame).
  consoleCoversScreen_ = what == ConsoleText::kStartupScreen;
}

void RunWatch::endConsole() {
  if (!console_) return;
  ConsoleRecord record = *console_;
  console_.reset();
  PlaneArea area = text_;
  text_.clear();
  if (consoleCoversScreen_) area.addWholePlane();
  consoleCoversScreen_ = false;
  spans_.clear();
  if (!area.empty())
    compareArea({static_cast<int16_t>(area.left), static_cast<int16_t>(area.top),
                 static_cast<int16_t>(area.right), static_cast<int16_t>(area.bottom)});
  record.step = ++step_;
  record.changed = tellPixels(record.step);
  for (RunObserver* observer : observers_) observer->consolePainted(record, screen_);
}

void RunWatch::tellCommand(CommandRecord& record) {
  for (RunObserver* observer : observers_) observer->commandRun(record, screen_);
}

void RunWatch::commandRan(CommandRecord& record) {
  if (!active_) return;
  endConsole();
  record.step = ++step_;
  record.line = line_;
  record.changed.reset();
  tellCommand(record);
}

void RunWatch::commandDrew(CommandRecord& record, const Viewport& viewport, Point start,
                           Point end) {
  if (!active_) return;
  endConsole();
  compareSegment(viewport, start, end);
  record.step = ++step_;
  record.line = line_;
  record.changed = tellPixels(record.step);
  tellCommand(record);
}

void RunWatch::commandPainted(CommandRecord& record, PlaneRect area) {
  if (!active_) return;
  endConsole();
  compareArea(area);
  record.step = ++step_;
  record.line = line_;
  record.changed = tellPixels(record.step);
  tellCommand(record);
}

void RunWatch::runEnds() {
  if (!active_ || ended_) return;
  endConsole();
  ended_ = true;
  for (RunObserver* observer : observers_) observer->runEnds();
}

void RunWatch::compareArea(PlaneRect area) {
  spans_.clear();
  const int width = area.right - area.left + 1;
  for (int y = area.top; y <= area.bottom; ++y) {
    const uint8_t* now = screen_.row(y) + area.left;
    uint8_t* was = before_->row(y) + area.left;
    if (std::memcmp(now, was, static_cast<std::size_t>(width)) == 0) continue;
    int x = 0;
    while (x < width) {
      // Past the pixels that stayed, then over those that changed, a word at a time where
      // a whole word is alike.
      while (x + 8 <= width && loadWord(now + x) == loadWord(was + x)) x += 8;
      while (x < width && now[x] == was[x]) ++x;
      if (x == width) break;
      const int first = x;
      while (x + 8 <= width && !hasZeroByte(loadWord(now + x) ^ loadWord(was + x))) x += 8;
      while (x < width && now[x] != was[x]) ++x;
      spans_.push_back({static_cast<int16_t>(y), static_cast<int16_t>(area.left + first),
                        static_cast<int16_t>(area.left + x - 1)});
    }
    std::memcpy(was, now, static_cast<std::size_t>(width));
  }
}

void RunWatch::compareSegment(const Viewport& viewport, Point start, Point end) {
  spans_.clear();
  const std::size_t count = segmentPixels(viewport, start, end, segment_);
  const uint8_t* now = screen_.row(0);
  uint8_t* was = before_->row(0);
  for (std::size_t i = 0; i < count; ++i) {
    const uint32_t at = segment_[i];
    if (now[at] == was[at]) continue;
    was[at] = now[at];
    const auto y = static_cast<int16_t>(at / kPlaneWidth);
    const auto x = static_cast<int16_t>(at % kPlaneWidth);
    // Pixels come left to right, so a pixel next to the last span's right end extends it.
    if (!spans_.empty() && spans_.back().y == y && spans_.back().right == x - 1) {
      spans_.back().right = x;
    } else {
      spans_.push_back({y, x, x});
    }
  }
}

std::optional<PlaneRect> RunWatch::tellPixels(uint32_t step) {
  if (spans_.empty()) return std::nullopt;
  PlaneRect bounds{spans_[0].left, spans_[0].y, spans_[0].right, spans_[0].y};
  for (const PlaneSpan& span : spans_) {
    bounds.left = std::min(bounds.left, span.left);
    bounds.right = std::max(bounds.right, span.right);
    bounds.top = std::min(bounds.top, span.y);
    bounds.bottom = std::max(bounds.bottom, span.y);
  }
  for (RunObserver* observer : pixelObservers_) observer->pixelsChanged(step, spans_, screen_);
  return bounds;
}

}  // namespace pw
