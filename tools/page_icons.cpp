// Draws the page's icons with the program itself: runs the icon script (web/icon.pwk) as
// the page's GIF run does (the script typed, every other wait ended at once, the page's
// console), then writes a square of the screen around its centre as a PNG of each size
// asked for, in the palette's colours. The square is 256 pixels wide and 187 rows high:
// the screen's pixels are taller than wide (640x350 shown at 4:3), so that is square as
// the screen shows it. The web build runs it with node.
// Usage: page_icons SCRIPT OUTPUT_PREFIX SIZE...   (writes OUTPUT_PREFIX-SIZE.png)

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "backends/web/page_console.h"
#include "graphics/pixel_plane.h"
#include "program/machine.h"
#include "session/script.h"

namespace {

constexpr int kLeft = 192, kTop = 116, kWidth = 256, kHeight = 187;

class IconRunPlatform final : public pw::PageConsolePlatform {
 public:
  explicit IconRunPlatform(pw::Script script) { typeScript(std::move(script)); }

  void bell() override {}
  bool hasKeyboard() const override { return false; }
  pw::Micros now() const override { return jumpedTime(); }
  pw::WaitResult waitForEvent(pw::Micros deadline, pw::KeySink& sink) override {
    return waitWithoutKeyboard(deadline, sink);
  }
  // The screen as it stands at the end (its rows one after another), kept before the
  // display is restored.
  std::vector<uint8_t> pixels;
  pw::ScreenPalette palette;

 private:
  bool showScreen(const pw::PixelPlane&, const pw::ScreenPalette&) override { return true; }
  void restoreScreen() override {
    for (int y = 0; y < pw::kPlaneHeight; ++y)
      pixels.insert(pixels.end(), shownPlane()->row(y), shownPlane()->row(y) + pw::kPlaneWidth);
    palette = *shownPalette();
  }
};

// Encodes `size` rows of `size` palette indexes. Only plain data lives in this frame, since
// libpng leaves it by longjmp on an error.
bool encodeIcon(std::FILE* out, const png_byte* pixels, const png_color* colours, int size) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 16);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) png_write_row(png, pixels + y * size);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool writeIcon(const std::string& path, const std::vector<uint8_t>& screen,
               const pw::ScreenPalette& palette, int size) {
  png_color colours[16];
  for (int i = 0; i < 16; ++i) {
    const uint32_t rgb = palette.rgb(static_cast<uint8_t>(i));
    colours[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                  static_cast<png_byte>(rgb)};
  }
  std::vector<png_byte> pixels;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      pixels.push_back(
          screen[static_cast<std::size_t>(kTop + y * kHeight / size) * pw::kPlaneWidth +
                 static_cast<std::size_t>(kLeft + x * kWidth / size)] &
          15);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool encoded = encodeIcon(out, pixels.data(), colours, size);
  return std::fclose(out) == 0 && encoded;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: page_icons SCRIPT OUTPUT_PREFIX SIZE...\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  auto parsed = pw::parseScript(bytes);
  if (!file || std::holds_alternative<pw::ScriptProblem>(parsed)) {
    std::fprintf(stderr, "page_icons: %s cannot be read or typed\n", argv[1]);
    return 2;
  }
  IconRunPlatform platform(std::move(std::get<pw::Script>(parsed)));
  pw::Machine(platform).run();
  if (platform.pixels.empty()) {
    std::fprintf(stderr, "page_icons: the icon script drew no screen\n");
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const std::string path = std::string(argv[2]) + "-" + argv[i] + ".png";
    if (size <= 0 || !writeIcon(path, platform.pixels, platform.palette, size)) {
      std::fprintf(stderr, "page_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
