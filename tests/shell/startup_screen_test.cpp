// The start-up screen as the shell builds it: banner rows and colours, the hint, the frame,
// the viewport, the graphics cursor and the colours left for the first command line.

#include <gtest/gtest.h>

#include <string_view>

#include "support/scripted_platform.h"
#include "support/started_machine.h"
#include "support/text_cells.h"

namespace pw {
namespace {

void expectRow(const PixelPlane& plane, int row, std::string_view text, uint8_t colour) {
  EXPECT_TRUE(textShows(plane, row, 1, text, colour));
}

class StartupScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(started_.startup, StartupResult::kReady);
    started_.rooms().shell().buildStartupScreen();
  }
  ScriptedPlatform platform_;
  StartedMachine started_{platform_};
};

TEST_F(StartupScreenTest, BannerAndHintInTheirColours) {
  const PixelPlane& plane = started_.rooms().screen().plane();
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
  EXPECT_EQ(started_.rooms().console().textColor(), 4);
  EXPECT_EQ(started_.rooms().console().cursor(), (TextCursor{6, 1}));
}

TEST_F(StartupScreenTest, FrameViewportCursorAndColour) {
  const GraphicsScreen& screen = started_.rooms().screen();
  const PixelPlane& plane = screen.plane();
  // The outline of (1,70)-(639,349): 639 pixels on each of rows 70 and 349, and 278 more
  // on each of columns 1 and 639 between them: 2*639 + 2*278 = 1,834.
  EXPECT_EQ(plane.count(5), 1834);
  EXPECT_EQ(plane.get(1, 70), 5);
  EXPECT_EQ(plane.get(639, 349), 5);
  EXPECT_EQ(plane.get(0, 70), 0);  // column 0 stays outside the frame
  EXPECT_EQ(plane.get(2, 71), 0);  // the drawing area is empty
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

// The shell resets the drawing language's state beside the graphics resets of the start-up
// screen (clear, viewport): a scale and a turn set before it are gone afterwards. S8 TA30
// U10 would end at (306,193); unscaled and unturned, U10 from the centre ends at (320,200).
TEST_F(StartupScreenTest, ResetsTheDrawingState) {
  DrawCommands& draw = started_.rooms().draw();
  draw.executeDrawString("S8TA30");
  started_.rooms().shell().buildStartupScreen();
  draw.executeDrawString("U10");
  EXPECT_EQ(started_.rooms().screen().cursor().point(), (Point{320, 200}));
}

TEST_F(StartupScreenTest, PauseLastsNinetyOneTicks) {
  // Armed at time 0, the wait ends on the 91st tick: 91 / 18.2065 s, just under five seconds.
  const double seconds = static_cast<double>(platform_.now()) / kSeconds;
  EXPECT_GT(seconds, 90 / 18.2065);
  EXPECT_LE(seconds, 91 / 18.2065 + 1e-6);
}

}  // namespace
}  // namespace pw
