#include "runtime/run_time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "program/machine.h"
#include "shell/shell_locations.h"
#include "support/key_strokes.h"
#include "support/machine_rooms.h"
#include "support/scripted_platform.h"
#include "support/started_machine.h"

namespace pw {
namespace {

// The runtime of a fresh machine, started up, with the graphics display showing (as the
// shell leaves it), so the end sequence runs as after a failed command line.
struct Started : StartedMachine {
  explicit Started(ScriptedPlatform& platform) : StartedMachine(platform) {
    EXPECT_EQ(startup, StartupResult::kReady);
    rooms().shell().setScreenMode(9);
  }
  Runtime& runtime() { return rooms().runtime(); }
};

TEST(ReportError, Bytes) {
  struct Case {
    ErrorNumber number;
    CodeLocation location;
    std::string bytes;
  };
  const Case kCases[] = {
      {5, kAfterExecuteDrawString,
       "\r\nIllegal function call in module PWHSK    at address 1F6A:0190\r\n"},
      {6, kAfterExecuteDrawString, "\r\nOverflow in module PWHSK    at address 1F6A:0190\r\n"},
      {7, kAfterExecuteDrawString, "\r\nOut of memory in module PWHSK    at address 1F6A:0190\r\n"},
      {62, kAfterReadLine,
       "\r\nInput past end of file in module PWHSK    at address 1F6A:0116\r\n"},
      {99, kAfterExecuteDrawString,  // id 0x1063 is not in the table
       "\r\nUnprintable error in module PWHSK    at address 1F6A:0190\r\n"},
      // Leading zeros and upper-case digits.
      {5,
       {0x00AB, 0x0C0D},
       "\r\nIllegal function call in module PWHSK    at address 00AB:0C0D\r\n"},
      // A fatal condition (below 0x9800) takes the full form; 0x9800 and up the message only.
      {0x9007,
       {0x1F6A, 0x0000},
       "\r\nOut of stack space in module PWHSK    at address 1F6A:0000\r\n"},
      {0x9803, kAfterReadLine, "\r\nDOS memory-arena error\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    ScriptedPlatform platform;
    platform.redirectStdout();
    const StartedMachine started(platform);
    ASSERT_EQ(started.startup, StartupResult::kReady);
    Runtime& runtime = started.rooms().runtime();
    runtime.setCodeLocation(c.location);
    runtime.recordError(c.number);
    runtime.reportError();
    EXPECT_EQ(platform.stdoutBytes(), c.bytes);
    EXPECT_EQ(runtime.exitStatus(), 255);
  }
}

TEST(ReportError, ErrorFiveLineIs61Characters) {
  ScriptedPlatform platform;
  platform.redirectStdout();
  const StartedMachine started(platform);
  ASSERT_EQ(started.startup, StartupResult::kReady);
  started.rooms().runtime().recordError(5);
  started.rooms().runtime().reportError();
  const std::string& out = platform.stdoutBytes();
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out.size() - 4, 61u);  // without the CR LF before and after
}

// Each start-up failure: its exact bytes, its status, and no screen change. Standard input
// holds "exit" so that a start-up that passes ends at once.
TEST(StartUp, Failures) {
  using Memory = StartupFacts::Memory;
  struct Case {
    const char* name;
    StartupFacts facts;
    std::string bytes;
    int status;
  };
  const Case kCases[] = {
      {"system 1.x ends at once", {1, 99, true, true, Memory::kOk}, "", 0},
      {"system 2.0",
       {2, 0, true, true, Memory::kOk},
       "\r\nrun-time error R6004\r\n- DOS 2.10 or later required",
       255},
      {"system 2.9",
       {2, 9, true, true, Memory::kOk},
       "\r\nrun-time error R6004\r\n- DOS 2.10 or later required",
       255},
      {"data and stack",
       {7, 0, false, true, Memory::kOk},
       "\r\nrun-time error R6000\r\n- stack overflow\r\n",
       255},
      {"floating point",
       {7, 0, true, false, Memory::kOk},
       "\r\nrun-time error R6002\r\n- floating point not loaded\r\n",
       255},
      {"memory records damaged",
       {7, 0, true, true, Memory::kArenaDamaged},
       "DOS memory-arena error",
       0},
      {"other memory failure", {7, 0, true, true, Memory::kOtherFailure}, "Far heap corrupt", 0},
      {"no string store", {7, 0, true, true, Memory::kNoStringSpace}, "Out of stack space", 0},
      // The checks run in order: the first failure is the one reported.
      {"version before data",
       {2, 0, false, false, Memory::kArenaDamaged},
       "\r\nrun-time error R6004\r\n- DOS 2.10 or later required",
       255},
      {"data before floating point",
       {7, 0, false, false, Memory::kArenaDamaged},
       "\r\nrun-time error R6000\r\n- stack overflow\r\n",
       255},
      {"floating point before memory",
       {7, 0, true, false, Memory::kArenaDamaged},
       "\r\nrun-time error R6002\r\n- floating point not loaded\r\n",
       255},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform platform;
    platform.setStartupFacts(c.facts);
    platform.redirectStdin("exit\r");
    auto machine = std::make_unique<Machine>(platform);
    EXPECT_EQ(machine->run(), c.status);
    EXPECT_EQ(platform.stdoutBytes(), c.bytes);
    EXPECT_EQ(platform.graphicsModeEntered(), 0);
    EXPECT_TRUE(platform.waitStarts().empty());  // no key wait, no pause
    EXPECT_FALSE(rooms(*machine).waits().state().keyboardHookInstalled);
  }
}

TEST(StartUp, PassesFromSystem2Point10AndRecordsTheStreams) {
  ScriptedPlatform platform;
  platform.setStartupFacts({2, 10, true, true, StartupFacts::Memory::kOk});
  platform.redirectStdin("exit\r");
  const StartedMachine started(platform);
  ASSERT_EQ(started.startup, StartupResult::kReady);
  const Runtime& runtime = started.rooms().runtime();
  EXPECT_TRUE(runtime.startupState().completed);
  EXPECT_FALSE(runtime.startupState().stdinConsole);
  EXPECT_TRUE(runtime.startupState().stdoutConsole);
  EXPECT_FALSE(started.rooms().console().stdinConsole());
  EXPECT_TRUE(started.rooms().console().stdoutConsole());
  EXPECT_TRUE(started.rooms().waits().state().keyboardHookInstalled);
  EXPECT_EQ(platform.stdoutBytes(), "");
}

// The exit key wait of an error, on virtual time from 0; "Hit any key to return to system"
// is shown at time 0 and the pause after it lasts 0.2 s.
TEST(ExitKeyWait, DiscardingRules) {
  struct Timed {
    Micros at;
    std::vector<ScanEvent> events;
  };
  struct Case {
    const char* name;
    bool keyInBuffer;  // a key already waiting when the end sequence starts
    std::vector<Timed> script;
    Micros endsAt;
    std::size_t scriptLeft;
  };
  const Case kCases[] = {
      {"keys before the message and during the pause are discarded",
       true,
       {{0, pc::typeCharacter('a')},
        {100 * kMillis, pc::typeCharacter('b')},
        {2 * kSeconds, pc::typeCharacter('c')}},
       2 * kSeconds,
       0},
      {"an extended key ends it with one press",
       false,
       {{1 * kSeconds, pc::pressExtended(pc::kRight)}, {3 * kSeconds, pc::typeCharacter('x')}},
       1 * kSeconds,
       2},
      {"keys typed with the one taken are discarded",
       false,
       {{1 * kSeconds, pc::typeCharacter('y')}, {1 * kSeconds, pc::typeCharacter('z')}},
       1 * kSeconds,
       0},
      {"Shift alone stores no key",
       false,
       {{1 * kSeconds, pc::pressShiftAlone()}, {2 * kSeconds, pc::typeCharacter('x')}},
       2 * kSeconds,
       0},
      {"the hook still swallows Ctrl+Num Lock",
       false,
       {{1 * kSeconds, pc::pressCtrlNumLock()}, {2 * kSeconds, pc::typeCharacter('x')}},
       2 * kSeconds,
       0},
      {"the window closes", false, {}, 200 * kMillis, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform platform;
    if (c.keyInBuffer) {
      platform.typeAt(0, "k");
    }
    for (const Timed& t : c.script) platform.keysAt(t.at, t.events);
    Started started(platform);
    if (c.keyInBuffer) {
      started.rooms().waits().waitUntil(kForever);  // hands the 'k' (and the 'a') on
      ASSERT_TRUE(platform.keyWaiting());
    }
    started.runtime().recordError(5);
    started.runtime().shutDown(ExitKeyWait::kWhenDue);
    EXPECT_EQ(platform.displayRestored(), 1);
    EXPECT_EQ(platform.displayRestoredAt(), c.endsAt);
    EXPECT_EQ(platform.scriptLeft(), c.scriptLeft);
    EXPECT_FALSE(platform.keyWaiting());
    EXPECT_EQ(platform.stdoutBytes(), "");  // all of it went to the screen
    EXPECT_FALSE(started.rooms().waits().state().keyboardHookInstalled);
    EXPECT_FALSE(started.rooms().waits().state().timerHookInstalled);
    EXPECT_EQ(started.runtime().exitStatus(), 255);
  }
}

// No key wait: no error pending, a stream redirected, or the window already closed.
TEST(ExitKeyWait, Skipped) {
  struct Case {
    const char* name;
    bool stdinRedirected;
    bool stdoutRedirected;
    ErrorNumber error;
    ExitKeyWait keyWait;
  };
  constexpr ExitKeyWait kDue = ExitKeyWait::kWhenDue;
  const Case kCases[] = {
      {"exit", false, false, 0, kDue},
      {"standard input redirected", true, false, 5, kDue},
      {"standard output redirected", false, true, 5, kDue},
      {"both redirected", true, true, 5, kDue},
      {"window closed", false, false, 5, ExitKeyWait::kNever},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform platform;
    if (c.stdinRedirected) platform.redirectStdin("");
    if (c.stdoutRedirected) platform.redirectStdout();
    platform.typeAt(1 * kSeconds, "x");
    Started started(platform);
    if (c.error != 0) started.runtime().recordError(c.error);
    started.runtime().shutDown(c.keyWait);
    EXPECT_TRUE(platform.waitStarts().empty());
    EXPECT_EQ(platform.displayRestoredAt(), 0);
    EXPECT_EQ(platform.stdoutBytes(), "");  // neither a line end nor the message
  }
}

TEST(BreakPath, RedirectedWritesBreakAndEndsWithStatusZero) {
  ScriptedPlatform platform;
  platform.redirectStdout();
  platform.typeAt(0, "ab");
  Started started(platform);
  started.rooms().waits().waitUntil(kForever);
  ASSERT_TRUE(platform.keyWaiting());
  started.runtime().recordBreak();
  EXPECT_FALSE(platform.keyWaiting());  // typed-ahead keys discarded
  EXPECT_EQ(started.runtime().currentError(), 0x800D);
  started.runtime().shutDown(ExitKeyWait::kWhenDue);
  EXPECT_EQ(platform.stdoutBytes(), "*Break*");  // no line end before or after
  EXPECT_EQ(started.runtime().exitStatus(), 0);
  EXPECT_EQ(platform.waitStarts().size(), 1u);  // only the wait above: no key wait
}

TEST(BreakPath, OnTheConsoleWaitsForAKey) {
  ScriptedPlatform platform;
  platform.typeAt(3 * kSeconds, "x");
  Started started(platform);
  started.runtime().recordBreak();
  started.runtime().shutDown(ExitKeyWait::kWhenDue);
  EXPECT_EQ(platform.displayRestoredAt(), 3 * kSeconds);
  EXPECT_EQ(started.runtime().exitStatus(), 0);
}

}  // namespace
}  // namespace pw
