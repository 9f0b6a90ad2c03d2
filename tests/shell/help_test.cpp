#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/text_console.h"
#include "program/machine.h"
#include "shell/shell.h"
#include "support/key_strokes.h"
#include "support/machine_rooms.h"
#include "support/scripted_platform.h"
#include "support/text_cells.h"

namespace pw {
namespace {

struct PageLine {
  int page;
  int row;
  std::string text;
};

// The page texts in code page 437, as each page shows them from column 2.
const PageLine kPageLines[] = {
    {1, 7, "\xFE Either of two prefix commands can precede any of the other"},
    {1, 8, "  movement commands in stringexpression$:"},
    {1, 9, "   B        Move, but do not plot any points."},
    {1, 10, "   N        Plot, but return to original position when done."},
    {1, 11, "\xFE The following commands specify movement in terms of n units:"},
    {1, 12, "   - The default unit size is one pixel."},
    {1, 13, "   - Unit size can be modified by the S command, which sets the"},
    {1, 14, "scale factor."},
    {1, 15, "   - If no unit argument is supplied, the graphics cursor is moved"},
    {1, 16, "one unit."},
    {2, 7, "  - The cursor-movement commands have the following effect:"},
    {2, 9, "    Command        Effect"},
    {2, 10,
     "    \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD    "
     "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
     "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"},
    {2, 11, "    U[n]           Move up n units."},
    {2, 12, "    D[n]           Move down n units."},
    {2, 13, "    L[n]           Move left n units."},
    {2, 14, "    R[n]           Move right n units."},
    {2, 15, "    E[n]           Move diagonally up and right n units."},
    {2, 16, "    F[n]           Move diagonally down and right n units."},
    {2, 17, "    G[n]           Move diagonally down and left n units."},
    {2, 18, "    H[n]           Move diagonally up and left n units."},
    {2, 19, "    M[{+|-}]x,y    Move absolute or relative."},
    {3, 7, " - If x is preceded by a plus (+) or minus"},
    {3, 8, "   (-), the movement is relative to the"},
    {3, 9, "   current point. The x and y are added to"},
    {3, 10, "   (or subtracted from) the coordinates of"},
    {3, 11, "   the current graphics position and"},
    {3, 12, "   movement is to that point."},
    {3, 13, " - If no sign precedes x, the movement is"},
    {3, 14, "   absolute. Movement is from the current"},
    {3, 15, "   cursor position to the point with"},
    {3, 16, "   coordinates x, y."},
    {3, 17, " HELP - this help"},
    {3, 18, " EXIT - exit to operating system."},
    {4, 7, "Command  Description  Range of values           Comments"},
    {4, 8,
     "\xCD\xCD\xCD\xCD\xCD\xCD\xCD  \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD  "
     "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
     "\xCD  "
     "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
     "\xCD\xCD"},
    {4, 9, "A n      Set angle    n = 0 to 3, where         Figures rotated 90\xF8 or"},
    {4, 10, "         rotation                 0 is 0\xF8,      270\xF8 are scaled so they"},
    {4, 11, "                                  1 is 90\xF8,     appear the same size"},
    {4, 12, "                                  2 is 180\xF8,    on a monitor screen"},
    {4, 13, "                                  3 is 270\xF8.    with a 4:3 aspect ratio."},
    {4, 15, "TA n     Turn an      -360 <= n <= 360          If n is positive, coun-"},
    {4, 16, "         angle                                  terclockwise rotation."},
    {5, 7, "S n      Set scale    1 <= n <= 255             Set scale factor n,"},
    {5, 8, "                                                which can range from 0"},
    {5, 9, "                                                to 255, inclusive."},
    {5, 10, "                                                Increase or decrease"},
    {5, 11, "                                                length of moves. The"},
    {5, 12, "                                                default for n is 4,"},
    {5, 13, "                                                which causes no scaling."},
    {5, 14, "                                                The scale factor"},
    {5, 15, "                                                multiplied by movement-"},
    {5, 16, "                                                Command arguments"},
    {5, 17, "                                                (divided by 4) gives"},
    {5, 18, "                                                the actual distance"},
    {5, 19, "                                                moved."},
    {5, 20, "C n      Set color                              Set current color."},
    {6, 7, "P p,b                                           p is the paint color"},
    {6, 8, "                                                for a figure's interior,"},
    {6, 9, "                                                while b is the"},
    {6, 10, "                                                paint color for the"},
    {6, 11, "                                                figure's border."},
};

// Blanks written from column 2 on rows 7 to 21 after each page.
constexpr int kBlanks[6][15] = {
    {66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66},
    {66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66},
    {66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66},
    {75, 76, 76, 76, 78, 75, 74, 66, 71, 70, 66, 66, 66, 66, 66},
    {72, 72, 71, 71, 71, 73, 72, 74, 74, 71, 72, 71, 71, 72, 74},
    {72, 72, 71, 71, 71, 73, 72, 74, 74, 71, 72, 71, 71, 72, 74},
};

// A scripted platform that keeps a copy of the plane and of the output at the start of
// every wait, so a test can see each help page while it is held.
class RecordingPlatform : public ScriptedPlatform {
 public:
  struct Seen {
    Micros at;
    std::vector<uint8_t> plane;
    std::string out;
  };
  void watch(const PixelPlane& plane) { plane_ = &plane; }
  const std::vector<Seen>& seen() const { return seen_; }
  // What was recorded at the last wait that began before `t`.
  const Seen& lastBefore(Micros t) const {
    const Seen* found = &seen_.front();
    for (const Seen& s : seen_)
      if (s.at < t) found = &s;
    return *found;
  }

  WaitResult waitForEvent(Micros deadline, KeySink& sink) override {
    Seen s{now(), {}, stdoutBytes()};
    if (plane_) s.plane.assign(plane_->row(0), plane_->row(0) + kPlaneWidth * kPlaneHeight);
    seen_.push_back(std::move(s));
    return ScriptedPlatform::waitForEvent(deadline, sink);
  }

 private:
  const PixelPlane* plane_ = nullptr;
  std::vector<Seen> seen_;
};

// The help on a machine set up as the shell leaves it at the prompt (text state reset,
// colour 4), with one Enter pressed at each of 1 to 6 seconds to turn the pages.
class HelpTest : public ::testing::Test {
 protected:
  HelpTest() : machine_(std::make_unique<Machine>(platform_)) {
    rooms(*machine_).console().resetTextState();
    rooms(*machine_).console().setTextColor(4);
    platform_.watch(rooms(*machine_).screen().plane());
    for (int k = 1; k <= 6; ++k) platform_.keysAt(k * kSeconds, pc::typeCharacter('\r'));
  }

  RecordingPlatform platform_;
  std::unique_ptr<Machine> machine_;
};

// With standard output redirected the pages arrive as lines: each page's texts, the key
// wait, then its 15 blank lines.
TEST_F(HelpTest, PagesAreWrittenByteExact) {
  rooms(*machine_).console().setStdoutConsole(false);
  rooms(*machine_).shell().showHelp();

  std::string expected;
  for (int page = 1; page <= 6; ++page) {
    SCOPED_TRACE(testing::Message() << "page " << page);
    for (const PageLine& line : kPageLines)
      if (line.page == page) expected += line.text + "\r\n";
    // Held on this page: everything up to its texts is out, none of its blanks.
    EXPECT_EQ(platform_.lastBefore(page * kSeconds).out, expected);
    for (int count : kBlanks[page - 1]) expected += std::string(count, ' ') + "\r\n";
  }
  EXPECT_EQ(platform_.stdoutBytes(), expected);
}

// On the screen each page stands at its rows from column 2 in colour 15 while it is held.
TEST_F(HelpTest, PagesStandAtTheirRows) {
  rooms(*machine_).shell().showHelp();
  for (int page = 1; page <= 6; ++page) {
    const std::vector<uint8_t>& pixels = platform_.lastBefore(page * kSeconds).plane;
    ASSERT_FALSE(pixels.empty());
    for (const PageLine& line : kPageLines) {
      if (line.page != page) continue;
      for (std::size_t i = 0; i < line.text.size(); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "page " << page << " row " << line.row << " col " << i + 2);
        ASSERT_TRUE(cellShows(pixels, line.row, static_cast<int>(i) + 2,
                              static_cast<uint8_t>(line.text[i]), 15));
      }
    }
  }
  EXPECT_EQ(rooms(*machine_).console().textColor(), 15);
  EXPECT_EQ(rooms(*machine_).console().cursor(), (TextCursor{7, 2}));
}

// The blank lines paint rows 7 to 21 from column 2 to the end of the longest blank line on
// each row colour 0; every other pixel keeps what was drawn there.
TEST_F(HelpTest, BlanksEraseOnlyTheirCells) {
  PixelPlane& plane = rooms(*machine_).screen().plane();
  plane.fill(9);
  rooms(*machine_).shell().showHelp();
  for (int row = 1; row <= 25; ++row) {
    int lastBlanked = 0;  // last column blanked on this row
    if (row >= 7 && row <= 21)
      for (const auto& page : kBlanks) lastBlanked = std::max(lastBlanked, 1 + page[row - 7]);
    for (int col = 1; col <= 80; ++col) {
      const uint8_t colour = (col >= 2 && col <= lastBlanked) ? 0 : 9;
      for (int y = (row - 1) * 14; y < row * 14; ++y)
        for (int x = (col - 1) * 8; x < col * 8; ++x)
          ASSERT_EQ(plane.get(x, y), colour) << "row " << row << " col " << col;
    }
  }
}

// The keys that turned the pages stay in the keyboard buffer.
TEST_F(HelpTest, PageKeysStayTyped) {
  rooms(*machine_).shell().showHelp();
  int enters = 0;
  while (const auto key = platform_.takeKey()) {
    EXPECT_EQ(key->charCode, 13);
    ++enters;
  }
  EXPECT_EQ(enters, 6);
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

int countOf(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

// The whole program with its output redirected: "help" at the prompt, pages turned by
// Enter, then the Enters read as empty lines. An Enter typed together with the help line is
// already waiting when page 1 is written, so it does not turn that page: seven Enters are
// left for the prompt, seven empty lines.
TEST(HelpProgram, PageKeysBecomeEmptyLines) {
  ScriptedPlatform platform;
  platform.redirectStdout();
  platform.typeAt(6 * kSeconds, "help\r\r");
  for (int k = 1; k <= 6; ++k) platform.typeAt((6 + k) * kSeconds, "\r");
  platform.typeAt(20 * kSeconds, "exit\r");
  auto machine = std::make_unique<Machine>(platform);
  EXPECT_EQ(machine->run(), 0);

  const std::string& out = platform.stdoutBytes();
  const std::string prompt = std::string(24, ' ') + "\r\nCommand> ";
  const std::size_t help = out.find("Command> help\r\n\xFE Either of two prefix");
  ASSERT_NE(help, std::string::npos) << out;
  std::string tail;
  for (int k = 0; k < 7; ++k) tail += prompt + "\r\n";
  tail += prompt + "exit\r\n";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  EXPECT_EQ(countOf(out, "Command> \r\n"), 7);
}

}  // namespace
}  // namespace pw
