#include "console/line_editor.h"

#include "console/key_waits.h"
#include "console/text_console.h"
#include "platform/platform.h"
#include "runtime/errors.h"

namespace pw {

LineEditor::LineEditor(TextConsole& console, KeyWaits& waits, Platform& platform)
    : console_(console), waits_(waits), platform_(platform) {}

// FIXME: stub until the line editor lands: reads redirected input up to CR.
std::string LineEditor::readLine(std::string_view prompt) {
  console_.printText(prompt);
  std::string line;
  for (;;) {
    StdinRead r = platform_.readStdinByte(waits_);
    if (r.kind != StdinRead::Kind::kByte) raiseError(kInputPastEndOfFile);
    if (r.byte == 13) return line;
    if (r.byte != 10) line.push_back(static_cast<char>(r.byte));
  }
}

}  // namespace pw
