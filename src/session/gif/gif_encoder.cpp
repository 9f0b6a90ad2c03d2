/*
 * Drives giflib to produce a GIF whose bytes go through write() to the sink. The calls follow the
 * order of the file: start() writes the header, palette and loop, addFrame() adds one image at a
 * time, and finish() closes giflib's encoder, which writes the trailer. The first bad result or
 * refused byte sets failed_, after which addFrame() and finish() return false without touching
 * giflib.
 */
#include "session/gif/gif_encoder.h"

#include <gif_lib.h>

#include <array>

namespace pw {

namespace {

constexpr int kColours = 16;

}  // namespace

// giflib has no text for a code it does not know, and a std::string must not be built from null;
// the number is given instead.
std::string giflibReason(int code) {
  const char* text = GifErrorString(code);
  return text != nullptr ? text : "giflib error " + std::to_string(code);
}

GifEncoder::GifEncoder(Sink sink) : sink_(std::move(sink)) {}

GifEncoder::~GifEncoder() {
  if (gif_ == nullptr) return;
  sinkRefused_ = true;  // an unfinished file gets no trailer
  EGifCloseFile(gif_, nullptr);
}

// giflib takes a count other than `length` as a failed write. Once the sink has refused, it is not
// called again, so it never receives bytes that follow a gap.
int GifEncoder::write(GifFileType* gif, const uint8_t* bytes, int length) {
  auto* self = static_cast<GifEncoder*>(gif->UserData);
  if (self->sinkRefused_ || length < 0) return 0;
  if (!self->sink_({bytes, static_cast<std::size_t>(length)})) {
    self->sinkRefused_ = true;
    return 0;
  }
  return length;
}

// giflib leaves some short writes unchecked (a word of a descriptor), so a refused byte is
// noticed here as well as through the result.
bool GifEncoder::check(int result) {
  if (failed_) return false;
  if (result == GIF_OK && !sinkRefused_) return true;
  failed_ = true;
  // After a refusal error_ stays empty, which leaves the reason to the sink's owner.
  if (!sinkRefused_) error_ = giflibReason(gif_->Error);
  return false;
}

bool GifEncoder::start(const ScreenPalette& palette) {
  int code = 0;
  gif_ = EGifOpen(this, &GifEncoder::write, &code);
  if (gif_ == nullptr) {
    failed_ = true;
    error_ = giflibReason(code);
    return false;
  }
  std::array<GifColorType, kColours> colours{};
  for (int i = 0; i < kColours; ++i) {
    const uint32_t rgb = palette.rgb(static_cast<uint8_t>(i));
    // The casts keep the low byte of each shift: 0x0055AA becomes 0x00, 0x55, 0xAA.
    colours[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                  static_cast<GifByteType>(rgb)};
  }
  ColorMapObject* map = GifMakeMapObject(kColours, colours.data());
  if (map == nullptr) {
    failed_ = true;
    error_ = giflibReason(E_GIF_ERR_NOT_ENOUGH_MEM);
    return false;
  }
  EGifSetGifVersion(gif_, true);  // the frame delays and the loop need GIF89a
  gif_->AspectByte = kGifPixelAspect;
  const int described = EGifPutScreenDesc(gif_, kPlaneWidth, kPlaneHeight, 8, 0, map);
  // giflib keeps its own copy of the map, so ours is freed before the result is checked and
  // neither outcome leaks it.
  GifFreeMapObject(map);
  if (!check(described)) return false;
  // The loop: the application extension that browsers read, with a count of 0 (for ever).
  static constexpr GifByteType kLoopName[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                              'P', 'E', '2', '.', '0'};
  // The 1 identifies the loop sub-block; the two zeros are the count, low byte first.
  static constexpr GifByteType kLoopForEver[] = {1, 0, 0};
  return check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE)) &&
         check(EGifPutExtensionBlock(gif_, sizeof kLoopName, kLoopName)) &&
         check(EGifPutExtensionBlock(gif_, sizeof kLoopForEver, kLoopForEver)) &&
         check(EGifPutExtensionTrailer(gif_));
}

bool GifEncoder::addFrame(std::span<const uint8_t> pixels, const FrameArea& area, int delay,
                          std::optional<uint8_t> transparent) {
  if (failed_) return false;
  GraphicsControlBlock control{};
  // Each picture must stay in place, because the next frame holds only what changed.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = transparent ? *transparent : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto size = static_cast<int>(EGifGCBToExtension(&control, extension));
  // The control block applies to the image that follows it, so it goes first. The null colour map
  // makes the image use the global palette.
  if (!check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, size, extension)) ||
      !check(EGifPutImageDesc(gif_, area.left, area.top, area.width, area.height, false, nullptr)))
    return false;
  // giflib masks the pixels of the row it is given in place: it gets a copy.
  std::array<GifPixelType, kPlaneWidth> row{};
  for (int y = 0; y < area.height; ++y) {
    // Rows are packed without padding: in an area 10 wide, row 3 starts at pixel 30.
    const auto start = pixels.begin() + static_cast<std::ptrdiff_t>(y) * area.width;
    std::copy(start, start + area.width, row.begin());
    if (!check(EGifPutLine(gif_, row.data(), area.width))) return false;
  }
  return true;
}

bool GifEncoder::finish() {
  if (failed_ || gif_ == nullptr) return false;
  int code = 0;
  const int closed = EGifCloseFile(gif_, &code);
  // The encoder is gone after the close, so the pointer is cleared to keep the destructor from
  // closing it again; the error is read from `code` for the same reason.
  gif_ = nullptr;
  if (closed == GIF_OK && !sinkRefused_) return true;
  failed_ = true;
  if (!sinkRefused_) error_ = giflibReason(code);
  return false;
}

}  // namespace pw
