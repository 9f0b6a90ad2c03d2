#pragma once
// The pen's path as SVG, for plotters and laser cutters: every segment that a drawing
// command drew, as it was drawn (its clipped ends, which the run's observer tells), in one
// stroked path per colour, each in a layer of its own as vector editors and plotter
// software read layers (a group with inkscape:groupmode="layer" and a label such as
// "2 green"). Moves under B and parts of a move outside the drawing area draw nothing and
// so lift the pen; a segment that starts where the last one of its colour ended goes on
// with the pen down. Fills are left out: a cutter would cut a hatch into strips, and the
// lines around a fill are in the path already. Nothing is left out for being covered
// later (by another colour, a fill, a help page): the pen drew it.
//
// The coordinates are the screen's, each end point at the centre of its pixel (x + 0.5,
// y + 0.5), so that the path lies over the pixels of the picture drawn; the viewBox is
// the 640x350 screen, shown at 640x480 for its 4:3 as the --svg picture is.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/pixel_plane.h"
#include "graphics/point.h"
#include "platform/run_observer.h"

namespace pw {

class PenPath final : public RunObserver {
 public:
  // The strokes of one colour, in the order they were drawn: `points` holds the pen-down
  // runs one after another, each starting at the index in `starts`.
  struct Colour {
    std::vector<Point> points;
    std::vector<uint32_t> starts;
  };

  // Adds a segment drawn in `colour`, from one end to the other.
  void addSegment(uint8_t colour, const PlaneSegment& segment);
  // Forgets every segment, for the next run.
  void clear();

  void commandRun(const CommandRecord& record, const PixelPlane& screen) override;
  void consolePainted(const ConsoleRecord&, const PixelPlane&) override {}

  // The colours drawn with, in the order they were first drawn with.
  const std::vector<uint8_t>& coloursInOrder() const { return order_; }
  const Colour& strokesOf(uint8_t colour) const { return colours_[colour & 15]; }

 private:
  Colour colours_[16];
  std::vector<uint8_t> order_;
};

// The SVG text of the path, its strokes in the palette's colours. Pure, for the page as well.
std::string svgOfPenPath(const PenPath& path, const ScreenPalette& palette);

// The path at the end of a run, when --svg-pen asked for it: its text written as it is
// made into a ReplacedFile, which then replaces `file`. A failure is said on standard
// error. Returns false only when a path was asked for and not written.
bool writeEndPenSvg(const std::optional<std::string>& file, const PenPath& path,
                    const ScreenPalette& palette);

}  // namespace pw
