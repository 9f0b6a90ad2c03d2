/*
 * Turns the screens it is handed into the frames of an animation, always keeping the newest one
 * back. Each screen that is taken is compared with shown_; only if it differs is the held frame
 * written, with the short delay, and the changed rectangle held in its place. The end of the run
 * takes the same path and then writes what is held with the long delay, so a last screen equal to
 * the one before adds no frame.
 */
#include "session/gif/gif_build_up.h"

#include <algorithm>
#include <bit>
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
  // Equal planes leave here, so the upward scan below needs no bound: it stops at row `top` at the
  // latest.
  if (top == kPlaneHeight) return {};
  int bottom = kPlaneHeight - 1;
  while (sameRow(a, b, bottom)) --bottom;
  int left = kPlaneWidth, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* rowA = a.row(y);
    const uint8_t* rowB = b.row(y);
    // Only columns outside the bounds found so far are compared, so later rows can widen the
    // rectangle but never narrow it.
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
  return {left, top, right - left + 1, bottom - top + 1};
}

BuildUpAnimation::BuildUpAnimation(GifEncoder::Sink sink, FramePace pace)
    : encoder_(std::move(sink)), pace_(pace) {}

void BuildUpAnimation::lineInputStarts(const PixelPlane& plane, const ScreenPalette& palette) {
  const std::size_t input = lineInputs_++;
  if (pace_.takes(input))
    take(plane, palette, static_cast<uint32_t>(std::min<std::size_t>(input, kRunEnd - 1)));
}

void BuildUpAnimation::runEnds(const PixelPlane& plane, const ScreenPalette& palette) {
  if (ended_) return;
  take(plane, palette, kRunEnd);
  if (held_) writeHeldFrame(kHoldDelay);
  encoder_.finish();
  ended_ = true;
}

void BuildUpAnimation::take(const PixelPlane& plane, const ScreenPalette& palette, uint32_t input) {
  if (ended_ || encoder_.failed()) return;
  const bool first = !held_;
  FrameArea area{0, 0, kPlaneWidth, kPlaneHeight};
  if (first) {
    if (!encoder_.start(palette)) return;
  } else {
    area = changedArea(shown_, plane);
    if (area.empty()) return;
    // The old frame has to go out before its pixels, area and input are overwritten below.
    writeHeldFrame(kFrameDelay);
  }
  // The new frame's pixels; which colours its changed pixels take.
  heldPixels_.resize(static_cast<std::size_t>(area.width) * area.height);
  unsigned used = 0;
  for (int y = 0; y < area.height; ++y) {
    const uint8_t* now = plane.row(area.top + y) + area.left;
    const uint8_t* before = shown_.row(area.top + y) + area.left;
    uint8_t* out = &heldPixels_[static_cast<std::size_t>(y) * area.width];
    for (int x = 0; x < area.width; ++x) {
      out[x] = now[x];
      if (first || now[x] != before[x]) used |= 1u << (now[x] & 15);
    }
  }
  // The pixels that stayed as they were are left out, in a colour that no changed one has.
  heldTransparent_.reset();
  // With colours 0, 1 and 3 in use, `used` is 0b1011 and its two trailing ones make 2 the free
  // colour. With all sixteen in use there is none, and the frame stays opaque.
  if (!first && used != 0xFFFF) {
    const auto free = static_cast<uint8_t>(std::countr_one(used));
    heldTransparent_ = free;
    for (int y = 0; y < area.height; ++y) {
      const uint8_t* before = shown_.row(area.top + y) + area.left;
      uint8_t* out = &heldPixels_[static_cast<std::size_t>(y) * area.width];
      for (int x = 0; x < area.width; ++x)
        if (out[x] == before[x]) out[x] = free;
    }
  }
  // Both passes above compare with the old screen, so shown_ catches up only now.
  for (int y = area.top; y < area.top + area.height; ++y)
    std::memcpy(shown_.row(y) + area.left, plane.row(y) + area.left, area.width);
  held_ = area;
  heldInput_ = input;
}

void BuildUpAnimation::writeHeldFrame(int delay) {
  if (encoder_.addFrame(heldPixels_, *held_, delay, heldTransparent_))
    frameInputs_.push_back(heldInput_);
}

}  // namespace pw
