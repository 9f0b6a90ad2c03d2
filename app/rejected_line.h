#pragma once
// The line that ended a run because the drawing language rejected it: where it came from
// (a script and its line, or the prompt and the line's number in the session), the column
// at which it was found wrong, and the message, for standard error and the window's title.

#include <cstddef>
#include <optional>
#include <string>

#include "program/machine.h"
#include "session/script_session.h"

namespace pw {

struct RejectedLine {
  std::string source;  // the script's name, or <keyboard> or <stdin> for a typed line
  bool typed = false;  // typed at the prompt, not by a script
  std::size_t line = 0;
  std::size_t column = 0;
  std::string message;
};

// The line `machine` was ended by, so far: known as soon as the error is raised, before the
// exit key wait. None when no line has been rejected.
std::optional<RejectedLine> rejectedLine(const Machine& machine, const ScriptSession& session,
                                         bool stdinRedirected);

// "SOURCE:LINE:COLUMN: MESSAGE", as standard error names it after "plotwhisk: ".
std::string diagnosticText(const RejectedLine& rejected);

}  // namespace pw
