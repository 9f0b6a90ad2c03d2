#pragma once
// RunWatch: where the rooms of a run tell what they do, for the RunObservers attached to it
// (platform/run_observer.h). The drawing commands tell it of each command and of what it
// painted; the shell, the line editor and the end sequence tell it where each stretch of
// console text starts, and the console notes where it paints (textArea). From these it
// numbers the steps, works out which pixels each step changed by comparing the screen with
// a copy of it as the step before left it, and tells every observer. Machine owns the one
// instance; it lives in graphics, beside the plane it watches, so that every room can
// reach it.
//
// Until an observer is attached the watch is off: every call below but observe returns at
// once, and nothing is copied or compared. Attaching one copies the screen as it stands.
//
// Only the places told can change between steps: a command's segment or area, and the
// console's noted area (the whole screen for the start-up screen). What changed there is
// exact, pixel by pixel.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/pixel_plane.h"
#include "graphics/plane_area.h"
#include "graphics/point.h"
#include "graphics/viewport.h"
#include "platform/run_observer.h"

namespace pw {

class RunWatch {
 public:
  // `screen` must outlive the watch.
  explicit RunWatch(const PixelPlane& screen);
  RunWatch(const RunWatch&) = delete;
  RunWatch& operator=(const RunWatch&) = delete;
  ~RunWatch();

  // Attaches `observer`, which must outlive the run, and turns the watch on.
  void observe(RunObserver& observer);
  bool active() const { return active_; }
  // Where the console notes the rectangles its text paints while the watch is on.
  PlaneArea& textArea() { return text_; }

  // --- Console text: the shell, the line editor and the end sequence ---
  // The prompt starts reading the next line, whose number is one more than the last's,
  // and the console starts painting its prompt.
  void promptStarts() {
    if (active_) startPrompt();
  }
  // The console starts painting `what` (a help page: `page`, 1 to 6). The stretch going on,
  // if any, is told first.
  void consoleStarts(ConsoleText what, uint8_t page = 0) {
    if (active_) startConsole(what, page);
  }
  // The stretch of console text going on, if any, is told.
  void consoleEnds() {
    if (active_) endConsole();
  }

  // --- Commands: `record` is complete but for its step, line and changed rectangle ---
  // Each tells the console stretch going on first.
  // The command painted nothing.
  void commandRan(CommandRecord& record);
  // The command drew the segment from `start` to `end` in `viewport`; the part of it that
  // was drawn goes into the record's move. REQUIRES: drawing it raised no error.
  void commandDrew(CommandRecord& record, const Viewport& viewport, Point start, Point end);
  // The command painted somewhere inside `area` (a fill: the viewport).
  void commandPainted(CommandRecord& record, PlaneRect area);

  // The run is over: the stretch going on is told, then runEnds to every observer.
  void runEnds();

  // Tests: the lines read so far.
  uint32_t line() const { return line_; }

  friend class MachineRooms;  // the tests' seam

 private:
  void startPrompt();
  void startConsole(ConsoleText what, uint8_t page);
  void endConsole();
  // The step of `record`: the console told first, then its number, line and changes.
  void tellCommand(CommandRecord& record);
  // Compare the screen with the copy over a rectangle or along a segment's pixels: the
  // rectangle around the pixels that changed goes to changedArea_; a rectangle leaves the
  // stretch of each row that changed in rows_, and a segment the pixels that changed in
  // segment_, already brought up to date in the copy. The segment is clipped to the
  // viewport in place, as it was drawn; false when it missed it.
  void compareArea(PlaneRect area);
  void addChangedRow(int y, int left, int right) {
    changedArea_.add(left, y, right, y);
    rows_.push_back(
        {static_cast<int16_t>(y), static_cast<int16_t>(left), static_cast<int16_t>(right)});
  }
  bool compareSegment(const Viewport& viewport, Segment& segment);
  void startComparing() {
    changedArea_.clear();
    rows_.clear();
    bits_.clear();
    pixelCount_ = 0;
  }
  // The changed pixels of row y from left to right, as bits (PixelChanges::changedBits).
  void noteChangedBits(int y, int left, int right);
  // Tells the observers that want pixels which changed, then brings the copy up to date;
  // `changed` becomes the changed rectangle.
  void tellPixels(uint32_t step, std::optional<PlaneRect>& changed);

  const PixelPlane& screen_;
  bool active_ = false;
  std::vector<RunObserver*> observers_;
  std::vector<RunObserver*> recordObservers_;  // those of observers_ that want records
  std::vector<RunObserver*> pixelObservers_;   // ... and pixels
  std::unique_ptr<PixelPlane> before_;         // the screen as the last step left it
  PlaneArea changedArea_;
  std::vector<PlaneSpan> rows_;
  std::vector<uint64_t> bits_;  // of rows_, when an observer wants pixels
  bool bitsWanted_ = false;
  // The processor compares 64 pixels in one instruction (x86-64 with AVX-512 only).
  [[maybe_unused]] bool wideCompare_ = false;
  // A clipped segment lies on the plane: its major axis has at most 640 pixels.
  std::array<uint32_t, kPlaneWidth> segment_{};
  std::size_t pixelCount_ = 0;  // of segment_, when a segment was compared
  PlaneArea text_;
  uint32_t step_ = 0;
  uint32_t line_ = 0;
  std::optional<ConsoleRecord> console_;  // the stretch of console text going on
  bool consoleCoversScreen_ = false;      // it painted more than the console noted
  bool ended_ = false;
};

}  // namespace pw
