// Whole runs with scripts typed at the prompt (ScriptedPlatform with a ScriptSession).

#include "session/script_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ground/errors.h"
#include "program/machine.h"
#include "session/record.h"
#include "support/key_strokes.h"
#include "support/scripted_platform.h"

namespace pw {
namespace {

struct ScriptRun {
  ScriptedPlatform platform;
  ScriptSession session;
  int status = -1;
  std::optional<Machine::LineRejection> rejection;
};

// Runs the program with `scripts` typed at the prompt and `before` applied to the platform.
std::unique_ptr<ScriptRun> runScripts(const std::vector<std::vector<std::string>>& scripts,
                                      void (*before)(ScriptedPlatform&) = nullptr) {
  auto run = std::make_unique<ScriptRun>();
  int n = 0;
  for (const auto& lines : scripts)
    run->session.addScript("s" + std::to_string(++n) + ".pwk", Script{lines});
  run->platform.useSession(run->session);
  if (before) before(run->platform);
  auto machine = std::make_unique<Machine>(run->platform);
  run->status = machine->run();
  run->rejection = machine->lineRejection();
  return run;
}

// The picture the same lines give when read the existing way, from a redirected standard
// input with CR ends.
std::vector<uint8_t> frameFromRedirectedInput(const std::string& input,
                                              void (*before)(ScriptedPlatform&) = nullptr) {
  ScriptedPlatform platform;
  platform.redirectStdin(input);
  if (before) before(platform);
  auto machine = std::make_unique<Machine>(platform);
  EXPECT_EQ(machine->run(), 0);
  return platform.lastFrame();
}

TEST(ScriptSession, ScriptLinesDrawWhatTheSameLinesRedirectedDraw) {
  const std::vector<std::string> first = {"c2 u40 r40 d40 l40", "", "bm+10,-10 p14,2"};
  const std::vector<std::string> second = {"ta30 c4 e25 F25", "S8 C15 BM100,200 R5 U5"};
  auto run = runScripts({first, second, {"exit"}});
  EXPECT_EQ(run->status, 0);
  const std::vector<uint8_t> expected = frameFromRedirectedInput(
      "c2 u40 r40 d40 l40\r\rbm+10,-10 p14,2\rta30 c4 e25 F25\rS8 C15 BM100,200 R5 U5\rexit\r");
  ASSERT_EQ(run->platform.lastFrame().size(), expected.size());
  EXPECT_TRUE(run->platform.lastFrame() == expected);
  // The script's first key ended the start-up pause: no virtual time passed at all.
  EXPECT_EQ(run->platform.displayRestoredAt(), 0);
  ASSERT_TRUE(run->session.lastLine());
  EXPECT_EQ(run->session.lastLine()->sessionLine, 6u);
  EXPECT_EQ(run->session.lastLine()->script, "s3.pwk");
  EXPECT_EQ(run->session.lastLine()->scriptLine, 1u);
}

// Keys pressed while a script is typed come after its last line: the ones pressed during
// its first line (virtual time stands still while it is typed) neither turn its help pages
// nor join a line. After the last line the keyboard takes over.
TEST(ScriptSession, TypedKeysFollowTheScript) {
  auto run = runScripts({{"u10", "help", "l20"}}, [](ScriptedPlatform& p) {
    p.typeAt(0, "r7\r");
    for (int page = 1; page <= 6; ++page) p.keysAt(page * kSeconds, pc::pressShiftAlone());
    p.typeAt(10 * kSeconds, "exit\r");
  });
  EXPECT_EQ(run->status, 0);
  ASSERT_TRUE(run->session.lastLine());
  EXPECT_EQ(run->session.lastLine()->sessionLine, 5u);  // u10, help, l20, r7, exit
  EXPECT_FALSE(run->session.lastLine()->script);        // typed, not from a script
  EXPECT_TRUE(run->platform.lastFrame() ==
              frameFromRedirectedInput("u10\rhelp\rl20\rr7\rexit\r", [](ScriptedPlatform& p) {
                // Redirected input does not end the start-up pause: one more Shift does.
                for (int page = 0; page <= 6; ++page)
                  p.keysAt(page * kSeconds, pc::pressShiftAlone());
              }));
}

// A help page waits for a real key; the script's next line is typed only at the next prompt.
TEST(ScriptSession, HelpPageInAScriptWaitsForARealKey) {
  auto unanswered = runScripts({{"help", "u5"}});
  ASSERT_TRUE(unanswered->session.lastLine());
  EXPECT_EQ(unanswered->session.lastLine()->sessionLine, 1u);  // u5 was never typed

  // Shift alone turns a page and leaves nothing in the keyboard buffer.
  auto turnPages = [](ScriptedPlatform& p) {
    for (int page = 1; page <= 6; ++page) p.keysAt(page * kSeconds, pc::pressShiftAlone());
  };
  auto answered = runScripts({{"help", "u5", "exit"}}, turnPages);
  EXPECT_EQ(answered->status, 0);
  ASSERT_TRUE(answered->session.lastLine());
  EXPECT_EQ(answered->session.lastLine()->sessionLine, 3u);
  EXPECT_EQ(answered->session.lastLine()->scriptLine, 3u);
  EXPECT_TRUE(answered->platform.lastFrame() ==
              frameFromRedirectedInput("help\ru5\rexit\r", [](ScriptedPlatform& p) {
                // Redirected input does not end the start-up pause: one more Shift does.
                for (int page = 0; page <= 6; ++page)
                  p.keysAt(page * kSeconds, pc::pressShiftAlone());
              }));
}

// The column of a rejected line is the last character the scanner read before it found the
// line wrong, blanks not counted.
TEST(ScriptSession, RejectedLineNamesTheColumnWhereItWasFoundWrong) {
  struct Case {
    const char* line;
    ErrorNumber error;
    std::size_t column;
  };
  const Case kCases[] = {
      {"R5 Q7", kIllegalFunctionCall, 4},    // Q is no command
      {"B;U5", kIllegalFunctionCall, 2},     // a semicolon after B
      {"U5;;", kIllegalFunctionCall, 4},     // the second semicolon
      {"U12345;", kIllegalFunctionCall, 7},  // the character after a fifth digit
      {"U.5", kIllegalFunctionCall, 2},      // U moved 1; the point is no command
      {"U-  ", kIllegalFunctionCall, 2},     // a sign with nothing after it: its column
      {"M10,", kIllegalFunctionCall, 4},     // the comma, then no y
      {"A4", kIllegalFunctionCall, 2},       // A takes 0 to 3: the end of its number
      {"TA400 R1", kIllegalFunctionCall, 5},
      {"Help", kIllegalFunctionCall, 4},  // P with no number at the end of the line
      {"U=ab", kIllegalFunctionCall, 2},  // a bad kind byte: the "=" that starts it
      {"U=\x04"
       "ab",
       kIllegalFunctionCall, 5},  // good form, no variable: its third byte
      // Clipping the last move overflows: the end of that command's numbers.
      {"U5 BM2,9999 BD9999 BD9999 BD3 M1,-20000", kOverflow, 39},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    auto run = runScripts({{"u1", c.line, "r1"}});
    EXPECT_EQ(run->status, 255);
    ASSERT_TRUE(run->rejection);
    EXPECT_EQ(run->rejection->error, c.error);
    EXPECT_EQ(run->rejection->column, c.column);
    ASSERT_TRUE(run->session.lastLine());
    EXPECT_EQ(run->session.lastLine()->scriptLine, 2u);
  }
}

// A Tab reaches the prompt as blanks up to the next multiple of 8, but the column of a
// rejected script line counts the characters of its file, a Tab as one; a column among a
// Tab's blanks is the Tab's.
TEST(ScriptSession, RejectedColumnCountsATabAsOneCharacterOfTheFile) {
  struct Case {
    std::string line;
    std::size_t typedColumn;  // in the line the prompt returned
    std::size_t fileColumn;
  };
  const Case kCases[] = {
      // R1 ends at 2, the first Tab at 8 and 19 more at 160: the Q is the 161st
      // character typed and the 23rd of the file.
      {"R1" + std::string(20, '\t') + "QQQ", 161, 23},
      {"\tR5 Q7", 12, 5},
      {"M10,\t\t", 4, 4},  // the comma, the last character before the end
      {"\tU=ab", 10, 3},   // the = before a bad kind byte
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    auto run = runScripts({{"u1", c.line, "r1"}});
    ASSERT_TRUE(run->rejection);
    EXPECT_EQ(run->rejection->column, c.typedColumn);
    EXPECT_EQ(run->session.sourceColumn(run->rejection->column), c.fileColumn);
  }
  // A typed line has no file: its columns are those of the line as returned.
  auto typed = runScripts({{"u1"}}, [](ScriptedPlatform& p) {
    p.keysAt(kSeconds, pc::pressTab());
    p.typeAt(kSeconds + 1, "R5 Q7\r");
  });
  ASSERT_TRUE(typed->rejection);
  EXPECT_EQ(typed->rejection->column, 12u);
  EXPECT_EQ(typed->session.sourceColumn(12), 12u);
}

TEST(ScriptSession, OtherEndsAreNoRejection) {
  EXPECT_FALSE(runScripts({{"u1", "exit"}})->rejection);
  EXPECT_FALSE(runScripts({{"u1"}}, [](ScriptedPlatform& p) {
                 p.keysAt(kSeconds, pc::pressCtrlLetter('C'));
               })->rejection);
  ScriptedPlatform platform;
  platform.redirectStdin("u1\ru2");  // error 62 at the read, not a rejected line
  auto machine = std::make_unique<Machine>(platform);
  EXPECT_EQ(machine->run(), 255);
  EXPECT_FALSE(machine->lineRejection());
}

TEST(ScriptSession, RecordKeepsEveryReturnedLineAsReturned) {
  std::string pattern = (std::filesystem::temp_directory_path() / "plotwhisk-record-XXXXXX");
  const int fd = mkstemp(pattern.data());
  ASSERT_GE(fd, 0);
  close(fd);
  const char* path = pattern.c_str();
  {
    SessionRecord record;
    std::string why;
    ASSERT_TRUE(record.open(path, why)) << why;
    auto run = std::make_unique<ScriptRun>();
    run->session.addScript("a.pwk", Script{{" u1\t", "", "R2"}});
    run->session.setRecord(&record);
    run->platform.useSession(run->session);
    // A typed line, then Ctrl+C on an unfinished one, which returns nothing.
    run->platform.typeAt(kSeconds, "u2r2\r");
    run->platform.typeAt(2 * kSeconds, "d1");
    run->platform.keysAt(3 * kSeconds, pc::pressCtrlLetter('C'));
    auto machine = std::make_unique<Machine>(run->platform);
    EXPECT_EQ(machine->run(), 0);
    EXPECT_FALSE(record.failed());
  }
  std::FILE* file = std::fopen(path, "rb");
  ASSERT_NE(file, nullptr);
  char bytes[64] = {};
  const std::size_t n = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  std::remove(path);
  // The tab was typed as the Tab key: blanks up to the next multiple of 8.
  EXPECT_EQ(std::string(bytes, n), std::string(" u1     \n\nR2\nu2r2\n"));
}

TEST(ScriptSession, RecordThatCannotBeWrittenSaysSoOnceAndStops) {
  SessionRecord record;
  std::string why;
  ASSERT_TRUE(record.open("/dev/full", why)) << why;
  testing::internal::CaptureStderr();
  record.writeLine("u1");
  record.writeLine("u2");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(record.failed());
  EXPECT_EQ(said.find("plotwhisk: "), 0u);
  EXPECT_NE(said.find("/dev/full"), std::string::npos);
  EXPECT_EQ(said.find('\n'), said.size() - 1);  // one line
}

}  // namespace
}  // namespace pw
