#include "session/pen_svg.h"

#include <charconv>
#include <cstdio>

#include "session/svg_picture.h"

namespace pw {

namespace {

// The names the README's colour table gives.
constexpr const char* kColourNames[16] = {"black",     "blue",          "green",       "cyan",
                                          "red",       "magenta",       "brown",       "light grey",
                                          "dark grey", "light blue",    "light green", "light cyan",
                                          "light red", "light magenta", "yellow",      "white"};

void appendColour(std::string& out, uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  out += text;
}

// A coordinate of a pixel's centre: "200.5".
void appendCentre(std::string& out, int16_t coordinate) {
  char digits[8];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, coordinate);
  out.append(digits, end);
  out += ".5";
}

void appendPoint(std::string& out, char command, Point p) {
  out += command;
  appendCentre(out, p.x);
  out += ' ';
  appendCentre(out, p.y);
}

// The path data of one colour: each pen-down run a move to its start and lines on from it.
// A line of the text every hundred characters or so keeps it readable in an editor.
void appendPathData(std::string& out, const PenPath::Colour& strokes) {
  std::size_t lineStart = out.size();
  for (std::size_t run = 0; run < strokes.starts.size(); ++run) {
    const std::size_t first = strokes.starts[run];
    const std::size_t end =
        run + 1 < strokes.starts.size() ? strokes.starts[run + 1] : strokes.points.size();
    for (std::size_t i = first; i < end; ++i) {
      if (out.size() - lineStart >= 100) {
        out += '\n';
        lineStart = out.size();
      }
      appendPoint(out, i == first ? 'M' : 'L', strokes.points[i]);
    }
  }
}

}  // namespace

void PenPath::addSegment(uint8_t colour, const PlaneSegment& segment) {
  colour &= 15;
  Colour& strokes = colours_[colour];
  if (strokes.points.empty()) order_.push_back(colour);
  const Point from{segment.fromX, segment.fromY}, to{segment.toX, segment.toY};
  if (!strokes.points.empty() && strokes.points.back() == from) {
    // The pen is down there already: it goes on, unless the segment is that one pixel.
    if (to != from) strokes.points.push_back(to);
    return;
  }
  strokes.starts.push_back(static_cast<uint32_t>(strokes.points.size()));
  strokes.points.push_back(from);
  strokes.points.push_back(to);  // a single pixel is a run of no length: a dot
}

void PenPath::clear() {
  for (Colour& strokes : colours_) strokes = {};
  order_.clear();
}

void PenPath::commandRun(const CommandRecord& record, const PixelPlane&) {
  if (record.move && record.move->drawn) addSegment(record.color, *record.move->drawn);
}

std::string svgOfPenPath(const PenPath& path, const ScreenPalette& palette) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" width=\"640\" "
      "height=\"480\" viewBox=\"0 0 640 350\" preserveAspectRatio=\"none\">\n";
  for (const uint8_t colour : path.coloursInOrder()) {
    const std::string number = std::to_string(colour);
    out += "<g inkscape:groupmode=\"layer\" id=\"colour" + number + "\" inkscape:label=\"" +
           number + " " + kColourNames[colour] + "\">\n";
    out += "<path fill=\"none\" stroke=\"";
    appendColour(out, palette.rgb(colour));
    out += "\" stroke-width=\"1\" stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"";
    appendPathData(out, path.strokesOf(colour));
    out += "\"/>\n</g>\n";
  }
  out += "</svg>\n";
  return out;
}

bool writeEndPenSvg(const std::optional<std::string>& file, const PenPath& path,
                    const ScreenPalette& palette) {
  if (!file) return true;
  std::string why;
  if (writeWholeFile(*file, svgOfPenPath(path, palette), why)) return true;
  std::fprintf(stderr, "plotwhisk: pen SVG not written: %s\n", why.c_str());
  return false;
}

}  // namespace pw
