#pragma once
// BuildUpAnimation: the build-up of a drawing as an animated GIF, made while the prompt
// reads its lines. The first frame is the screen when the prompt first reads a line (the
// start-up screen with the prompt); then, for every `linesPerFrame` lines, the screen when
// the prompt starts reading the line after them, if it changed; the last frame is the
// screen at the end of the run, the one --snapshot writes. Every frame is shown for
// kFrameDelay and the last one for kHoldDelay: a frame is held back until the next one, or
// the end, shows which it is. Each frame holds only the rectangle that changed since the
// frame before, so the memory is the screen held back and giflib's tables, however long
// the drawing.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "graphics/pixel_plane.h"
#include "session/build_up_recorder.h"
#include "session/gif_encoder.h"

namespace pw {

inline constexpr int kFrameDelay = 10;  // hundredths of a second: a tenth of a second a frame
inline constexpr int kHoldDelay = 200;  // the last frame, before the animation starts again
// At most so many frames after the start-up screen's (28 seconds) before the last one.
inline constexpr std::size_t kMostLineFrames = 280;

// The lines that one frame takes for a drawing of `lines` lines: one each while there are
// at most kMostLineFrames, else the fewest that keep the frames to kMostLineFrames.
constexpr std::size_t linesPerFrame(std::size_t lines) {
  return lines <= kMostLineFrames ? 1 : (lines + kMostLineFrames - 1) / kMostLineFrames;
}

// The smallest rectangle that holds every pixel in which `a` and `b` differ; empty when
// they are the same.
FrameArea changedArea(const PixelPlane& a, const PixelPlane& b);

class BuildUpAnimation final : public BuildUpRecorder {
 public:
  // The frame of the run's end in frameInputs().
  static constexpr uint32_t kRunEnd = std::numeric_limits<uint32_t>::max();

  // REQUIRES: linesPerFrame >= 1.
  BuildUpAnimation(GifEncoder::Sink sink, std::size_t linesPerFrame);

  void lineInputStarts(const PixelPlane& plane, const ScreenPalette& palette) override;
  // Writes the last frame and the trailer; nothing is taken after it.
  void runEnds(const PixelPlane& plane, const ScreenPalette& palette) override;

  // How often the prompt has started reading a line.
  std::size_t lineInputs() const { return lineInputs_; }
  // The frames written so far, each by the line input whose screen it shows (0 is the
  // start-up screen's), or kRunEnd.
  const std::vector<uint32_t>& frameInputs() const { return frameInputs_; }
  bool ended() const { return ended_; }
  bool failed() const { return encoder_.failed(); }
  const std::string& error() const { return encoder_.error(); }

 private:
  void take(const PixelPlane& plane, const ScreenPalette& palette, uint32_t input);
  void writeHeldFrame(int delay);

  GifEncoder encoder_;
  std::size_t linesPerFrame_;
  std::size_t lineInputs_ = 0;
  bool ended_ = false;
  PixelPlane shown_;  // the screen of the frame held back
  std::optional<FrameArea> held_;
  uint32_t heldInput_ = 0;
  std::vector<uint32_t> frameInputs_;
};

}  // namespace pw
