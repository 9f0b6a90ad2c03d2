#pragma once
// Helpers of the graphics tests: viewports, the program's viewport, and GraphicsTest, a
// fresh GraphicsScreen in mode 9 on a ScriptedPlatform. Pictures in art notation come from
// support/art.h, the error an action raises from support/error_of.h.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "graphics/graphics_screen.h"
#include "graphics/pixel_plane.h"
#include "graphics/viewport.h"
#include "ground/errors.h"
#include "shell/startup_layout.h"
#include "support/art.h"
#include "support/error_of.h"
#include "support/scripted_platform.h"

namespace pw {

// A set viewport from its corners, its origin at the top-left one.
inline Viewport viewportOf(int left, int top, int right, int bottom) {
  Viewport v;
  v.left = static_cast<int16_t>(left);
  v.top = static_cast<int16_t>(top);
  v.right = static_cast<int16_t>(right);
  v.bottom = static_cast<int16_t>(bottom);
  v.origin = {v.left, v.top};
  v.set = true;
  return v;
}

// The viewport inside the start-up frame, (2,71)-(638,348).
inline Viewport programViewport() {
  return viewportOf(kDrawingArea.left, kDrawingArea.top, kDrawingArea.right, kDrawingArea.bottom);
}

class GraphicsTest : public ::testing::Test {
 protected:
  GraphicsTest() { screen_.setScreenMode(9); }

  PixelPlane& plane() { return screen_.plane(); }

  // The program's start-up: clear (text colour 15 after the mode), the frame, then the
  // viewport inside it.
  void startUpScreen() {
    screen_.clearScreen(15);
    screen_.drawBox(kFrame.topLeft(), kFrame.bottomRight(), kFrameColor);
    screen_.setViewport(kDrawingArea.topLeft(), kDrawingArea.bottomRight());
  }

  void paint(int x0, int y0, std::initializer_list<std::string_view> rows) {
    paintArt(plane(), x0, y0, rows);
  }

  ScriptedPlatform platform_;
  GraphicsScreen screen_{platform_};
};

}  // namespace pw
