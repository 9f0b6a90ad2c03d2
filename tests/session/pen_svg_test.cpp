// The pen's path (--svg-pen): which segments a run's moves give it, with the engine's own
// end points and clipping, where the pen lifts, and the SVG text of its layers. (The file
// itself, its refusals and failures, and its segments against the picture drawn are tested
// end to end in tests/e2e/svg_pen.sh.)

#include "session/pen_svg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "program/machine.h"
#include "support/scripted_platform.h"

namespace pw {
namespace {

// The path as "COLOUR: x,y x,y ... | x,y ..." for each colour in the order it was first
// drawn with, "; " between colours: each run between bars is drawn with the pen down.
std::string describe(const PenPath& path) {
  std::string out;
  for (const uint8_t colour : path.coloursInOrder()) {
    if (!out.empty()) out += "; ";
    out += std::to_string(colour) + ":";
    const PenPath::Colour& strokes = path.strokesOf(colour);
    for (std::size_t i = 0, run = 0; i < strokes.points.size(); ++i) {
      if (run < strokes.starts.size() && strokes.starts[run] == i) {
        out += run == 0 ? " " : " | ";
        ++run;
      } else {
        out += ' ';
      }
      out += std::to_string(strokes.points[i].x) + "," + std::to_string(strokes.points[i].y);
    }
  }
  return out;
}

// The pen's path of one redirected line, and the run's exit status.
struct PenRun {
  std::string path;
  int status = 0;
};

PenRun penPathOf(const std::string& line) {
  ScriptedPlatform platform;
  platform.redirectStdin(line + "\rexit\r");
  platform.redirectStdout();
  auto machine = std::make_unique<Machine>(platform);
  PenPath path;
  machine->observe(path);
  const int status = machine->run();
  return {describe(path), status};
}

struct PathCase {
  const char* line;
  const char* path;
};

// Every line starts with the pen at (320,210) in colour 5, scale 0 and no turn; the
// drawing area is (2,71)-(638,348).
TEST(PenPath, MovesGiveTheSegmentsTheEngineDrew) {
  const PathCase kCases[] = {
      {"U10", "5: 320,210 320,200"},
      // A box: each move starts where the last one ended, so the pen stays down.
      {"C2 BM200,150 R200 D100 L200 U100", "2: 200,150 400,150 400,250 200,250 200,150"},
      // Moves under B draw nothing: the pen lifts and comes down where the next line starts.
      {"BM100,100 R50 BM300,300 R50", "5: 100,100 150,100 | 300,300 350,300"},
      // A move back to where the pen was down needs no lift.
      {"R10 BR5 BL5 D10", "5: 320,210 330,210 330,220"},
      // N draws and returns: the next line starts back at the first point.
      {"BM100,100 NU20 NR20 D10", "5: 100,100 100,80 | 100,100 120,100 | 100,100 100,110"},
      // Turned and scaled moves end where the engine's geometry put them: TA30 U10 at
      // (313,201), TA30 R10 at (329,206), S8 TA30 U10 at (306,193), A1 U10 at (306,210) and
      // A2 U10 at (320,220); five U1 after TA30 step through (319,209), (319,208),
      // (318,207), (317,207) to (317,206).
      {"TA30 U10", "5: 320,210 313,201"},
      {"TA30 R10", "5: 320,210 329,206"},
      {"S8 TA30 U10", "5: 320,210 306,193"},
      {"A1 U10", "5: 320,210 306,210"},
      {"A2 U10", "5: 320,210 320,220"},
      {"TA30 U1U1U1U1U1", "5: 320,210 319,209 319,208 318,207 317,207 317,206"},
      // Clipped as the line is: (600,100)-(700,103) becomes (600,100)-(638,101), and the
      // way back from (700,103) to (600,106) enters at (638,105) (103 + 3 * 62/100 rounded),
      // so the pen lifts along the edge.
      {"BM600,100 M700,103 M600,106", "5: 600,100 638,101 | 638,105 600,106"},
      // A tie in clipping: (636,100)-(640,101) ends at (638,100).
      {"BM636,100 M640,101", "5: 636,100 638,100"},
      // From above the area into it: the part inside, then on from there.
      {"BM320,20 M320,100 D10", "5: 320,71 320,100 320,110"},
      // Wholly outside the area: nothing drawn, nothing in the path.
      {"BM700,100 M700,200", ""},
      // A move of no length is a dot; at the end of a run it adds nothing.
      {"R0", "5: 320,210 320,210"},
      {"R10 R0", "5: 320,210 330,210"},
      // Each colour is a path of its own, in the order the colours were first drawn with;
      // colour 0 draws too.
      {"C4 R10 C2 R10 C4 R10 C0 D5",
       "4: 320,210 330,210 | 340,210 350,210; 2: 330,210 340,210; "
       "0: 350,210 350,215"},
      // A fill is left out; the box around it is there.
      {"C2 BM300,200 R40 D40 L40 U40 BM+5,5 P4,2", "2: 300,200 340,200 340,240 300,240 300,200"},
  };
  for (const PathCase& c : kCases) {
    SCOPED_TRACE(c.line);
    const PenRun run = penPathOf(c.line);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.path, c.path);
  }
}

TEST(PenPath, ARejectedMoveDrawsNothingAndWhatCameBeforeStays) {
  const PathCase kCases[] = {
      {"U10 R5Q", "5: 320,210 320,200 325,200"},
      // Clipping (2,30000)-(1,-20000) overflows (error 6): the move draws nothing.
      {"R5 BM2,30000 M1,-20000", "5: 320,210 325,210"},
  };
  for (const PathCase& c : kCases) {
    SCOPED_TRACE(c.line);
    const PenRun run = penPathOf(c.line);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.path, c.path);
  }
}

TEST(PenPath, EachColourIsAStrokedPathInALayerOfItsOwn) {
  // A green run of two segments, a lift, a green dot; then a yellow segment. Each end point
  // at the centre of its pixel.
  PenPath path;
  path.addSegment(2, {200, 150, 400, 150});
  path.addSegment(2, {400, 150, 400, 250});
  path.addSegment(14, {10, 80, 20, 90});
  path.addSegment(2, {5, 75, 5, 75});
  ScreenPalette palette;
  palette.loadDefault();
  EXPECT_EQ(svgOfPenPath(path, palette),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" width=\"640\" "
            "height=\"480\" viewBox=\"0 0 640 350\" preserveAspectRatio=\"none\">\n"
            "<g inkscape:groupmode=\"layer\" id=\"colour2\" inkscape:label=\"2 green\">\n"
            "<path fill=\"none\" stroke=\"#00AA00\" stroke-width=\"1\" "
            "stroke-linecap=\"round\" stroke-linejoin=\"round\" "
            "d=\"M200.5 150.5L400.5 150.5L400.5 250.5M5.5 75.5L5.5 75.5\"/>\n"
            "</g>\n"
            "<g inkscape:groupmode=\"layer\" id=\"colour14\" inkscape:label=\"14 yellow\">\n"
            "<path fill=\"none\" stroke=\"#FFFF55\" stroke-width=\"1\" "
            "stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"M10.5 80.5L20.5 90.5\"/>\n"
            "</g>\n"
            "</svg>\n");
  // Nothing drawn: a picture with no layer. The next run's path starts empty.
  path.clear();
  EXPECT_EQ(svgOfPenPath(path, palette).find("<g "), std::string::npos);
}

}  // namespace
}  // namespace pw
