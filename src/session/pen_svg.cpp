#include "session/pen_svg.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "session/printable_name.h"
#include "session/replaced_file.h"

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

// The text of the SVG, given out in pieces of some 64 KiB as it is made, so that a long
// drawing's file needs no more memory than its points and one piece.
class SvgText {
 public:
  // `flush` takes each piece and returns false to stop; none: the whole text is kept.
  explicit SvgText(std::function<bool(const std::string&)> flush) : flush_(std::move(flush)) {}

  std::string& out() { return out_; }
  // The piece so far goes to `flush` when it is full (always, with `last`); false once
  // `flush` has refused one.
  bool pass(bool last = false) {
    if (!flush_ || (!last && out_.size() < kPiece)) return true;
    const bool taken = flush_(out_);
    out_.clear();
    return taken;
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  std::function<bool(const std::string&)> flush_;
  std::string out_;
};

// The path data of one colour: each pen-down run a move to its start and lines on from it.
// A line of the text every hundred characters or so keeps it readable in an editor.
bool appendPathData(SvgText& text, const PenPath::Colour& strokes) {
  std::size_t lineLength = 0;
  for (std::size_t run = 0; run < strokes.starts.size(); ++run) {
    const std::size_t first = strokes.starts[run];
    const std::size_t end =
        run + 1 < strokes.starts.size() ? strokes.starts[run + 1] : strokes.points.size();
    for (std::size_t i = first; i < end; ++i) {
      std::string& out = text.out();
      const std::size_t before = out.size();
      if (lineLength >= 100) {
        out += '\n';
        lineLength = 0;
      }
      appendPoint(out, i == first ? 'M' : 'L', strokes.points[i]);
      lineLength += out.size() - before;
      if (!text.pass()) return false;
    }
  }
  return true;
}

// The whole text, piece by piece; false when a piece was refused.
bool writePenSvg(SvgText& text, const PenPath& path, const ScreenPalette& palette) {
  text.out() +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" width=\"640\" "
      "height=\"480\" viewBox=\"0 0 640 350\" preserveAspectRatio=\"none\">\n";
  for (const uint8_t colour : path.coloursInOrder()) {
    std::string& out = text.out();
    const std::string number = std::to_string(colour);
    out += "<g inkscape:groupmode=\"layer\" id=\"colour" + number + "\" inkscape:label=\"" +
           number + " " + kColourNames[colour] + "\">\n";
    out += "<path fill=\"none\" stroke=\"";
    appendColour(out, palette.rgb(colour));
    out += "\" stroke-width=\"1\" stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"";
    if (!appendPathData(text, path.strokesOf(colour))) return false;
    text.out() += "\"/>\n</g>\n";
  }
  text.out() += "</svg>\n";
  return text.pass(true);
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
  SvgText text(nullptr);
  writePenSvg(text, path, palette);
  return std::move(text.out());
}

bool writeEndPenSvg(const std::optional<std::string>& file, const PenPath& path,
                    const ScreenPalette& palette) {
  if (!file) return true;
  const std::string shown = printableName(*file);
  ReplacedFile out;
  std::string why;
  bool written = out.open(*file, why);
  if (written) {
    SvgText text([&](const std::string& piece) {
      return out.write({reinterpret_cast<const uint8_t*>(piece.data()), piece.size()});
    });
    written = writePenSvg(text, path, palette);
    if (!written) why = std::strerror(out.error());
  }
  if (written) written = out.commit(why);
  if (written) return true;
  std::fprintf(stderr, "plotwhisk: pen SVG not written: cannot write %s: %s\n", shown.c_str(),
               why.c_str());
  return false;
}

}  // namespace pw
