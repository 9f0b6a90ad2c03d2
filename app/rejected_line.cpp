#include "rejected_line.h"

#include "ground/messages.h"

namespace pw {

std::optional<RejectedLine> rejectedLine(const Machine& machine, const ScriptSession& session,
                                         bool stdinRedirected) {
  const std::optional<Machine::LineRejection> rejection = machine.lineRejection();
  const std::optional<ScriptSession::LineSource> source = session.lastLine();
  if (!rejection || !source) return std::nullopt;
  RejectedLine rejected;
  rejected.typed = !source->script;
  rejected.source = source->script ? *source->script : (stdinRedirected ? "<stdin>" : "<keyboard>");
  rejected.line = source->script ? source->scriptLine : source->sessionLine;
  rejected.column = session.sourceColumn(rejection->column);
  rejected.message = messageText(static_cast<MessageId>(0x1000 + rejection->error));
  return rejected;
}

std::string diagnosticText(const RejectedLine& rejected) {
  return rejected.source + ":" + std::to_string(rejected.line) + ":" +
         std::to_string(rejected.column) + ": " + rejected.message;
}

}  // namespace pw
