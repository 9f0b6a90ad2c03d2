// The start-up screen as the shell builds it: banner rows and colours, the hint, the frame,
// the viewport, the graphics cursor and the colours left for the first command line.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "console/font.h"
#include "runtime/machine.h"
#include "support/scripted_platform.h"

namespace pw {
namespace {

// True when text cell (row, col) shows `ch` in `colour` on colour 0, pixel for pixel.
::testing::AssertionResult cellShows(const PixelPlane& plane, int row, int col, uint8_t ch,
                                     uint8_t colour) {
  for (int dy = 0; dy < kGlyphHeight; ++dy) {
    for (int dx = 0; dx < kGlyphWidth; ++dx) {
      const int x = (col - 1) * 8 + dx, y = (row - 1) * 14 + dy;
      const bool on = (kFont[ch][dy] >> (7 - dx)) & 1;
      if (plane.get(x, y) != (on ? colour : 0))
        return ::testing::AssertionFailure()
               << "cell (" << row << "," << col << ") pixel (" << x << "," << y << ") is "
               << int(plane.get(x, y)) << ", want " << int(on ? colour : 0);
    }
  }
  return ::testing::AssertionSuccess();
}

void expectRow(const PixelPlane& plane, int row, std::string_view text, uint8_t colour) {
  SCOPED_TRACE(std::string(text));
  for (std::size_t i = 0; i < text.size(); ++i)
    EXPECT_TRUE(cellShows(plane, row, static_cast<int>(i) + 1, static_cast<uint8_t>(text[i]), colour));
}

class StartupScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = std::make_unique<Machine>(platform_);
    ASSERT_TRUE(machine_->runtime().startUp());
    machine_->shell().buildStartupScreen();
  }
  ScriptedPlatform platform_;
  std::unique_ptr<Machine> machine_;
};

TEST_F(StartupScreenTest, BannerAndHintInTheirColours) {
  const PixelPlane& plane = machine_->screen().plane();
  expectRow(plane, 1, "Plotwhisk 2.0", 2);
  expectRow(plane, 5, "Enter 'HELP' to get help", 4);
  // Rows 2 to 4 are colour 3 from column 1, 20, 28 and 19 characters long: every lit pixel
  // of those rows is colour 3, and the cells after each text are blank.
  const int lengths[] = {20, 28, 19};
  for (int row = 2; row <= 4; ++row) {
    SCOPED_TRACE(row);
    int lit = 0;
    for (int y = (row - 1) * 14; y < row * 14; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint8_t p = plane.get(x, y);
        EXPECT_TRUE(p == 0 || p == 3);
        if (p && x >= lengths[row - 2] * 8) ADD_FAILURE() << "pixel lit past the text at x " << x;
        lit += p != 0;
      }
    EXPECT_GT(lit, 0);
  }
  EXPECT_EQ(machine_->console().textColor(), 4);
  EXPECT_EQ(machine_->console().cursor(), (TextCursor{6, 1}));
}

TEST_F(StartupScreenTest, FrameViewportCursorAndColour) {
  const GraphicsScreen& screen = machine_->screen();
  const PixelPlane& plane = screen.plane();
  // The outline of (1,70)-(639,349): 639 pixels on each of rows 70 and 349, and 278 more
  // on each of columns 1 and 639 between them: 2*639 + 2*278 = 1,834.
  EXPECT_EQ(plane.count(5), 1834);
  EXPECT_EQ(plane.get(1, 70), 5);
  EXPECT_EQ(plane.get(639, 349), 5);
  EXPECT_EQ(plane.get(0, 70), 0);   // column 0 stays outside the frame
  EXPECT_EQ(plane.get(2, 71), 0);   // the drawing area is empty
  EXPECT_EQ(plane.get(638, 348), 0);

  const Viewport& v = screen.viewport();
  EXPECT_EQ(v.left, 2);
  EXPECT_EQ(v.top, 71);
  EXPECT_EQ(v.right, 638);
  EXPECT_EQ(v.bottom, 348);
  EXPECT_EQ(v.origin, (Point{2, 71}));
  EXPECT_TRUE(v.set);
  EXPECT_EQ(v.coordinates, ViewCoordinates::kFromViewportCorner);
  // Centre: 2 + 637 div 2 = 320, 71 + 278 div 2 = 210.
  EXPECT_EQ(screen.cursor().point(), (Point{320, 210}));
  EXPECT_EQ(screen.cursor().fracX, 128);
  EXPECT_EQ(screen.cursor().fracY, 128);
  EXPECT_EQ(screen.drawingColor(), 5);
}

// The shell resets the drawing language's state beside each graphics reset of the start-up
// (mode, clear, viewport), so whatever it held before, the first line sees none of it.
TEST(StartupScreen, ResetsTheDrawingState) {
  ScriptedPlatform platform;
  Machine machine(platform);
  ASSERT_TRUE(machine.runtime().startUp());
  DrawState& state = machine.drawState();
  state.scale = 4;
  state.cosFactor = 0.5f;
  state.pendingB = true;
  state.pendingN = true;
  machine.shell().buildStartupScreen();
  EXPECT_EQ(state.scale, 0);
  EXPECT_FALSE(state.turned());
  EXPECT_FALSE(state.pendingB);
  EXPECT_FALSE(state.pendingN);
}

TEST_F(StartupScreenTest, PauseLastsNinetyOneTicks) {
  // Armed at time 0, the wait ends on the 91st tick: 91 / 18.2065 s, just under five seconds.
  const double seconds = static_cast<double>(platform_.now()) / kSeconds;
  EXPECT_GT(seconds, 90 / 18.2065);
  EXPECT_LE(seconds, 91 / 18.2065 + 1e-6);
}

}  // namespace
}  // namespace pw
