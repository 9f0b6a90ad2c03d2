#pragma once
// PixelMap: who set each pixel of the screen last. For each of the 640x350 pixels it keeps
// the step of the run (a command, or a stretch of console text; platform/run_observer.h)
// whose change of the pixel's value came last, 0 for a pixel that no step has changed
// (one that has stayed as the screen was when the map was attached). A step that paints a
// pixel in the colour it already has does not take it. Attach it with Machine::observe
// before the run; it keeps 4 bytes a pixel, 896,000 bytes in all, and up to about 350 KB of
// spans not yet entered.
//
// A segment's pixels are entered as they are told. The spans of text and fills are kept as
// they came, one bit a pixel, and entered together once enough have gathered or the map is
// read: the console paints the same rows over and over, so most of their pixels are then
// entered once for many steps. The result is the same, since steps only grow: a pixel's
// step is the largest of those that changed it.

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/pixel_plane.h"
#include "platform/run_observer.h"

namespace pw {

class PixelMap final : public RunObserver {
 public:
  PixelMap() : steps_(static_cast<std::size_t>(kPlaneWidth) * kPlaneHeight, 0) {}

  // REQUIRES: 0 <= x < 640, 0 <= y < 350.
  uint32_t stepAt(int x, int y) const {
    enterSpans();
    return steps_[static_cast<std::size_t>(y) * kPlaneWidth + x];
  }
  // Every pixel's step, row by row from the top; valid until the map hears of the next step.
  std::span<const uint32_t> steps() const {
    enterSpans();
    return steps_;
  }

  void commandRun(const CommandRecord&, const PixelPlane&) override {}
  void consolePainted(const ConsoleRecord&, const PixelPlane&) override {}
  bool wantsRecords() const override { return false; }
  bool wantsPixels() const override { return true; }
  void pixelsChanged(uint32_t step, const PixelChanges& changes) override;

 private:
  static constexpr int kRowWords = kPlaneWidth / 64;
  // A span of a step, its bits at `bitsAt` in heldBits_ (PixelChanges::changedBits).
  struct HeldSpan {
    uint32_t step;
    uint32_t bitsAt;
    int16_t y;
    uint8_t firstWord;
    uint8_t words;
  };
  // Enters the spans held, the newest first; a pixel that a newer one took is passed over.
  void enterSpans() const;

  // (Reading the map enters the spans it holds; what it tells is the same.)
  mutable std::vector<uint32_t> steps_;
  mutable std::vector<HeldSpan> held_;
  mutable std::vector<uint64_t> heldBits_;
  mutable std::vector<uint64_t> taken_;  // while entering: kRowWords a row, the pixels taken
};

}  // namespace pw
