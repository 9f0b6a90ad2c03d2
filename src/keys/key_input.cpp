#include "keys/key_input.h"

#include <array>
#include <iterator>
#include <utility>

#include "keys/key_table.h"
#include "keys/pc_keys.h"

namespace pw {

namespace {

// The break keys as the keyboard service stores them: Ctrl+C's character 3, and Ctrl+Break's
// word 0.
bool isBreakKey(const BufferedKey& key) {
  return key.charCode == 3 || (key.charCode == 0 && key.keyCode == 0);
}

// The stroke of every byte a script line can hold, made once.
const std::array<std::vector<ScanEvent>, 256>& scriptStrokes() {
  static const std::array<std::vector<ScanEvent>, 256> strokes = [] {
    std::array<std::vector<ScanEvent>, 256> table;
    for (int byte = 0; byte < 256; ++byte)
      table[byte] = pc::typeScriptByte(static_cast<uint8_t>(byte));
    return table;
  }();
  return strokes;
}

}  // namespace

KeyInput::KeyInput(std::function<void()> bell, ScriptTypist* typist)
    : held_(keyboard_, std::move(bell)), typist_(typist) {}

void KeyInput::reset() {
  keyboard_ = KeyboardService{};
  held_.clear();
  afterScript_.clear();
  breakStrokes_.clear();
}

void KeyInput::hold(HostKey key, HostCtrl ctrl) {
  // A break key pressed while a script is typed acts as soon as the line editor reads it.
  if (ctrl == HostCtrl::kDown && key.kind == HostKey::Kind::kPress && scriptTyping()) {
    if (key.layoutChar == 'c' || key.layoutChar == 'C') {
      breakStrokes_.push_back(pc::pressCtrlLetter('C'));
      return;
    }
    if (key.usage == static_cast<uint16_t>(pc::KeyUsage::kPause)) {
      breakStrokes_.push_back(pc::pressCtrlBreak());
      return;
    }
  }
  held_.hold(std::move(key));
}

void KeyInput::hold(const ScanEvent& code) {
  if (code.key && isBreakKey(*code.key) && scriptTyping()) {
    breakStrokes_.push_back(code.key->charCode == 3 ? pc::pressCtrlLetter('C')
                                                    : pc::pressCtrlBreak());
    return;
  }
  held_.hold(code);
}

void KeyInput::holdUntilScriptEnds() {
  if (typist_->betweenLines()) return;
  std::deque<HeldKey> pressed = held_.takeAll();
  afterScript_.insert(afterScript_.end(), std::make_move_iterator(pressed.begin()),
                      std::make_move_iterator(pressed.end()));
}

void KeyInput::handBackAfterScript() {
  if (!afterScript_.empty()) held_.holdFirst(std::exchange(afterScript_, {}));
}

KeyInput::Delivered KeyInput::deliverToWait(KeySink& sink) {
  // A break key goes first, once the editor has read the script's keys in the buffer
  // (also when the script's last key was typed after it was pressed).
  if (!breakStrokes_.empty() && !keyboard_.full()) {
    breakIn(sink);
    return Delivered::kScriptKeys;
  }
  if (scriptTyping()) {
    holdUntilScriptEnds();
    if (breakStrokes_.empty() && typeScriptKeys(sink)) return Delivered::kScriptKeys;
  } else {
    handBackAfterScript();
  }
  return held_.deliver(sink, HeldKeys::Amount::kAtLeastOne) ? Delivered::kPersonKeys
                                                            : Delivered::kNothing;
}

bool KeyInput::deliverPersonKeys(KeySink& sink) {
  if (scriptTyping())
    holdUntilScriptEnds();
  else
    handBackAfterScript();
  return held_.deliver(sink, HeldKeys::Amount::kWhatFits);
}

bool KeyInput::typeScriptKeys(KeySink& sink) {
  const std::array<std::vector<ScanEvent>, 256>& strokes = scriptStrokes();
  bool typed = false;
  while (!keyboard_.full()) {
    const std::optional<uint8_t> byte = typist_->nextByte();
    if (!byte) break;
    // Every stroke stores exactly one key, for which the buffer has room.
    for (const ScanEvent& event : strokes[*byte]) keyboard_.deliver(event, sink);
    typist_->byteTyped();
    typed = true;
  }
  return typed;
}

void KeyInput::breakIn(KeySink& sink) {
  for (const ScanEvent& event : breakStrokes_.front()) keyboard_.deliver(event, sink);
  breakStrokes_.clear();
  typist_->stop();
  handBackAfterScript();
}

void KeyInput::lineInputStarts() {
  if (typist_ == nullptr) return;
  if (typist_->typing() && typist_->betweenLines()) {
    // Keys that answered a wait between two script lines stay out of the next one; a break
    // key among them still ends the program at this prompt.
    while (std::optional<BufferedKey> key = keyboard_.takeKey())
      if (isBreakKey(*key)) breakStrokes_.push_back(pc::pressCtrlLetter('C'));
  }
  typist_->lineInputStarts();
}

}  // namespace pw
