// The animation of a drawing's build-up: its pace, the frames it takes and how it writes
// them (BuildUpAnimation, GifEncoder), and the --gif file (GifFile). The files are read
// here block by block, which shows the header, each frame's rectangle and delay; the pixels
// are checked against snapshots, decoded by another program, in tests/e2e/gif_*.sh.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "session/gif/gif_build_up.h"
#include "session/gif/gif_file.h"
#include "session/output_path.h"
#include "support/temp_dir.h"

namespace pw {
namespace {

struct Frame {
  FrameArea area;
  int delay = -1;
  friend bool operator==(const Frame&, const Frame&) = default;
};

std::ostream& operator<<(std::ostream& out, const Frame& f) {
  return out << "{" << f.area.left << "," << f.area.top << " " << f.area.width << "x"
             << f.area.height << " " << f.delay << "}";
}

// What the blocks of a GIF file say, read by their layout (no pixel is decoded).
struct GifBlocks {
  std::string version;
  int width = 0, height = 0;
  int globalColours = 0;
  int aspect = -1;
  std::vector<uint32_t> colours;
  std::string application;
  int loops = -1;
  std::vector<Frame> frames;
  bool trailer = false;
};

GifBlocks readBlocks(const std::vector<uint8_t>& d) {
  GifBlocks g;
  auto word = [&](std::size_t at) { return d.at(at) | d.at(at + 1) << 8; };
  g.version.assign(d.begin(), d.begin() + 6);
  g.width = word(6);
  g.height = word(8);
  std::size_t at = 13;
  if (d.at(10) & 0x80) {
    g.globalColours = 2 << (d[10] & 7);
    for (int i = 0; i < g.globalColours; ++i, at += 3)
      g.colours.push_back(d.at(at) << 16 | d.at(at + 1) << 8 | d.at(at + 2));
  }
  g.aspect = d.at(12);
  int delay = -1;
  auto subBlocks = [&]() {
    std::vector<uint8_t> data;
    while (d.at(at) != 0) {
      data.insert(data.end(), d.begin() + at + 1, d.begin() + at + 1 + d[at]);
      at += 1 + d[at];
    }
    ++at;
    return data;
  };
  while (at < d.size()) {
    const uint8_t kind = d[at++];
    if (kind == 0x21) {
      const uint8_t label = d.at(at++);
      if (label == 0xFF) {
        const uint8_t size = d.at(at);
        g.application.assign(d.begin() + at + 1, d.begin() + at + 1 + size);
        at += 1 + size;
        const std::vector<uint8_t> data = subBlocks();
        if (data.size() == 3 && data[0] == 1) g.loops = data[1] | data[2] << 8;
      } else {
        const std::vector<uint8_t> data = subBlocks();
        if (label == 0xF9) delay = data.at(1) | data.at(2) << 8;
      }
    } else if (kind == 0x2C) {
      g.frames.push_back({{word(at), word(at + 2), word(at + 4), word(at + 6)}, delay});
      at += 9 + 1;  // the descriptor, then the LZW code size
      subBlocks();
      delay = -1;
    } else {
      g.trailer = kind == 0x3B && at == d.size();
      break;
    }
  }
  return g;
}

// A plane with one box of colour `colour` at (x, y), `w` x `h` pixels.
void paint(PixelPlane& plane, int x, int y, int w, int h, uint8_t colour) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) plane.set(i, j, colour);
}

struct Recorded {
  std::vector<uint8_t> bytes;
  GifEncoder::Sink sink() {
    return [this](std::span<const uint8_t> b) {
      bytes.insert(bytes.end(), b.begin(), b.end());
      return true;
    };
  }
};

ScreenPalette defaultPalette() {
  ScreenPalette palette;
  palette.loadDefault();
  return palette;
}

constexpr FrameArea kWholeScreen{0, 0, 640, 350};

TEST(BuildUpPace, LinesPerFrameKeepsTheFramesTo280) {
  // The smallest power of two p with lines <= 280 p: 3,000 lines need more than
  // 3000 / 280 = 10.7 a frame, so 16; 10,000 more than 35.7, so 64; 300,000 more than
  // 1,071.4, so 2,048. Never fewer than one line a frame.
  const std::pair<std::size_t, std::size_t> kCases[] = {
      {0, 1},   {1, 1},     {280, 1},    {281, 2},       {560, 2},
      {561, 4}, {3000, 16}, {10000, 64}, {300000, 2048},
  };
  for (const auto& [lines, perFrame] : kCases) {
    SCOPED_TRACE(lines);
    EXPECT_EQ(linesPerFrame(lines), perFrame);
    EXPECT_LE((lines + perFrame - 1) / perFrame, kMostLineFrames);
  }
}

TEST(BuildUpPace, ChangedAreaIsTheBoxAroundEveryChangedPixel) {
  PixelPlane a, b;
  EXPECT_TRUE(changedArea(a, b).empty());
  b.set(100, 200, 4);
  EXPECT_EQ(changedArea(a, b), (FrameArea{100, 200, 1, 1}));
  b.set(30, 250, 1);  // lower and further left: the box grows both ways
  b.set(639, 0, 2);   // the top right corner
  EXPECT_EQ(changedArea(a, b), (FrameArea{30, 0, 610, 251}));
  a.set(639, 0, 2);  // the same colour on both sides is no change
  EXPECT_EQ(changedArea(a, b), (FrameArea{30, 200, 71, 51}));
}

TEST(BuildUpAnimation, HeaderHasThePlaneThePaletteTheAspectAndTheLoop) {
  Recorded out;
  BuildUpAnimation animation(out.sink(), FramePace::every(1));
  PixelPlane plane;
  const ScreenPalette palette = defaultPalette();
  animation.runEnds(plane, palette);
  const GifBlocks g = readBlocks(out.bytes);
  EXPECT_EQ(g.version, "GIF89a");
  EXPECT_EQ(g.width, 640);
  EXPECT_EQ(g.height, 350);
  EXPECT_EQ(g.aspect, 32);  // (32 + 15) / 64 = 0.734: the 4:3 screen's pixels, 0.729
  ASSERT_EQ(g.globalColours, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(g.colours[i], palette.rgb(static_cast<uint8_t>(i)));
  EXPECT_EQ(g.application, "NETSCAPE2.0");
  EXPECT_EQ(g.loops, 0);  // for ever
  EXPECT_TRUE(g.trailer);
  // A run that ends before any line is read: its one frame is the screen at the end.
  EXPECT_EQ(g.frames, (std::vector<Frame>{{kWholeScreen, kHoldDelay}}));
}

TEST(BuildUpAnimation, AFrameForEachLineThatChangedTheScreenThenTheHold) {
  Recorded out;
  BuildUpAnimation animation(out.sink(), FramePace::every(1));
  PixelPlane plane;
  const ScreenPalette palette = defaultPalette();
  animation.lineInputStarts(plane, palette);  // the start-up screen
  paint(plane, 10, 80, 5, 3, 4);
  animation.lineInputStarts(plane, palette);  // after line 1: a box
  animation.lineInputStarts(plane, palette);  // after line 2, which changed nothing
  paint(plane, 300, 100, 1, 1, 2);
  paint(plane, 200, 300, 2, 1, 2);
  animation.lineInputStarts(plane, palette);  // after line 3: two points far apart
  paint(plane, 0, 0, 1, 1, 9);
  animation.runEnds(plane, palette);  // the end: one more pixel
  EXPECT_EQ(readBlocks(out.bytes).frames, (std::vector<Frame>{
                                              {kWholeScreen, kFrameDelay},
                                              {{10, 80, 5, 3}, kFrameDelay},
                                              {{200, 100, 101, 201}, kFrameDelay},
                                              {{0, 0, 1, 1}, kHoldDelay},
                                          }));
  EXPECT_EQ(animation.frameInputs(), (std::vector<uint32_t>{0, 1, 3, BuildUpAnimation::kRunEnd}));
  EXPECT_EQ(animation.lineInputs(), 4u);
}

TEST(BuildUpAnimation, AnEndThatChangedNothingHoldsTheFrameBefore) {
  Recorded out;
  BuildUpAnimation animation(out.sink(), FramePace::every(1));
  PixelPlane plane;
  const ScreenPalette palette = defaultPalette();
  animation.lineInputStarts(plane, palette);
  paint(plane, 10, 80, 5, 3, 4);
  animation.lineInputStarts(plane, palette);
  animation.runEnds(plane, palette);
  EXPECT_EQ(readBlocks(out.bytes).frames,
            (std::vector<Frame>{{kWholeScreen, kFrameDelay}, {{10, 80, 5, 3}, kHoldDelay}}));
}

TEST(BuildUpAnimation, SeveralLinesAFrameTakeTheScreenAfterEachGroup) {
  Recorded out;
  BuildUpAnimation animation(out.sink(), FramePace::every(3));
  PixelPlane plane;
  const ScreenPalette palette = defaultPalette();
  // Eight line inputs, each after a line that sets one pixel of its own in row 100.
  for (int input = 0; input < 8; ++input) {
    if (input > 0) plane.set(input * 10, 100, 7);
    animation.lineInputStarts(plane, palette);
  }
  animation.runEnds(plane, palette);
  // Inputs 0, 3 and 6 are taken: lines 1-3 (x 10-30), 4-6 (x 40-60); the end has 7 (x 70).
  EXPECT_EQ(readBlocks(out.bytes).frames, (std::vector<Frame>{
                                              {kWholeScreen, kFrameDelay},
                                              {{10, 100, 21, 1}, kFrameDelay},
                                              {{40, 100, 21, 1}, kFrameDelay},
                                              {{70, 100, 1, 1}, kHoldDelay},
                                          }));
  EXPECT_EQ(animation.frameInputs(), (std::vector<uint32_t>{0, 3, 6, BuildUpAnimation::kRunEnd}));
}

TEST(BuildUpAnimation, ASinkThatRefusesEndsTheEncoding) {
  std::size_t offered = 0;
  BuildUpAnimation animation(
      [&](std::span<const uint8_t> bytes) {
        offered += bytes.size();
        return offered < 100;  // the header (61 bytes) and the loop (19) fit, no frame does
      },
      FramePace::every(1));
  PixelPlane plane;
  const ScreenPalette palette = defaultPalette();
  animation.lineInputStarts(plane, palette);  // the start-up frame is held back
  EXPECT_FALSE(animation.failed());
  paint(plane, 10, 80, 5, 3, 4);
  animation.lineInputStarts(plane, palette);  // now it is written, and refused
  EXPECT_TRUE(animation.failed());
  EXPECT_EQ(animation.error(), "");  // the sink's owner says why
  const std::size_t before = offered;
  paint(plane, 20, 80, 5, 3, 4);
  animation.lineInputStarts(plane, palette);
  animation.runEnds(plane, palette);
  EXPECT_EQ(offered, before);  // nothing is offered after the refusal
  EXPECT_TRUE(animation.frameInputs().empty());
}

class GifFileTest : public ::testing::Test {
 protected:
  std::vector<uint8_t> read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> names() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  }
  // Line inputs, each after a line that sets a pixel of its own, then the end.
  template <class Recorder>
  void drawLines(Recorder& recorder, int lines) {
    PixelPlane plane;
    const ScreenPalette palette = defaultPalette();
    for (int input = 0; input <= lines; ++input) {
      if (input > 0) plane.set(10 + input % 600, 80 + input / 600, 14);
      recorder.lineInputStarts(plane, palette);
    }
    recorder.runEnds(plane, palette);
  }

  TempDir temp_;
  const std::string dir_ = temp_.path().string();
};

TEST_F(GifFileTest, AnUnknownCountGivesTheFileThatTheCountWouldHaveGiven) {
  // 600 lines read at the growing pace, then paced at four lines a frame (linesPerFrame(600)),
  // against the same lines paced so from the start.
  GifFile gif;
  std::string why;
  ASSERT_TRUE(gif.open(dir_ + "/a.gif", std::nullopt, why)) << why;
  drawLines(gif, 600);
  EXPECT_FALSE(gif.failed());
  Recorded known;
  BuildUpAnimation paced(known.sink(), FramePace::every(linesPerFrame(600)));
  drawLines(paced, 600);
  EXPECT_EQ(read(dir_ + "/a.gif"), known.bytes);
  // Inputs 0, 4, ... 600; the end changed nothing, so the last of them is held.
  EXPECT_EQ(readBlocks(known.bytes).frames.size(), 151u);
  EXPECT_EQ(names(), std::vector<std::string>{"a.gif"});  // no temporary file
}

TEST_F(GifFileTest, AKnownCountIsPacedFromTheStart) {
  GifFile gif;
  std::string why;
  ASSERT_TRUE(gif.open(dir_ + "/a.gif", 600, why)) << why;
  drawLines(gif, 600);
  Recorded known;
  BuildUpAnimation paced(known.sink(), FramePace::every(4));
  drawLines(paced, 600);
  EXPECT_EQ(read(dir_ + "/a.gif"), known.bytes);
}

TEST_F(GifFileTest, AFileAlreadyThereIsReplacedWholeAndKeepsItsMode) {
  const std::string path = dir_ + "/a.gif";
  std::ofstream(path) << "old";
  chmod(path.c_str(), 0640);
  // A link to it is written through, and stays a link.
  const std::string link = dir_ + "/link.gif";
  ASSERT_EQ(symlink("a.gif", link.c_str()), 0);
  GifFile gif;
  std::string why;
  ASSERT_TRUE(gif.open(link, 2, why)) << why;
  drawLines(gif, 2);
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(readBlocks(read(path)).version, "GIF89a");
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(names(), (std::vector<std::string>{"a.gif", "link.gif"}));
}

TEST_F(GifFileTest, PathsThatCannotTakeTheFileAreRefusedBeforeAnythingIsWritten) {
  std::filesystem::create_directory(dir_ + "/sub");
  const std::pair<std::string, std::string> kCases[] = {
      {dir_ + "/sub", "Is a directory"},
      {dir_ + "/none/a.gif", "No such file or directory"},
      {"/dev/null", "not a regular file"},
  };
  for (const auto& [path, reason] : kCases) {
    SCOPED_TRACE(path);
    GifFile gif;
    std::string why;
    EXPECT_FALSE(gif.open(path, std::nullopt, why));
    EXPECT_EQ(why, reason);
  }
  EXPECT_EQ(names(), std::vector<std::string>{"sub"});
  EXPECT_TRUE(std::filesystem::is_empty(dir_ + "/sub"));
}

}  // namespace
}  // namespace pw
