// --gif-step command: a whole run whose GIF takes a frame after each command (its observer
// attached to the Machine, and the GIF told the line inputs and the end by the backend).
// The file is decoded by giflib's reader and each frame, drawn over the ones before it, is
// compared with the screen the run had after the command the frame stands for.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "program/machine.h"
#include "session/gif/gif_build_up.h"
#include "session/gif/gif_file.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace pw {
namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(kPlaneWidth) * kPlaneHeight;
using Screen = std::vector<uint8_t>;

Screen copyOf(const PixelPlane& plane) { return {plane.row(0), plane.row(0) + kPixels}; }

// What the backend tells the GIF (the screen at each line input and at the end), passed on,
// and the first line input's screen kept.
class FirstScreen final : public BuildUpRecorder {
 public:
  explicit FirstScreen(GifFile& gif) : gif_(gif) {}
  void lineInputStarts(const PixelPlane& plane, const ScreenPalette& palette) override {
    if (screen.empty()) screen = copyOf(plane);
    gif_.lineInputStarts(plane, palette);
  }
  void runEnds(const PixelPlane& plane, const ScreenPalette& palette) override {
    gif_.runEnds(plane, palette);
  }
  Screen screen;

 private:
  GifFile& gif_;
};

// The screen after each command.
struct CommandScreens final : RunObserver {
  void commandRun(const CommandRecord&, const PixelPlane& screen) override {
    screens.push_back(copyOf(screen));
  }
  void consolePainted(const ConsoleRecord&, const PixelPlane&) override {}
  std::vector<Screen> screens;
};

struct Decoded {
  std::vector<Screen> frames;  // each the whole screen once the frame is drawn
  int playTime = 0;            // hundredths of a second
};

Decoded decode(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  Decoded out;
  if (gif == nullptr) return out;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  Screen screen(kPixels, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    out.playTime += control.DelayTime;
    const GifImageDesc& area = image.ImageDesc;
    for (int y = 0; y < area.Height; ++y)
      for (int x = 0; x < area.Width; ++x) {
        const GifByteType pixel = image.RasterBits[y * area.Width + x];
        if (pixel != control.TransparentColor)
          screen[static_cast<std::size_t>(area.Top + y) * kPlaneWidth + area.Left + x] = pixel;
      }
    out.frames.push_back(screen);
  }
  DGifCloseFile(gif, &error);
  return out;
}

// What the frames must be: the first line input's screen, then the screen after every
// `perFrame`-th command where it changed, then the end where it changed.
std::vector<Screen> expectedFrames(const ScriptedPlatform& platform, const Screen& first,
                                   const CommandScreens& commands, std::size_t perFrame) {
  std::vector<Screen> frames{first};
  for (std::size_t k = perFrame; k <= commands.screens.size(); k += perFrame)
    if (commands.screens[k - 1] != frames.back()) frames.push_back(commands.screens[k - 1]);
  const Screen end(platform.lastFrame().begin(), platform.lastFrame().end());
  if (end != frames.back()) frames.push_back(end);
  return frames;
}

class GifStepTest : public ::testing::Test {
 protected:
  // Runs `input` (redirected standard input) with a GIF of a frame a command.
  Decoded run(const std::string& input) {
    std::string why;
    EXPECT_TRUE(gif_.open(path_, std::nullopt, why, GifStep::kCommand)) << why;
    platform_.redirectStdin(input);
    platform_.setListeners({&first_, nullptr});
    auto machine = std::make_unique<Machine>(platform_);
    machine->observe(gif_.commandFrames());
    machine->observe(commands_);
    machine->run();
    EXPECT_FALSE(gif_.failed());
    return decode(path_);
  }

  TempDir temp_;
  const std::string path_ = (temp_ / "steps.gif").string();
  GifFile gif_;
  FirstScreen first_{gif_};
  ScriptedPlatform platform_;
  CommandScreens commands_;
};

TEST_F(GifStepTest, EachFrameIsTheScreenAfterItsCommand) {
  // Moves that draw, ones that do not, a fill, a turn and an error.
  const Decoded gif =
      run("C2 BM200,150 R200 D100 L200 U100 BM+10,10 P3,2\rC14 TA30 R40 NU20\rU10 Q\r");
  ASSERT_EQ(commands_.screens.size(), 14u);
  const std::vector<Screen> expected = expectedFrames(platform_, first_.screen, commands_, 1);
  // A screen that a command left as the frame before it is no frame: BM200,150, BM+10,10,
  // TA30 and the rejected Q change nothing. The first command of each line shows the
  // line's echo, so C2 and C14 are frames; the end shows the report.
  ASSERT_EQ(expected.size(), 1 + 10 + 1);
  ASSERT_EQ(gif.frames.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(gif.frames[i] == expected[i]) << "frame " << i;
  EXPECT_EQ(gif.playTime, 10 * 11 + 200);
}

TEST_F(GifStepTest, ALongDrawingTakesSeveralCommandsAFrameAndPlaysAbout30Seconds) {
  // 1,000 commands in 100 lines, each changing the screen (the move of each line's start
  // shows its echo, every R1 a pixel of its own): linesPerFrame gives 4 commands a frame,
  // so the frames follow commands 4, 8, ... 1,000, and the end shows the report of the
  // input's end.
  std::string input;
  for (int line = 0; line < 100; ++line)
    input += "BM100," + std::to_string(100 + line) + "R1R1R1R1R1R1R1R1R1\r";
  const Decoded gif = run(input);
  ASSERT_EQ(commands_.screens.size(), 1000u);
  const std::vector<Screen> expected =
      expectedFrames(platform_, first_.screen, commands_, linesPerFrame(1000));
  ASSERT_EQ(gif.frames.size(), expected.size());
  EXPECT_EQ(gif.frames.size(), 1 + 250 + 1u);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(gif.frames[i] == expected[i]) << "frame " << i;
  EXPECT_LE(gif.playTime, 3020);
}

}  // namespace
}  // namespace pw
