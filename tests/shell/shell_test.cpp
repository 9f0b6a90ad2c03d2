#include "shell/shell.h"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/machine.h"
#include "support/scripted_platform.h"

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
      {"exit\r", 0},
      {"EXIT\r", 0},
      {"\r\r  \rexit\r", 0},  // empty and blank lines are drawing lines that draw nothing
      {" exit\r", 255},       // a blank before a shell word makes it a drawing line
      {"exit \r", 255},
      {"Exit\r", 255},  // E moves, then X finds fewer than three bytes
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

}  // namespace
}  // namespace pw
