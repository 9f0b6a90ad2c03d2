#include "session/script_typist.h"

#include <array>

#include "keys/pc_keys.h"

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

std::vector<ScanEvent> ScriptTypist::strokeFor(uint8_t byte) {
  if (byte == 13) return pc::typeCharacter('\r');
  if (byte == 9) return pc::pressTab();
  if (byte < 128) {
    std::vector<ScanEvent> stroke = pc::typeCharacter(static_cast<char>(byte));
    if (!stroke.empty()) return stroke;
  }
  // A character with no key of its own on the US layout comes as the window types text
  // without a key: scan code 0 with the character and key code 0.
  return {{0x00, BufferedKey{byte, 0}}};
}

bool ScriptTypist::typeKeys(KeyboardService& keyboard, KeySink& sink) {
  // The stroke of every byte, made once.
  static const std::array<std::vector<ScanEvent>, 256> strokes = [] {
    std::array<std::vector<ScanEvent>, 256> table;
    for (int byte = 0; byte < 256; ++byte) table[byte] = strokeFor(static_cast<uint8_t>(byte));
    return table;
  }();
  bool typed = false;
  while (typing() && mayType() && !keyboard.full()) {
    const std::string_view text = scripts_[script_].line(line_);
    const bool enter = column_ == text.size();
    const uint8_t byte = enter ? 13 : static_cast<uint8_t>(text[column_]);
    // Every stroke stores exactly one key, for which the buffer has room.
    for (const ScanEvent& event : strokes[byte]) keyboard.deliver(event, sink);
    typed = true;
    if (!enter) {
      ++column_;
      continue;
    }
    typedLine_ = {script_, line_ + 1};
    enterTyped_ = true;
    started_ = true;
    ++line_;
    column_ = 0;
    skipEmptyScripts();
  }
  return typed;
}

}  // namespace pw
