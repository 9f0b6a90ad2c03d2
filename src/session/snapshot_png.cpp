/*
 * Turns a plane of colour numbers and its palette into PNG bytes, handed to the caller's sink
 * piece by piece. One PngState goes through libpng as both its error and its output pointer, so
 * the callbacks can reach the sink and leave the failure text where the caller finds it. A refused
 * write or a libpng error jumps back into encode, which frees the structures and returns false.
 */
#include "session/snapshot_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace pw {

namespace {

struct PngState {
  const PngSink* write = nullptr;
  char message[256] = "";
};

// libpng requires that an error handler does not return, so this one first copies the text, cut to
// 255 characters, and then jumps to the setjmp in encode.
void onPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void onPngWrite(png_structp png, png_bytep data, png_size_t size) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  if (!(*state->write)(std::span<const uint8_t>(data, size))) png_error(png, "Write Error");
}

void onPngFlush(png_structp) {}

// Only plain data lives in this frame, since libpng leaves it by longjmp on an error.
bool encode(const PixelPlane& plane, const ScreenPalette& palette, PngState& state) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onPngError, onPngWarning);
  if (png == nullptr) {
    std::snprintf(state.message, sizeof state.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // The jump target must be set before the calls below, which can fail. A jump lands here with a
  // non-zero setjmp and takes the same cleanup as a failed info struct.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (state.message[0] == '\0') std::snprintf(state.message, sizeof state.message, "libpng");
    return false;
  }
  png_set_write_fn(png, &state, onPngWrite, onPngFlush);
  png_set_IHDR(png, info, kPlaneWidth, kPlaneHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) {
    // The colour is packed as red, green, blue from the top: 0xAA5500 gives the bytes AA, 55 and
    // 00.
    const uint32_t rgb = palette.rgb(static_cast<uint8_t>(i));
    colours[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                  static_cast<png_byte>(rgb)};
  }
  png_set_PLTE(png, info, colours, 16);
  png_write_info(png, info);
  for (int y = 0; y < kPlaneHeight; ++y) png_write_row(png, plane.row(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encodeSnapshotPng(const PixelPlane& plane, const ScreenPalette& palette, const PngSink& write,
                       std::string& why) {
  PngState state;
  state.write = &write;
  if (encode(plane, palette, state)) return true;
  why = state.message;
  return false;
}

}  // namespace pw
