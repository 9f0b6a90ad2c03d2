/*
 * Files each returned line: to the record if there is one, to the kept text if asked, and into the
 * source that later names the line and maps its columns.
 */
#include "session/script_session.h"

#include "session/record.h"

namespace pw {

void ScriptSession::addScript(std::string name, Script script) {
  names_.push_back(std::move(name));
  untyped_.push_back(std::move(script));
}

void ScriptSession::lineReturned(std::string_view line, std::optional<ScriptLineOrigin> origin) {
  if (record_ != nullptr) record_->writeLine(line);
  if (keeping_) {
    // Empty only before the first line, since every line adds at least its LF.
    if (returnedText_.empty()) returnedText_ += markBeforeFirstLine(line);  // as a record
    returnedText_ += line;
    returnedText_ += '\n';
  }
  lineFeedInLine_ = false;
  LineSource source;
  source.sessionLine = ++returned_;
  lastScriptLine_.reset();
  if (origin) {
    source.script = names_[origin->script];
    source.scriptLine = origin->line;
    lastScriptLine_ = std::string(origin->text);
  }
  last_ = std::move(source);
}

// After a Tab and an X, typed column 9 gives script column 2.
std::size_t ScriptSession::sourceColumn(std::size_t typedColumn) const {
  return lastScriptLine_ ? scriptColumnOf(*lastScriptLine_, typedColumn) : typedColumn;
}

}  // namespace pw
