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
    returnedText_ += line;
    returnedText_ += '\n';
  }
  lineFeedInLine_ = false;
  LineSource source;
  source.sessionLine = ++returned_;
  if (const std::optional<ScriptLineOrigin> origin = typist_.lineReturned()) {
    source.script = names_[origin->script];
    source.scriptLine = origin->line;
  }
  last_ = std::move(source);
}

}  // namespace pw
