#include "graphics/run_watch.h"

#include <algorithm>
#include <cstring>

#include "graphics/segment_raster.h"

namespace pw {

namespace {

uint64_t loadWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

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
  startComparing();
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
  startComparing();
  const int width = area.right - area.left + 1;
  for (int y = area.top; y <= area.bottom; ++y) {
    const uint8_t* now = screen_.row(y) + area.left;
    const uint8_t* was = before_->row(y) + area.left;
    if (std::memcmp(now, was, static_cast<std::size_t>(width)) == 0) continue;
    // The first and the last pixel that changed, a word at a time from either end.
    int first = 0;
    while (first + 8 <= width && loadWord(now + first) == loadWord(was + first)) first += 8;
    while (now[first] == was[first]) ++first;
    int last = width - 1;
    while (last - 7 > first && loadWord(now + last - 7) == loadWord(was + last - 7)) last -= 8;
    while (now[last] == was[last]) --last;
    changedArea_.add(area.left + first, y, area.left + last, y);
    rows_.push_back({static_cast<int16_t>(y), static_cast<int16_t>(area.left + first),
                     static_cast<int16_t>(area.left + last)});
  }
}

void RunWatch::compareSegment(const Viewport& viewport, Point start, Point end) {
  startComparing();
  // Clipped as drawSegment clipped it, which it did without an error.
  Segment segment{start, end};
  if (!clipSegment(viewport, segment)) return;
  const Point left = leftEnd(segment);
  const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(left.y) * kPlaneWidth + left.x;
  const uint8_t* now = screen_.row(0) + base;
  uint8_t* was = before_->row(0) + base;
  std::size_t count = 0;
  const auto pixel = [&](std::ptrdiff_t at) {
    if (now[at] == was[at]) return;
    was[at] = now[at];
    segment_[count++] = static_cast<uint32_t>(base + at);
  };
  rasteriseSegment(
      segment,
      [&](std::ptrdiff_t at, int n) {
        for (int i = 0; i < n; ++i) pixel(at + i);
      },
      pixel);
  pixelCount_ = count;
  if (count == 0) return;
  // The pixels go left to right, and up or down all the way: the first and the last that
  // changed span the rectangle.
  const auto xOf = [](uint32_t at) { return static_cast<int>(at % kPlaneWidth); };
  const auto yOf = [](uint32_t at) { return static_cast<int>(at / kPlaneWidth); };
  const uint32_t a = segment_[0], b = segment_[count - 1];
  changedArea_.add(xOf(a), std::min(yOf(a), yOf(b)), xOf(b), std::max(yOf(a), yOf(b)));
}

std::optional<PlaneRect> RunWatch::tellPixels(uint32_t step) {
  if (changedArea_.empty()) return std::nullopt;
  const PlaneRect area{
      static_cast<int16_t>(changedArea_.left), static_cast<int16_t>(changedArea_.top),
      static_cast<int16_t>(changedArea_.right), static_cast<int16_t>(changedArea_.bottom)};
  const PixelChanges changes{area, rows_, std::span<const uint32_t>(segment_.data(), pixelCount_),
                             *before_, screen_};
  for (RunObserver* observer : pixelObservers_) observer->pixelsChanged(step, changes);
  // The copy is the screen again: it was already but on the rows' stretches (a segment's
  // pixels were brought up to date as they were compared).
  for (const PlaneSpan& row : rows_)
    std::memcpy(before_->row(row.y) + row.left, screen_.row(row.y) + row.left,
                static_cast<std::size_t>(row.right - row.left + 1));
  return area;
}

}  // namespace pw
