/*
 * Moves the typing position through the queued scripts, skipping finished and empty ones at once,
 * so typing() holds only while a line is left for nextByte to read.
 */
#include "keys/script_typist.h"

namespace pw {

void ScriptTypist::add(Script script) {
  scripts_.push_back(std::move(script));
  skipEmptyScripts();
}

void ScriptTypist::skipEmptyScripts() {
  while (script_ < scripts_.size() && line_ >= scripts_[script_].lineCount()) {
    ++script_;
    line_ = 0;
    column_ = 0;
  }
}

std::optional<ScriptLineOrigin> ScriptTypist::lineReturned() {
  lineInput_ = false;
  if (!enterTyped_) return std::nullopt;
  enterTyped_ = false;
  return typedLine_;
}

void ScriptTypist::lineEntered() {
  typedLine_ = {script_, line_ + 1, scripts_[script_].line(line_)};
  enterTyped_ = true;
  started_ = true;
  ++line_;
  column_ = 0;
  skipEmptyScripts();
}

}  // namespace pw
