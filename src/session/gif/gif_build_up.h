#pragma once
// BuildUpAnimation: the build-up of a drawing as an animated GIF, made while the prompt
// reads its lines. The first frame is the screen when the prompt first reads a line (the
// start-up screen with the prompt); then, for every `linesPerFrame` lines, the screen when
// the prompt starts reading the line after them, if it changed; the last frame is the
// screen at the end of the run, the one --snapshot writes. Every frame is shown for
// kFrameDelay and the last one for kHoldDelay: a frame is held back until the next one, or
// the end, shows which it is. Each frame holds only the rectangle that changed since the
// frame before, and within it the pixels that stayed as they were are transparent (drawn
// in a colour that no changed pixel of the frame has), which the compression packs into
// next to nothing. The memory is the screen shown and the frame held back, and giflib's
// tables, however long the drawing.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "graphics/pixel_plane.h"
#include "session/build_up_recorder.h"
#include "session/gif/gif_encoder.h"

namespace pw {

inline constexpr int kFrameDelay = 10;  // hundredths of a second: a tenth of a second a frame
inline constexpr int kHoldDelay = 200;  // the last frame, before the animation starts again
// At most so many frames after the start-up screen's (28 seconds) before the last one.
inline constexpr std::size_t kMostLineFrames = 280;

// The lines that one frame takes for a drawing of `lines` lines: the smallest power of two
// that keeps the frames to kMostLineFrames (1 up to 280 lines, 2 up to 560, 4 up to 1,120
// ...). Powers of two let a count that grows as the lines are read (GifFile) keep the
// frames that any later pace needs: each pace's frames are among those of the pace before.
constexpr std::size_t linesPerFrame(std::size_t lines) {
  std::size_t perFrame = 1;
  while (lines > kMostLineFrames * perFrame) perFrame *= 2;
  return perFrame;
}

// How many lines a frame takes: always the same number, or what the lines read so far call
// for (linesPerFrame of the line inputs so far), for a drawing whose length is not known.
class FramePace {
 public:
  static FramePace every(std::size_t lines) { return {lines < 1 ? 1 : lines, false}; }
  static FramePace growing() { return {1, true}; }
  // Whether the screen of line input `input` (from 0) is a frame's.
  bool takes(std::size_t input) const {
    return input % (growing_ ? linesPerFrame(input) : lines_) == 0;
  }

 private:
  FramePace(std::size_t lines, bool growing) : lines_(lines), growing_(growing) {}
  std::size_t lines_;
  bool growing_;
};

// The smallest rectangle that holds every pixel in which `a` and `b` differ; empty when
// they are the same.
FrameArea changedArea(const PixelPlane& a, const PixelPlane& b);

class BuildUpAnimation final : public BuildUpRecorder {
 public:
  // The frame of the run's end in frameInputs().
  static constexpr uint32_t kRunEnd = std::numeric_limits<uint32_t>::max();

  BuildUpAnimation(GifEncoder::Sink sink, FramePace pace);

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
  FramePace pace_;
  std::size_t lineInputs_ = 0;
  bool ended_ = false;
  PixelPlane shown_;  // the screen once the frame held back is shown
  // The frame held back: its rectangle, its pixels row by row, its transparent colour.
  std::optional<FrameArea> held_;
  std::vector<uint8_t> heldPixels_;
  std::optional<uint8_t> heldTransparent_;
  uint32_t heldInput_ = 0;
  std::vector<uint32_t> frameInputs_;
};

}  // namespace pw
