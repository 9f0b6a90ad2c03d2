#pragma once
// StartedScreen: the drawing side of a fresh machine as the program sets it up before the
// first command line: mode 9, the frame in colour 5, the viewport (2,71)-(638,348). That
// leaves the cursor at (320,210) with fractions 128, the DrawingColor 5, no scale and no
// turn. Shared by the drawing tests and the drawing benchmark.

#include "draw/draw_commands.h"
#include "draw/draw_state.h"
#include "graphics/graphics_screen.h"
#include "graphics/run_watch.h"
#include "shell/startup_layout.h"
#include "support/scripted_platform.h"

namespace pw {

struct StartedScreen {
  StartedScreen() {
    screen.setScreenMode(9);
    screen.drawBox(kFrame.topLeft(), kFrame.bottomRight(), kFrameColor);
    screen.setViewport(kDrawingArea.topLeft(), kDrawingArea.bottomRight());
  }

  ScriptedPlatform platform;
  DrawState state;
  GraphicsScreen screen{platform};
  RunWatch watch{screen.plane()};
  DrawCommands draw{screen, state, watch};
};

}  // namespace pw
