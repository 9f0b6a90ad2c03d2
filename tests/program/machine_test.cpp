#include "program/machine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/text_console.h"
#include "support/key_strokes.h"
#include "support/machine_rooms.h"
#include "support/scripted_platform.h"
#include "support/text_cells.h"

namespace pw {
namespace {

using ::testing::EndsWith;

constexpr std::string_view kReportOfQ =
    "\r\nIllegal function call in module PWHSK    at address 1F6A:0190\r\n";

TEST(MachineEnd, ExitEndsWithStatusZeroAndNoKeyWait) {
  for (const char* word : {"exit\r", "EXIT\r"}) {
    SCOPED_TRACE(word);
    ScriptedPlatform platform;
    platform.redirectStdin(word);
    platform.typeAt(20 * kSeconds, "x");  // would end a key wait; must stay unread
    auto machine = std::make_unique<Machine>(platform);
    EXPECT_EQ(machine->run(), 0);
    EXPECT_EQ(rooms(*machine).runtime().currentError(), 0);
    EXPECT_EQ(platform.displayRestored(), 1);
    EXPECT_EQ(platform.scriptLeft(), 2u);
  }
}

TEST(MachineEnd, ErrorWithRedirectedOutputWritesTheReportAndEndsWith255) {
  ScriptedPlatform platform;
  platform.redirectStdin("q\r");
  platform.redirectStdout();
  auto machine = std::make_unique<Machine>(platform);
  EXPECT_EQ(machine->run(), 255);
  EXPECT_THAT(platform.stdoutBytes(), EndsWith(std::string(kReportOfQ)));
  EXPECT_EQ(platform.displayRestored(), 1);
}

TEST(MachineEnd, EndOfRedirectedInputIsReportedAtTheRead) {
  ScriptedPlatform platform;
  platform.redirectStdin("u10");  // no Enter before the end
  platform.redirectStdout();
  auto machine = std::make_unique<Machine>(platform);
  EXPECT_EQ(machine->run(), 255);
  EXPECT_THAT(platform.stdoutBytes(),
              EndsWith("\r\nInput past end of file in module PWHSK    at address 1F6A:0116\r\n"));
}

// With no window the screen mode fails with error 5; the report goes to standard output as
// bytes and, as nobody can press a key, nothing waits.
TEST(MachineEnd, NoWindowReportsWithoutAKeyWait) {
  ScriptedPlatform platform;
  platform.failGraphicsMode();
  auto machine = std::make_unique<Machine>(platform);
  EXPECT_EQ(machine->run(), 255);
  EXPECT_EQ(platform.stdoutBytes(),
            "\r\nIllegal function call in module PWHSK    at address 1F6A:0014\r\n");
  EXPECT_TRUE(platform.waitStarts().empty());
}

// Every way to end, typed at the keyboard with both streams on the console. A key at 10 s
// answers the exit key wait where there is one; the start-up pause ends at the first key
// (or after 91 ticks, 4.998215 s, when none comes).
TEST(MachineEnd, ExitStatusOfEachWayToEnd) {
  struct Case {
    const char* name;
    void (*script)(ScriptedPlatform&);
    int status;
    Micros restoredAt;
  };
  const Case kCases[] = {
      {"exit", [](ScriptedPlatform& p) { p.typeAt(1 * kSeconds, "exit\r"); }, 0, 1 * kSeconds},
      {"run-time error",
       [](ScriptedPlatform& p) {
         p.typeAt(1 * kSeconds, "q\r");
         p.typeAt(10 * kSeconds, "x");
       },
       255, 10 * kSeconds},
      {"break at the prompt",
       [](ScriptedPlatform& p) {
         p.typeAt(1 * kSeconds, "u10");
         p.keysAt(2 * kSeconds, pc::pressCtrlLetter('c'));
         p.typeAt(10 * kSeconds, "x");
       },
       0, 10 * kSeconds},
      {"Ctrl+Break at the prompt",
       [](ScriptedPlatform& p) {
         p.keysAt(6 * kSeconds, pc::pressCtrlBreak());
         p.typeAt(10 * kSeconds, "x");
       },
       0, 10 * kSeconds},
      {"window closed at the prompt", [](ScriptedPlatform&) {}, 0, 4'998'215},
      {"window closed at the exit key wait",
       [](ScriptedPlatform& p) { p.typeAt(1 * kSeconds, "q\r"); }, 255,
       1 * kSeconds + 200 * kMillis},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform platform;
    c.script(platform);
    auto machine = std::make_unique<Machine>(platform);
    EXPECT_EQ(machine->run(), c.status);
    EXPECT_EQ(platform.displayRestored(), 1);
    EXPECT_EQ(platform.displayRestoredAt(), c.restoredAt);
    EXPECT_EQ(platform.scriptLeft(), 0u);
    EXPECT_TRUE(platform.stdoutBytes().empty());  // everything went to the screen
  }
}

std::string traceOf(const RunEnd& end) {
  return "status " + std::to_string(end.status) + ", error " + std::to_string(end.error) + " " +
         std::string(end.message) + ", line " + std::to_string(end.line) + ", column " +
         std::to_string(end.column);
}

// The end as the Machine tells it: the status, CurrentError with its message, and the
// session line and column of a rejected line only.
TEST(MachineEnd, RunEndOfEachWayToEnd) {
  struct Case {
    const char* name;
    void (*script)(ScriptedPlatform&);
    const char* end;
  };
  const Case kCases[] = {
      {"exit",
       [](ScriptedPlatform& p) {
         p.typeAt(1 * kSeconds, "u1\r");
         p.typeAt(2 * kSeconds, "exit\r");
       },
       "status 0, error 0 , line 0, column 0"},
      {"the second line rejected at its Q",
       [](ScriptedPlatform& p) {
         p.typeAt(1 * kSeconds, "u1\r");
         p.typeAt(2 * kSeconds, "r1 q\r");
         p.typeAt(10 * kSeconds, "x");
       },
       "status 255, error 5 Illegal function call, line 2, column 4"},
      {"a line whose clipping overflows",  // its last command's numbers end at 39
       [](ScriptedPlatform& p) {
         p.typeAt(1 * kSeconds, "U5 BM2,9999 BD9999 BD9999 BD3 M1,-20000\r");
         p.typeAt(10 * kSeconds, "x");
       },
       "status 255, error 6 Overflow, line 1, column 39"},
      {"break",  // the break's CurrentError is the text it writes
       [](ScriptedPlatform& p) {
         p.typeAt(1 * kSeconds, "u10");
         p.keysAt(2 * kSeconds, pc::pressCtrlLetter('c'));
         p.typeAt(10 * kSeconds, "x");
       },
       "status 0, error 32781 *Break*, line 0, column 0"},
      {"redirected input ending in a line",  // raised by the read: no line was returned
       [](ScriptedPlatform& p) {
         p.redirectStdin("u1\ru2");
         p.redirectStdout();
       },
       "status 255, error 62 Input past end of file, line 0, column 0"},
      {"no window", [](ScriptedPlatform& p) { p.failGraphicsMode(); },
       "status 255, error 5 Illegal function call, line 0, column 0"},
      {"window closed at the prompt", [](ScriptedPlatform&) {},
       "status 0, error 0 , line 0, column 0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform platform;
    c.script(platform);
    auto machine = std::make_unique<Machine>(platform);
    EXPECT_FALSE(machine->runEnd());
    machine->run();
    ASSERT_TRUE(machine->runEnd());
    EXPECT_EQ(traceOf(*machine->runEnd()), c.end);
  }
}

// The end is known from the moment the error ends the run, so a backend can show it during
// the exit key wait; before that, every wait finds none.
TEST(MachineEnd, RunEndIsKnownAtTheExitKeyWait) {
  class EndAskingPlatform final : public ScriptedPlatform {
   public:
    const Machine* machine = nullptr;
    std::vector<std::optional<RunEnd>> seen;
    WaitResult waitForEvent(Micros deadline, KeySink& sink) override {
      seen.push_back(machine->runEnd());
      return ScriptedPlatform::waitForEvent(deadline, sink);
    }
  };
  EndAskingPlatform platform;
  platform.typeAt(1 * kSeconds, "u1\r");
  platform.typeAt(2 * kSeconds, "q\r");
  platform.typeAt(10 * kSeconds, "x");
  auto machine = std::make_unique<Machine>(platform);
  platform.machine = machine.get();
  machine->run();
  const auto first = std::find_if(platform.seen.begin(), platform.seen.end(),
                                  [](const std::optional<RunEnd>& end) { return end.has_value(); });
  ASSERT_NE(first, platform.seen.end());
  ASSERT_NE(first, platform.seen.begin());  // the start-up pause and the prompts found none
  EXPECT_EQ(traceOf(**first), "status 255, error 5 Illegal function call, line 2, column 1");
  for (auto it = first; it != platform.seen.end(); ++it) EXPECT_TRUE(it->has_value());
}

// Ctrl+Break ends the start-up pause at once and stays in the buffer for the prompt, which
// ends the program; with standard output redirected "*Break*" follows the prompt's bytes
// and nothing waits.
TEST(MachineBreak, CtrlBreakDuringTheStartupPause) {
  ScriptedPlatform platform;
  platform.redirectStdout();
  platform.keysAt(1 * kSeconds, pc::pressCtrlBreak());
  auto machine = std::make_unique<Machine>(platform);
  EXPECT_EQ(machine->run(), 0);
  EXPECT_EQ(platform.displayRestoredAt(), 1 * kSeconds);
  EXPECT_THAT(platform.stdoutBytes(), EndsWith("Command> *Break*"));
}

// Ctrl+Break typed with a line does not interrupt its drawing: U10 draws from the centre
// (320,210) up to (320,200) in colour 5, and the break acts at the next prompt.
TEST(MachineBreak, BreakKeyTypedWithALineActsAfterTheDrawing) {
  ScriptedPlatform platform;
  platform.redirectStdout();
  platform.typeAt(1 * kSeconds, "u10\r");
  platform.keysAt(1 * kSeconds, pc::pressCtrlBreak());
  auto machine = std::make_unique<Machine>(platform);
  EXPECT_EQ(machine->run(), 0);
  EXPECT_NE(platform.stdoutBytes().find("Command> u10\r\n"), std::string::npos);
  EXPECT_THAT(platform.stdoutBytes(), EndsWith("Command> *Break*"));
  const std::vector<uint8_t>& frame = platform.lastFrame();
  ASSERT_EQ(frame.size(), 640u * 350u);
  for (int y = 200; y <= 210; ++y) EXPECT_EQ(frame[y * 640 + 320], 5) << y;
  EXPECT_EQ(frame[199 * 640 + 320], 0);
}

// During a help page the break key only turns the page; it waits in the buffer, ahead of
// the keys that turn the other five, and the next prompt reads it first.
TEST(MachineBreak, CtrlCDuringAHelpPageActsAtTheNextPrompt) {
  ScriptedPlatform platform;
  platform.redirectStdout();
  platform.typeAt(1 * kSeconds, "help\r");
  platform.keysAt(2 * kSeconds, pc::pressCtrlLetter('c'));
  for (int page = 2; page <= 6; ++page) platform.typeAt((page + 1) * kSeconds, "u");
  auto machine = std::make_unique<Machine>(platform);
  EXPECT_EQ(machine->run(), 0);
  EXPECT_EQ(platform.displayRestoredAt(), 7 * kSeconds);
  EXPECT_THAT(platform.stdoutBytes(), EndsWith("Command> *Break*"));
}

// The picture as it stood when the end sequence restored the display.
class LastFrame {
 public:
  explicit LastFrame(const ScriptedPlatform& platform) : pixels_(platform.lastFrame()) {}

  uint8_t at(int x, int y) const { return pixels_.at(static_cast<std::size_t>(y) * 640 + x); }

  ::testing::AssertionResult shows(int row, int col, std::string_view text, uint8_t colour) const {
    return textShows(pixels_, row, col, text, colour);
  }

  bool rowHasInk(int row) const {
    for (int y = (row - 1) * 14; y < row * 14; ++y)
      for (int x = 0; x < 640; ++x)
        if (at(x, y) != 0) return true;
    return false;
  }

 private:
  const std::vector<uint8_t>& pixels_;
};

// A rejected line: the 61-character report on row 7, row 8 left as it was (the frame's
// edges), "Hit any key to return to system" on row 9, all in the teletype colour.
TEST(MachineScreen, ReportOfARejectedLine) {
  ScriptedPlatform platform;
  platform.typeAt(1 * kSeconds, "Q\r");
  platform.typeAt(10 * kSeconds, "x");
  auto machine = std::make_unique<Machine>(platform);
  ASSERT_EQ(machine->run(), 255);
  const LastFrame frame(platform);
  ASSERT_EQ(platform.lastFrame().size(), 640u * 350u);
  EXPECT_TRUE(frame.shows(7, 1, "Illegal function call in module PWHSK    at address 1F6A:0190",
                          kTeletypeColor));
  EXPECT_TRUE(frame.shows(7, 62, std::string(18, ' '), 0));  // nothing past column 61
  EXPECT_EQ(frame.at(639, 90), 5);   // the frame's right edge beside the report
  for (int y = 98; y <= 111; ++y) {  // row 8: only the frame's two edges
    SCOPED_TRACE(y);
    EXPECT_EQ(frame.at(0, y), 0);
    EXPECT_EQ(frame.at(1, y), 5);
    EXPECT_EQ(frame.at(2, y), 0);
    EXPECT_EQ(frame.at(639, y), 5);
  }
  EXPECT_TRUE(frame.shows(9, 1, "Hit any key to return to system", kTeletypeColor));
  EXPECT_TRUE(frame.rowHasInk(9));  // the font really draws something
}

// U10 then Ctrl+C: "*Break*" right after the echo, from column 13; the key wait's message
// on row 6.
TEST(MachineScreen, BreakAfterTypedText) {
  ScriptedPlatform platform;
  platform.typeAt(1 * kSeconds, "U10");
  platform.keysAt(2 * kSeconds, pc::pressCtrlLetter('c'));
  platform.typeAt(10 * kSeconds, "x");
  auto machine = std::make_unique<Machine>(platform);
  ASSERT_EQ(machine->run(), 0);
  const LastFrame frame(platform);
  EXPECT_TRUE(frame.shows(5, 1, "Command> U10", 4));
  EXPECT_TRUE(frame.shows(5, 13, "*Break*", kTeletypeColor));
  EXPECT_TRUE(frame.shows(6, 1, "Hit any key to return to system", kTeletypeColor));
  EXPECT_EQ(platform.displayRestoredAt(), 10 * kSeconds);
}

// A letter ends the start-up pause at 1 s and is the first key of the line at the prompt.
// Nothing else comes, so the program ends at that prompt as if the window were closed.
TEST(MachineScreen, KeyThatEndsTheStartupPauseIsTypedAtThePrompt) {
  ScriptedPlatform platform;
  platform.typeAt(1 * kSeconds, "a");
  auto machine = std::make_unique<Machine>(platform);
  ASSERT_EQ(machine->run(), 0);
  EXPECT_EQ(platform.displayRestoredAt(), 1 * kSeconds);  // not 4.998215 s: the pause ended
  const LastFrame frame(platform);
  EXPECT_TRUE(frame.shows(5, 1, "Command> a", 4));
}

// Ctrl+C in the start-up pause ends it; the prompt is written and "*Break*" follows it at
// once, from column 10.
TEST(MachineScreen, CtrlCDuringTheStartupPause) {
  ScriptedPlatform platform;
  platform.keysAt(1 * kSeconds, pc::pressCtrlLetter('c'));
  platform.typeAt(10 * kSeconds, "x");
  auto machine = std::make_unique<Machine>(platform);
  ASSERT_EQ(machine->run(), 0);
  const LastFrame frame(platform);
  EXPECT_TRUE(frame.shows(5, 1, "Command> ", 4));
  EXPECT_TRUE(frame.shows(5, 10, "*Break*", kTeletypeColor));
  EXPECT_EQ(platform.displayRestoredAt(), 10 * kSeconds);
}

}  // namespace
}  // namespace pw
