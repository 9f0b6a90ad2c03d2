/*
 * Turns the screens at line inputs and at the run's end into GIF frames. Both pass through take(),
 * which compares the screen with shown_, writes the frame held back and holds the new one.
 * runEnds() must come last, as later screens are ignored.
 */
#include "session/gif_build_up.h"

#include <algorithm>
#include <cstring>

namespace pw {

namespace {

bool sameRow(const PixelPlane& a, const PixelPlane& b, int y) {
  return std::memcmp(a.row(y), b.row(y), kPlaneWidth) == 0;
}

}  // namespace

FrameArea changedArea(const PixelPlane& a, const PixelPlane& b) {
  int top = 0;
  while (top < kPlaneHeight && sameRow(a, b, top)) ++top;
  if (top == kPlaneHeight) return {};
  // The scan up needs no bound: row top differs, so it stops there at the latest.
  int bottom = kPlaneHeight - 1;
  while (sameRow(a, b, bottom)) --bottom;
  int left = kPlaneWidth, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* rowA = a.row(y);
    const uint8_t* rowB = b.row(y);
    for (int x = 0; x < left; ++x)
      if (rowA[x] != rowB[x]) {
        left = x;
        break;
      }
    for (int x = kPlaneWidth - 1; x > right; --x)
      if (rowA[x] != rowB[x]) {
        right = x;
        break;
      }
  }
  // Both edges are inclusive: differences at x = 5 and x = 9 give a width of 5.
  return {left, top, right - left + 1, bottom - top + 1};
}

BuildUpAnimation::BuildUpAnimation(GifEncoder::Sink sink, std::size_t linesPerFrame)
    : encoder_(std::move(sink)), linesPerFrame_(std::max<std::size_t>(linesPerFrame, 1)) {}

void BuildUpAnimation::lineInputStarts(const PixelPlane& plane, const ScreenPalette& palette) {
  const std::size_t input = lineInputs_++;
  // At 3 lines a frame, inputs 0, 3 and 6 are taken.
  if (input % linesPerFrame_ == 0)
    take(plane, palette, static_cast<uint32_t>(std::min<std::size_t>(input, kRunEnd - 1)));
}

void BuildUpAnimation::runEnds(const PixelPlane& plane, const ScreenPalette& palette) {
  if (ended_) return;
  take(plane, palette, kRunEnd);
  // If the final screen changed nothing, this is the earlier frame, now given the long delay.
  if (held_) writeHeldFrame(kHoldDelay);
  encoder_.finish();
  ended_ = true;
}

void BuildUpAnimation::take(const PixelPlane& plane, const ScreenPalette& palette, uint32_t input) {
  if (ended_ || encoder_.failed()) return;
  FrameArea area{0, 0, kPlaneWidth, kPlaneHeight};
  if (!held_) {
    if (!encoder_.start(palette)) return;
  } else {
    area = changedArea(shown_, plane);
    if (area.empty()) return;
    // Must precede the copy below, which overwrites the pixels this frame is encoded from.
    writeHeldFrame(kFrameDelay);
  }
  for (int y = area.top; y < area.top + area.height; ++y)
    std::memcpy(shown_.row(y) + area.left, plane.row(y) + area.left, area.width);
  held_ = area;
  heldInput_ = input;
}

void BuildUpAnimation::writeHeldFrame(int delay) {
  if (encoder_.addFrame(shown_, *held_, delay)) frameInputs_.push_back(heldInput_);
}

}  // namespace pw
