/*
 * Joins the machine's account of how a run ended with the session's account of where its last line
 * came from, for one diagnostic.
 */
#include "rejected_line.h"

namespace pw {

std::optional<RejectedLine> rejectedLine(const Machine& machine, const ScriptSession& session,
                                         bool stdinRedirected) {
  const std::optional<RunEnd> end = machine.runEnd();
  const std::optional<ScriptSession::LineSource> source = session.lastLine();
  // Watching asks this from its idle hook during a run, so finding no end yet is an ordinary case.
  if (!end || !end->lineRejected() || !source) return std::nullopt;
  RejectedLine rejected;
  rejected.typed = !source->script;
  rejected.source = source->script ? *source->script : (stdinRedirected ? "<stdin>" : "<keyboard>");
  // The end's own line number serves only typed lines, which have no script to count in.
  rejected.line = source->script ? source->scriptLine : end->line;
  rejected.column = session.sourceColumn(end->column);
  rejected.message = end->message;
  return rejected;
}

std::string diagnosticText(const RejectedLine& rejected) {
  return rejected.source + ":" + std::to_string(rejected.line) + ":" +
         std::to_string(rejected.column) + ": " + rejected.message;
}

}  // namespace pw
