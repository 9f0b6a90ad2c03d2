// What every backend does through BackendBase, seen on the scripted platform (one of them):
// the typist and the run's listeners hear of each line the prompt starts and returns, and
// the build-up recorder sees the screen the run shows.

#include "backends/base/backend_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/pixel_plane.h"
#include "program/machine.h"
#include "support/scripted_platform.h"

namespace pw {
namespace {

// The lines as the listener hears them, as one trace.
class LineTrace final : public LineListener {
 public:
  std::string trace;
  void lineInputStarts() override { trace += "start|"; }
  void lineReturned(std::string_view line, std::optional<ScriptLineOrigin> origin) override {
    trace += std::string(line);
    trace += origin ? " from " + std::to_string(origin->script) + ":" + std::to_string(origin->line)
                    : std::string(" typed");
    trace += "|";
  }
};

// The screens as the recorder sees them: the pixels of colour 5 around the pen's start at
// each line input, then at the end.
class ScreenTrace final : public BuildUpRecorder {
 public:
  std::string trace;
  void lineInputStarts(const PixelPlane& plane, const ScreenPalette&) override {
    trace += std::to_string(drawn(plane)) + " ";
  }
  void runEnds(const PixelPlane& plane, const ScreenPalette&) override {
    trace += "end " + std::to_string(drawn(plane));
  }

 private:
  // The drawing lies in 300..349 x 150..249, where nothing else is painted.
  static int drawn(const PixelPlane& plane) {
    int n = 0;
    for (int y = 150; y < 250; ++y)
      for (int x = 300; x < 350; ++x) n += plane.get(x, y) == 5;
    return n;
  }
};

TEST(BackendBase, TheTypistAndTheListenersHearOfEveryLine) {
  ScriptedPlatform platform;
  LineTrace lines;
  ScreenTrace screens;
  RunListeners listeners;
  listeners.lines = &lines;
  listeners.buildUp = &screens;
  platform.setListeners(listeners);
  platform.typeScript(Script{{"u10", "r10"}});
  platform.typeScript(Script{{"d3"}});
  platform.typeAt(kSeconds, "l5\r");  // after the scripts: the person's line
  EXPECT_TRUE(platform.typingScript());

  // The script's first key ends the start-up pause; the typist types each next line only
  // once it has heard that the one before was returned. The window closes at the fifth
  // prompt, which returns nothing.
  EXPECT_EQ(std::make_unique<Machine>(platform)->run(), 0);
  EXPECT_FALSE(platform.typingScript());
  EXPECT_EQ(lines.trace,
            "start|u10 from 0:1|start|r10 from 0:2|start|d3 from 1:1|start|l5 typed|start|");
  // From the pen's start at (320,210), in colour 5: U10 sets 11 pixels up to (320,200), R10
  // 10 more to (330,200), D3 3 more down to (330,203); L5 goes over row 203 from 330 to 325,
  // 5 new pixels. The screen at the end is the one of the last prompt.
  EXPECT_EQ(screens.trace, "0 11 21 24 29 end 29");
  EXPECT_FALSE(platform.displayActive());
}

TEST(BackendBase, AScreenThatCannotBeShownIsNoRunsScreen) {
  ScriptedPlatform platform;
  ScreenTrace screens;
  RunListeners listeners;
  listeners.buildUp = &screens;
  platform.setListeners(listeners);
  platform.failGraphicsMode();
  PixelPlane plane;
  ScreenPalette palette;
  EXPECT_FALSE(platform.enterGraphicsMode(plane, palette));
  EXPECT_FALSE(platform.displayActive());
  platform.lineInputStarts();  // no screen: the recorder is not told
  EXPECT_EQ(screens.trace, "");
}

}  // namespace
}  // namespace pw
