// The steps of a text as the page steps through them (StepRun over a StepHistory): the
// screen after every step, who set each pixel as of a step, and the pixels of a step that
// still show, against the screens the run itself showed at each step; with the saved
// screens thinned to a small cap, and with a budget of runs too small for the whole text,
// whose later steps are then answered by running the text again.

#include "backends/web/step_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/web/keyboardless_run.h"
#include "program/machine.h"

namespace pw {
namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(kPlaneWidth) * kPlaneHeight;
using Screen = std::vector<uint8_t>;

// Lines, a scale and turns, a Tab, a fill over most of the viewport, the help pages, and a
// line rejected at Q after a move partly outside the viewport: U3 is never run.
const std::vector<std::string> kLines = {
    "C14 BM100,150 R200", "S8 TA30 U10 A1 E5", "\tBM300,200 P2,14 N D20", "help",
    "C3 M10,10 L5 Q2 U3",
};

// The screens the run showed: [0] before the first step (blank), [k] after step k.
class ScreenRecorder final : public RunObserver {
 public:
  ScreenRecorder() : screens(1, Screen(kPixels, 0)) {}
  void commandRun(const CommandRecord&, const PixelPlane& screen) override { take(screen); }
  void consolePainted(const ConsoleRecord&, const PixelPlane& screen) override { take(screen); }
  std::vector<Screen> screens;

 private:
  void take(const PixelPlane& screen) {
    screens.emplace_back(screen.row(0), screen.row(0) + kPixels);
  }
};

std::vector<Screen> screensOfRun() {
  KeyboardlessRunPlatform platform(Script(kLines), RunListeners{});
  auto machine = std::make_unique<Machine>(platform);
  ScreenRecorder recorder;
  machine->observe(recorder);
  machine->run();
  return recorder.screens;
}

Screen copyOf(const PixelPlane& plane) { return {plane.row(0), plane.row(0) + kPixels}; }

// Checks every answer of `run` against the screens: a pixel's setter as of step k is the
// last step up to k after which the pixel differs from the screen before it.
void checkAgainst(StepRun& run, const std::vector<Screen>& screens) {
  ASSERT_EQ(run.lastStep() + 1, screens.size());
  for (uint32_t k = 0; k <= run.lastStep(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    ASSERT_EQ(copyOf(run.screenAfter(k)), screens[k]);
  }
  // Going back after the end answers the same.
  ASSERT_EQ(copyOf(run.screenAfter(7)), screens[7]);

  std::vector<uint32_t> owner(kPixels, 0);
  for (uint32_t k = 1; k <= run.lastStep(); ++k) {
    for (std::size_t p = 0; p < kPixels; ++p)
      if (screens[k][p] != screens[k - 1][p]) owner[p] = k;
    const bool asked = k % 5 == 0 || k == run.lastStep();
    if (!asked) continue;
    SCOPED_TRACE("as of step " + std::to_string(k));
    for (int y = 0; y < kPlaneHeight; y += 7)
      for (int x = (y / 7) % 5; x < kPlaneWidth; x += 5)
        ASSERT_EQ(run.setterAt(k, x, y), owner[static_cast<std::size_t>(y) * kPlaneWidth + x])
            << "(" << x << "," << y << ")";
    for (uint32_t s = 1; s <= k; s += 3) {
      std::size_t expected = 0;
      for (std::size_t p = 0; p < kPixels; ++p) expected += owner[p] == s;
      ASSERT_EQ(run.remainingPixels(s, k), expected) << "step " << s;
      for (std::size_t p = 0; p < kPixels; ++p)
        ASSERT_EQ(run.mask()[p], owner[p] == s ? 1 : 0) << "step " << s << ", pixel " << p;
    }
  }
}

TEST(StepRun, ScreensSettersAndRemainingPixelsAreTheRunsOwn) {
  const std::vector<Screen> screens = screensOfRun();
  StepHistory::Limits limits;
  limits.savedScreens = 3;  // thinned more than once over the 40-odd steps
  limits.stepsBetween = 4;
  StepRun run{Script(kLines), limits};
  checkAgainst(run, screens);
  EXPECT_LE(run.history().savedScreenCount(), 3u);
  EXPECT_EQ(run.reruns(), 0);
}

TEST(StepRun, StepsPastTheBudgetOfRunsAreRunAgain) {
  const std::vector<Screen> screens = screensOfRun();
  StepHistory::Limits limits;
  // The start-up screen's text takes over 2,000 runs; the lines of line 1 and 2 fit in what
  // is left, the fill of line 3 does not: it and every step after it keep none.
  limits.runs = 3000;
  StepRun run{Script(kLines), limits};
  EXPECT_TRUE(run.history().keptThrough(6));  // R200
  EXPECT_FALSE(run.history().keptThrough(run.lastStep()));
  checkAgainst(run, screens);
  EXPECT_GT(run.reruns(), 0);
}

// What the hints and the slider read of the commands: the editor's columns (a Tab is one
// character), the pen before and after, colour, scale and turn, and the rejected one last.
TEST(StepRun, CommandsAreTheEditorsWithTheirPens) {
  StepRun run{Script(kLines)};
  const StepHistory& history = run.history();
  std::vector<std::string> texts;
  for (const uint32_t step : history.commandSteps()) texts.push_back(run.textOf(step));
  EXPECT_EQ(texts,
            (std::vector<std::string>{"C14", "BM100,150", "R200", "S8", "TA30", "U10", "A1", "E5",
                                      "BM300,200", "P2,14", "N D20", "C3", "M10,10", "L5", "Q"}));
  const auto commandNamed = [&](const std::string& text) {
    for (const uint32_t step : history.commandSteps())
      if (run.textOf(step) == text) return step;
    ADD_FAILURE() << text;
    return 0u;
  };
  // R200 from the point BM100,150 moved to, in colour 14, neither scaled nor turned.
  const uint32_t r200 = commandNamed("R200");
  const StepHistory::Step& r = history.step(r200);
  EXPECT_EQ(r.line, 1u);
  EXPECT_EQ(r.column, 15);
  EXPECT_EQ(r.endColumn, 18);
  EXPECT_EQ(history.penBefore(r200), (PenPosition{100, 150, 128, 128}));
  EXPECT_EQ(r.penAfter, (PenPosition{300, 150, 128, 128}));
  EXPECT_EQ(r.color, 14);
  EXPECT_EQ(r.scale, 0);
  EXPECT_FALSE(r.turn);
  // Line 2's scale and turn hold for the moves after them: A1 replaces TA30 by 90 degrees.
  EXPECT_EQ(history.step(commandNamed("U10")).scale, 8);
  EXPECT_EQ(history.step(commandNamed("U10")).turn, 30);
  EXPECT_EQ(history.step(commandNamed("E5")).turn, 90);
  // After the Tab, BM300,200 is the line's characters 2 to 10 (typed, it stood at 9 to 17).
  const StepHistory::Step& bm = history.step(commandNamed("BM300,200"));
  EXPECT_EQ(bm.line, 3u);
  EXPECT_EQ(bm.column, 2);
  EXPECT_EQ(bm.endColumn, 10);
  EXPECT_EQ(bm.penAfter, (PenPosition{300, 200, 128, 128}));
  // The help pages are console steps of line 4, one to six.
  std::vector<int> pages;
  for (uint32_t k = 1; k <= run.lastStep(); ++k)
    if (history.step(k).console == ConsoleText::kHelpPage) {
      EXPECT_EQ(history.step(k).line, 4u);
      pages.push_back(history.step(k).page);
    }
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // Q is the last command and carries the error; the run ends with it.
  const StepHistory::Step& q = history.step(history.commandSteps().back());
  EXPECT_EQ(q.error, 5);
  EXPECT_EQ(q.line, 5u);
  EXPECT_EQ(q.column, 14);
  EXPECT_EQ(run.error(), 5);
  EXPECT_EQ(run.message(), "Illegal function call");
}

}  // namespace
}  // namespace pw
