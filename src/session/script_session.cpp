#include "session/script_session.h"

#include "session/record.h"

namespace pw {

void ScriptSession::addScript(std::string name, Script script) {
  names_.push_back(std::move(name));
  typist_.add(std::move(script));
}

void ScriptSession::lineReturned(std::string_view line) {
  if (record_ != nullptr) record_->writeLine(line);
  if (keeping_) {
    if (returnedText_.empty()) returnedText_ += markBeforeFirstLine(line);  // as a record
    returnedText_ += line;
    returnedText_ += '\n';
  }
  lineFeedInLine_ = false;
  LineSource source;
  source.sessionLine = ++returned_;
  lastOrigin_ = typist_.lineReturned();
  if (lastOrigin_) {
    source.script = names_[lastOrigin_->script];
    source.scriptLine = lastOrigin_->line;
  }
  last_ = std::move(source);
}

std::size_t ScriptSession::sourceColumn(std::size_t typedColumn) const {
  if (!lastOrigin_) return typedColumn;
  return scriptColumnOf(typist_.lineText(*lastOrigin_), typedColumn);
}

}  // namespace pw
