/*
 * Draws the screen as SVG text made of filled rectangles, and writes such text to a file.
 * svgOfScreen paints the most frequent colour as one full-size rectangle; rectanglesOf joins equal
 * runs on neighbouring rows of the other colours, and each of those colours in use gets one path.
 * The rectangles do not overlap, so the order of the paths does not change the picture.
 * writeEndSvg passes the text to writeWholeFile, whose reason for a failure comes back in `why`.
 */
#include "session/svg_picture.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <unordered_map>
#include <vector>

#include "session/printable_name.h"
#include "session/replaced_file.h"

namespace pw {

namespace {

struct Rectangle {
  int x = 0, y = 0, width = 0, height = 0;
};

// The rectangles of the pixels of each colour but `background`, by colour.
std::array<std::vector<Rectangle>, 16> rectanglesOf(const PixelPlane& plane, uint8_t background) {
  std::array<std::vector<Rectangle>, 16> byColour;
  // The runs of the row above that may still grow, by where they lie: (x, end, colour)
  // packed into one key, with the rectangle's place in its colour's list.
  const auto keyOf = [](int x, int end, uint8_t colour) {
    // `end` is at most 640 and takes ten bits above the colour's four, so different runs have
    // different keys: x = 2, end = 5, colour = 1 gives 32768 + 80 + 1 = 32849.
    return static_cast<uint32_t>(x) << 14 | static_cast<uint32_t>(end) << 4 | colour;
  };
  std::unordered_map<uint32_t, std::size_t> growing, next;
  for (int y = 0; y < kPlaneHeight; ++y) {
    const uint8_t* row = plane.row(y);
    next.clear();
    for (int x = 0; x < kPlaneWidth;) {
      const uint8_t colour = row[x] & 15;
      int end = x + 1;
      while (end < kPlaneWidth && (row[end] & 15) == colour) ++end;
      if (colour != background) {
        const uint32_t key = keyOf(x, end, colour);
        std::vector<Rectangle>& list = byColour[colour];
        // Only a run with the same ends and colour as one directly above makes that rectangle
        // taller; a wider or narrower run starts a new one.
        if (const auto above = growing.find(key); above != growing.end()) {
          ++list[above->second].height;
          next.emplace(key, above->second);
        } else {
          list.push_back({x, y, end - x, 1});
          next.emplace(key, list.size() - 1);
        }
      }
      x = end;
    }
    // Runs that this row did not continue drop out here, so a rectangle never resumes after a gap.
    growing.swap(next);
  }
  return byColour;
}

uint8_t mostFrequentColour(const PixelPlane& plane) {
  std::array<std::size_t, 16> count{};
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x) ++count[plane.row(y)[x] & 15];
  uint8_t most = 0;
  // The strict comparison gives a tie to the lower colour number.
  for (uint8_t c = 1; c < 16; ++c)
    if (count[c] > count[most]) most = c;
  return most;
}

void appendColour(std::string& out, uint32_t rgb) {
  // The # sign, six digits and the closing zero fill the eight bytes exactly; the mask below rules
  // out a seventh digit.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  out += text;
}

}  // namespace

std::string svgOfScreen(const PixelPlane& plane, const ScreenPalette& palette) {
  const uint8_t background = mostFrequentColour(plane);
  const std::array<std::vector<Rectangle>, 16> byColour = rectanglesOf(plane, background);
  // The 350 rows are stretched to a height of 480, which gives the picture the shape 4:3.
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" "
      "viewBox=\"0 0 640 350\" preserveAspectRatio=\"none\" shape-rendering=\"crispEdges\">\n"
      "<rect width=\"640\" height=\"350\" fill=\"";
  appendColour(out, palette.rgb(background));
  out += "\"/>\n";
  char step[64];
  for (uint8_t colour = 0; colour < 16; ++colour) {
    const std::vector<Rectangle>& list = byColour[colour];
    if (list.empty()) continue;
    out += "<path fill=\"";
    appendColour(out, palette.rgb(colour));
    out += "\" d=\"";
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Rectangle& r = list[i];
      // A line of the text every few rectangles keeps it readable in an editor.
      const char* gap = i == 0 ? "" : i % 8 == 0 ? "\n" : " ";
      // A rectangle at (2, 3), 4 wide and 1 high, becomes M2 3h4v1h-4z: along the top, down, back
      // along the bottom, and z closes the left side.
      std::snprintf(step, sizeof step, "%sM%d %dh%dv%dh-%dz", gap, r.x, r.y, r.width, r.height,
                    r.width);
      out += step;
    }
    out += "\"/>\n";
  }
  out += "</svg>\n";
  return out;
}

bool writeWholeFile(const std::string& path, const std::string& text, std::string& why) {
  const std::string shown = printableName(path);
  ReplacedFile out;
  std::string reason;
  if (!out.open(path, reason)) {
    why = "cannot write " + shown + ": " + reason;
    return false;
  }
  // A failed write leaves an error number, put into words here, while open and commit give their
  // reason as text.
  if (!out.write({reinterpret_cast<const uint8_t*>(text.data()), text.size()})) {
    why = "cannot write " + shown + ": " + std::strerror(out.error());
    return false;
  }
  if (!out.commit(reason)) {
    why = "cannot write " + shown + ": " + reason;
    return false;
  }
  return true;
}

bool writeEndSvg(const std::optional<std::string>& path, const PixelPlane& plane,
                 const ScreenPalette& palette) {
  if (!path) return true;
  std::string why;
  if (writeWholeFile(*path, svgOfScreen(plane, palette), why)) return true;
  std::fprintf(stderr, "plotwhisk: SVG not written: %s\n", why.c_str());
  return false;
}

}  // namespace pw
