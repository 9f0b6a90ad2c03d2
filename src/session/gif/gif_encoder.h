#pragma once
// GifEncoder: an animated GIF of the 640x350 screen in the 16 colours of the palette,
// handed to a sink piece by piece as it is encoded (giflib compresses the pixels). The
// logical screen is the whole plane and its global colour table the palette; the header's
// pixel aspect ratio is that of the plane shown at 4:3, as the window shows it; the
// animation loops for ever. Each frame is a rectangle of the screen drawn over the frames
// before it (nothing is disposed of), so that a frame holds only what changed, and may have
// a transparent colour, whose pixels leave the screen as it was.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "graphics/pixel_plane.h"

struct GifFileType;

namespace pw {

// The header's pixel aspect ratio byte: a pixel is (byte + 15) / 64 as wide as it is high.
// The 640x350 plane shown at 4:3 has pixels 350 * 4 / (640 * 3) = 0.729 as wide as high;
// 32 gives 47/64 = 0.734, the nearest a GIF can say.
inline constexpr uint8_t kGifPixelAspect = 32;

// A rectangle of the plane in pixels; empty when its width or height is 0.
struct FrameArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const FrameArea&, const FrameArea&) = default;
};

// giflib's text for one of its error codes.
std::string giflibReason(int code);

class GifEncoder {
 public:
  // Takes the file's bytes in order. Returns false when it cannot keep them: the encoder
  // then fails, and so does every call after.
  using Sink = std::function<bool(std::span<const uint8_t>)>;

  explicit GifEncoder(Sink sink);
  ~GifEncoder();
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  // The header, the palette and the loop. REQUIRES: called once, before any frame.
  bool start(const ScreenPalette& palette);
  // A frame of the rectangle `area` with `pixels` (its rows from the top, colour indices
  // 0-15), shown for `delay` hundredths of a second; pixels of the colour `transparent`
  // leave the screen as it was. REQUIRES: `area` lies inside the plane and is not empty,
  // and `pixels` holds its width times its height.
  bool addFrame(std::span<const uint8_t> pixels, const FrameArea& area, int delay,
                std::optional<uint8_t> transparent);
  // The trailer. No frame can follow.
  bool finish();

  bool failed() const { return failed_; }
  // Why the encoding failed: giflib's reason, or "" when the sink refused bytes (its owner
  // knows why).
  const std::string& error() const { return error_; }

 private:
  static int write(GifFileType* gif, const uint8_t* bytes, int length);
  bool check(int result);

  Sink sink_;
  GifFileType* gif_ = nullptr;
  bool sinkRefused_ = false;
  bool failed_ = false;
  std::string error_;
};

}  // namespace pw
