#pragma once
// PixelMap: who set each pixel of the screen last. For each of the 640x350 pixels it keeps
// the step of the run (a command, or a stretch of console text; platform/run_observer.h)
// whose change of the pixel's value came last, 0 for a pixel that no step has changed
// (one that has stayed as the screen was when the map was attached). A step that paints a
// pixel in the colour it already has does not take it. Attach it with Machine::observe
// before the run; it keeps 4 bytes a pixel, 896,000 bytes in all.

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
    return steps_[static_cast<std::size_t>(y) * kPlaneWidth + x];
  }
  // Every pixel's step, row by row from the top.
  std::span<const uint32_t> steps() const { return steps_; }

  void commandRun(const CommandRecord&, const PixelPlane&) override {}
  void consolePainted(const ConsoleRecord&, const PixelPlane&) override {}
  bool wantsPixels() const override { return true; }
  void pixelsChanged(uint32_t step, const PixelChanges& changes) override;

 private:
  std::vector<uint32_t> steps_;
};

}  // namespace pw
