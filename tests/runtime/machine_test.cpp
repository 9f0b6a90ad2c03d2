#include "runtime/machine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/scripted_platform.h"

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
    EXPECT_EQ(machine->runtime().currentError(), 0);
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

}  // namespace
}  // namespace pw
