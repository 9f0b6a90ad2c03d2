#include "shell/shell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/graphics_screen.h"
#include "ground/errors.h"
#include "program/machine.h"
#include "support/machine_rooms.h"
#include "support/scripted_platform.h"
#include "support/text_cells.h"

namespace pw {
namespace {

struct DispatchCase {
  const char* input;
  int status;
};

// The four shell words end or continue the loop; near-misses go to the drawing language,
// where these particular lines are rejected (status 255).
TEST(ShellDispatch, ShellWordsAndNearMisses) {
  constexpr DispatchCase kCases[] = {
      {"exit\r", 0},         {"EXIT\r", 0},
      {"\r\r  \rexit\r", 0},  // empty and blank lines are drawing lines that draw nothing
      {" exit\r", 255},       // a blank before a shell word makes it a drawing line
      {"exit \r", 255},      {"Exit\r", 255},  // E moves, then X finds fewer than three bytes
      {"eXIT\r", 255},
  };
  for (const DispatchCase& c : kCases) {
    SCOPED_TRACE(c.input);
    ScriptedPlatform platform;
    platform.redirectStdin(c.input);
    auto machine = std::make_unique<Machine>(platform);
    EXPECT_EQ(machine->run(), c.status);
  }
}

struct HelpWordCase {
  const char* input;
  bool helpShown;
  ErrorNumber error;  // what ends the run
};

// Only the exact words show the help (a key turns each page), and the run then ends at the
// next read of the exhausted input (error 62). Any other mix of case, or a blank beside
// the word, is a drawing line: H, E and L move, then P finds no number and raises error 5.
TEST(ShellDispatch, HelpWordsAndNearMisses) {
  constexpr HelpWordCase kCases[] = {
      {"help\r", true, kInputPastEndOfFile},    {"HELP\r", true, kInputPastEndOfFile},
      {"Help\r", false, kIllegalFunctionCall},  {"hELP\r", false, kIllegalFunctionCall},
      {" help\r", false, kIllegalFunctionCall}, {"HELP \r", false, kIllegalFunctionCall},
  };
  for (const HelpWordCase& c : kCases) {
    SCOPED_TRACE(c.input);
    ScriptedPlatform platform;
    platform.redirectStdin(c.input);
    platform.redirectStdout();
    // One key for each page, pressed after the five-second start-up pause.
    for (int page = 1; page <= 6; ++page) platform.typeAt((5 + page) * kSeconds, " ");
    auto machine = std::make_unique<Machine>(platform);
    EXPECT_EQ(machine->run(), 255);
    EXPECT_EQ(rooms(*machine).runtime().currentError(), c.error);
    const std::string& out = platform.stdoutBytes();
    EXPECT_EQ(out.find("\xFE Either of two prefix") != std::string::npos, c.helpShown);
  }
}

// "Help" draws three one-unit lines from the centre (320,210) in the frame's colour 5
// before P fails: H to (319,209), E back up-right to (320,208), L to (319,208).
TEST(ShellDispatch, CapitalisedHelpDrawsBeforeItFails) {
  ScriptedPlatform platform;
  platform.redirectStdin("Help\r");
  platform.redirectStdout();
  auto machine = std::make_unique<Machine>(platform);
  EXPECT_EQ(machine->run(), 255);
  const PixelPlane& plane = rooms(*machine).screen().plane();
  int drawn = 0;
  for (int y = 71; y <= 348; ++y)
    for (int x = 2; x <= 638; ++x) drawn += plane.get(x, y) != 0;
  EXPECT_EQ(drawn, 4);
  for (const auto& [x, y] : {std::pair{320, 210}, {319, 209}, {320, 208}, {319, 208}})
    EXPECT_EQ(plane.get(x, y), 5) << x << "," << y;
}

// Before each prompt only cells 1 to 24 of row 5 are blanked: the echo of a 20-character
// line (columns 10 to 29) keeps its last five characters, in columns 25 to 29, under the
// next prompt and its short echo.
TEST(ShellPrompt, OnlyTheFirst24CellsOfThePromptRowAreBlanked) {
  ScriptedPlatform platform;
  platform.typeAt(6 * kSeconds, "U1U1U1U1U1U1U1U1U1U1\r");
  platform.typeAt(7 * kSeconds, "exit\r");
  auto machine = std::make_unique<Machine>(platform);
  EXPECT_EQ(machine->run(), 0);
  const PixelPlane& plane = rooms(*machine).screen().plane();
  const std::string row5 = "Command> exit" + std::string(11, ' ') + "1U1U1 ";
  EXPECT_TRUE(textShows(plane, 5, 1, row5, 4));
}

}  // namespace
}  // namespace pw
