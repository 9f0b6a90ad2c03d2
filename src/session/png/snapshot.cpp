#include "session/png/snapshot.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "session/png_script.h"
#include "session/printable_name.h"
#include "session/replaced_file.h"
#include "session/script_text.h"

namespace pw {

namespace {

struct PngError {
  char message[256] = "";
};

void onPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(error->message, sizeof error->message, "%s", message);
  png_longjmp(png, 1);
}

// The bytes go to the sink; one that refuses them ends the encoding as libpng's own writer
// does, with "Write Error".
void onPngWrite(png_structp png, png_bytep data, png_size_t size) {
  const auto* write = static_cast<const PngSink*>(png_get_io_ptr(png));
  if (!(*write)(std::span<const uint8_t>(data, size))) png_error(png, "Write Error");
}

void onPngFlush(png_structp) {}

void onPngWarning(png_structp, png_const_charp) {}

// Encodes the plane and the script's text (UTF-8) through `write`. Only plain data lives in
// this frame, since libpng leaves it by longjmp on an error.
bool encodePng(const PngSink& write, const PixelPlane& plane, const ScreenPalette& palette,
               const char* scriptText, std::size_t scriptLength, PngError& error) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
  if (png == nullptr) {
    std::snprintf(error.message, sizeof error.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (error.message[0] == '\0') std::snprintf(error.message, sizeof error.message, "libpng");
    return false;
  }
  png_set_write_fn(png, const_cast<PngSink*>(&write), onPngWrite, onPngFlush);
  png_set_IHDR(png, info, kPlaneWidth, kPlaneHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) {
    const uint32_t rgb = palette.rgb(static_cast<uint8_t>(i));
    colours[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                  static_cast<png_byte>(rgb)};
  }
  png_set_PLTE(png, info, colours, 16);
  // The script before the image data, so that a reader finds it without decoding the picture.
  png_text text{};
  text.compression = PNG_ITXT_COMPRESSION_zTXt;
  text.key = const_cast<char*>(kPngScriptKeyword);
  text.text = const_cast<char*>(scriptText);
  text.itxt_length = scriptLength;
  text.lang = const_cast<char*>("");
  text.lang_key = const_cast<char*>("");
  png_set_text(png, info, &text, 1);
  png_write_info(png, info);
  for (int y = 0; y < kPlaneHeight; ++y) png_write_row(png, plane.row(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encodeSnapshotPng(const PngSink& write, const PixelPlane& plane, const ScreenPalette& palette,
                       std::span<const uint8_t> script, std::string& why) {
  const std::string text = utf8OfScriptBytes(script);
  bool refused = false;
  const PngSink watched = [&](std::span<const uint8_t> bytes) {
    if (write(bytes)) return true;
    refused = true;
    return false;
  };
  PngError error;
  if (encodePng(watched, plane, palette, text.c_str(), text.size(), error)) return true;
  why = refused ? std::string("cannot write") : std::string("cannot encode: ") + error.message;
  return false;
}

bool writeSnapshotPng(const std::string& path, const PixelPlane& plane,
                      const ScreenPalette& palette, std::span<const uint8_t> script,
                      std::string& why, OutputLock* lock) {
  // A symbolic link is written through: the file it names is replaced, or made when it
  // does not exist yet (a dangling link), and the link stays. Messages still name the
  // path as given.
  const std::string shown = printableName(path);
  ReplacedFile out;
  std::string reason;
  if (!out.open(path, reason)) {
    why = "cannot write " + shown + ": " + reason;
    return false;
  }
  int writeErrno = 0;  // of the write that failed
  const PngSink toFile = [&](std::span<const uint8_t> bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.file()) == bytes.size()) return true;
    writeErrno = errno != 0 ? errno : EIO;
    return false;
  };
  if (!encodeSnapshotPng(toFile, plane, palette, script, reason)) {
    // A full disk or the file-size limit shows as the reason the system gave, not as
    // libpng's "Write Error"; "cannot encode: ..." becomes "cannot encode NAME: ...".
    const std::size_t colon = reason.find(':');
    why = writeErrno != 0 ? "cannot write " + shown + ": " + std::strerror(writeErrno)
                          : reason.substr(0, colon) + " " + shown + reason.substr(colon);
    return false;
  }
  if (!out.commit(reason, lock)) {
    why = "cannot write " + shown + ": " + reason;
    return false;
  }
  return true;
}

bool writeEndSnapshot(const std::optional<std::string>& path, const PixelPlane& plane,
                      const ScreenPalette& palette, std::span<const uint8_t> script,
                      OutputLock* lock) {
  if (!path) return true;
  std::string why;
  if (writeSnapshotPng(*path, plane, palette, script, why, lock)) return true;
  std::fprintf(stderr, "plotwhisk: snapshot not written: %s\n", why.c_str());
  return false;
}

}  // namespace pw
