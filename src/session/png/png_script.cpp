#include "session/png/png_script.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

#include "session/script_text.h"

namespace pw {

namespace {

// The most a PNG with a script may take: its picture and a script of a script file's size,
// which compresses to less than itself. A stream that goes on past it (a pipe that never
// ends) is refused there.
constexpr uint64_t kMostBytes = 4 * uint64_t{kScriptSizeLimit};  // (a 32-bit size_t would wrap)
// The largest picture read past to reach texts after it; a snapshot is 640x350.
constexpr png_uint_32 kMostSide = 8192;

struct ReadState {
  int fd = -1;
  uint64_t taken = 0;       // bytes read so far
  char error[256] = "";     // what libpng or the read said last, if anything failed
  char warning[256] = "";   // a chunk libpng skipped (a text too long, a damaged one)
  png_bytep row = nullptr;  // a row of the picture, read past to reach texts after it
};

void onReadError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  std::snprintf(state->error, sizeof state->error, "%s", message);
  png_longjmp(png, 1);
}

void onReadWarning(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  std::snprintf(state->warning, sizeof state->warning, "%s", message);
}

void readFromFd(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = read(state->fd, data + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) png_error(png, std::strerror(errno));
    if (n == 0) png_error(png, "the file ends inside the picture");
    done += static_cast<std::size_t>(n);
    state->taken += static_cast<std::size_t>(n);
    if (state->taken > kMostBytes) png_error(png, "the file is larger than 4 GiB");
  }
}

// The text of the script chunk among those read so far, if there is one.
bool findScriptText(png_structp png, png_infop info, std::string& text) {
  png_textp texts = nullptr;
  const int count = png_get_text(png, info, &texts, nullptr);
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(texts[i].key, kPngScriptKeyword) != 0) continue;
    const std::size_t length = texts[i].compression >= PNG_ITXT_COMPRESSION_NONE
                                   ? texts[i].itxt_length
                                   : texts[i].text_length;
    text.assign(texts[i].text, length);
    return true;
  }
  return false;
}

// Reads up to the script's chunk (before the image data, where the snapshot puts it) or
// through the whole file. Only plain data lives in this frame, since libpng leaves it by
// longjmp on an error.
bool readScriptText(ReadState& state, std::size_t alreadyRead, std::string& text, bool& found) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onReadError, onReadWarning);
  if (png == nullptr) {
    std::snprintf(state.error, sizeof state.error, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_free(png, state.row);
    png_destroy_read_struct(&png, &info, nullptr);
    if (state.error[0] == '\0') std::snprintf(state.error, sizeof state.error, "libpng");
    return false;
  }
  png_set_read_fn(png, &state, readFromFd);
  png_set_sig_bytes(png, static_cast<int>(alreadyRead));
  // A script file may hold 1 GiB, and its UTF-8 text takes up to three bytes a byte.
  constexpr std::size_t kMost = std::min<std::size_t>(
      std::numeric_limits<png_alloc_size_t>::max() / 4, 3 * kScriptSizeLimit + 1);
  png_set_chunk_malloc_max(png, kMost);
  png_set_user_limits(png, kMostSide, kMostSide);
  png_read_info(png, info);
  found = findScriptText(png, info, text);
  if (!found) {
    // Another writer may have put its texts after the picture: read past it, a row at a time.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    state.row = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y)
        png_read_row(png, state.row, nullptr);
    png_read_end(png, info);
    found = findScriptText(png, info, text);
  }
  png_free(png, state.row);
  state.row = nullptr;
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool fileStartsAsPng(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  uint8_t start[sizeof kPngSignature];
  const ssize_t n = read(fd, start, sizeof start);
  close(fd);
  return n == static_cast<ssize_t>(sizeof start) && startsAsPng(start);
}

std::variant<std::vector<uint8_t>, ScriptProblem> readPngScript(int fd, std::size_t alreadyRead) {
  ReadState state;
  state.fd = fd;
  std::string text;
  bool found = false;
  if (!readScriptText(state, alreadyRead, text, found)) {
    std::string reason = std::string("cannot read the PNG: ") + state.error;
    if (state.warning[0] != '\0') reason += " (" + std::string(state.warning) + ")";
    return ScriptProblem{0, 0, std::move(reason)};
  }
  if (!found) {
    std::string reason = std::string("the PNG holds no script (no \"") + kPngScriptKeyword +
                         "\" text: only a picture saved by plotwhisk --snapshot holds one)";
    if (state.warning[0] != '\0') reason += "; libpng: " + std::string(state.warning);
    return ScriptProblem{0, 0, std::move(reason)};
  }
  return scriptBytesOfUtf8(text);
}

}  // namespace pw
