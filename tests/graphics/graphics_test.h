#pragma once
// GraphicsTest: a fresh GraphicsScreen in mode 9 on a ScriptedPlatform, with helpers to
// paint a small picture into the plane and to read one back in the same notation as
// PixelPlane::art (one hex digit per pixel, '.' for 0, one line per row).

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "draw/draw_state.h"
#include "graphics/graphics_screen.h"
#include "runtime/errors.h"
#include "support/scripted_platform.h"

namespace pw {

// The number of the RunTimeError that `action` raises, or 0 when it raises none.
template <typename Action>
ErrorNumber errorOf(Action&& action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error.number();
  }
  return 0;
}

// The rows joined as PixelPlane::art writes them.
inline std::string picture(std::initializer_list<std::string_view> rows) {
  std::string out;
  for (std::string_view row : rows) {
    out += row;
    out += '\n';
  }
  return out;
}

class GraphicsTest : public ::testing::Test {
 protected:
  GraphicsTest() { screen_.setScreenMode(9); }

  PixelPlane& plane() { return screen_.plane(); }

  // The program's start-up: clear (text colour 15 after the mode), the frame in colour 5
  // drawn while the text colour is 4, then the viewport (2,71)-(638,348).
  void startUpScreen() {
    screen_.clearScreen(15);
    screen_.drawBox(1, 70, 639, 349, 5, 4);
    screen_.setViewport(2, 71, 638, 348, -1, -1, 0);
  }

  // Paints `rows` (art notation) with its top-left pixel at (x0, y0).
  void paint(int x0, int y0, std::initializer_list<std::string_view> rows) {
    int y = y0;
    for (std::string_view row : rows) {
      for (int i = 0; i < static_cast<int>(row.size()); ++i) {
        const char ch = row[i];
        const uint8_t colour = ch == '.' ? 0 : ch <= '9' ? ch - '0' : ch - 'A' + 10;
        plane().set(x0 + i, y, colour);
      }
      ++y;
    }
  }

  ScriptedPlatform platform_;
  DrawState drawState_;
  GraphicsScreen screen_{drawState_, platform_};
};

}  // namespace pw
