#include "console/line_editor.h"

#include <algorithm>
#include <iterator>

#include "console/key_waits.h"
#include "console/text_console.h"
#include "ground/errors.h"
#include "platform/pc_codes.h"
#include "platform/platform.h"

namespace pw {

namespace {

using Kind = EditorKey::Kind;

constexpr EditorKey character(uint8_t code) { return {Kind::kCharacter, code}; }
constexpr EditorKey editCode(uint8_t code) { return {Kind::kEditCode, code}; }

// Control codes that are typed into the line and shown with their glyphs: Ctrl+A, D, O,
// P, Q, S, V, W, X, Y, Z. Every other code below 32 is an EditCode.
constexpr uint32_t kTypedControls = (1u << 1) | (1u << 4) | (1u << 15) | (1u << 16) | (1u << 17) |
                                    (1u << 19) | (1u << 22) | (1u << 23) | (1u << 24) | (1u << 25) |
                                    (1u << 26);
constexpr bool isTypedControl(uint8_t code) { return code < 32 && (kTypedControls >> code) & 1u; }

// Edits that switch insert mode off before they act: Enter, the break, every move and the
// deletions of whole stretches, so moving the caret always returns to overtype.
constexpr uint8_t kOvertypeEdits[] = {
    edit_code::kEnter,       edit_code::kBreak,     edit_code::kLeft,     edit_code::kRight,
    edit_code::kHome,        edit_code::kEnd,       edit_code::kNextWord, edit_code::kPreviousWord,
    edit_code::kDeleteToEnd, edit_code::kEraseLine, edit_code::kNothing,
};

struct ExtendedKey {
  uint8_t keyCode;
  uint8_t editCode;
};

// The extended keys the editor knows, by the key code the keyboard service stores. The
// grey keys of the separate cursor pad store the same codes as the numeric pad's.
constexpr ExtendedKey kExtendedKeys[] = {
    {pc::kCtrlLeftKey, edit_code::kPreviousWord},
    {pc::kCtrlEndKey, edit_code::kDeleteToEnd},
    {pc::kCtrlRightKey, edit_code::kNextWord},
    {pc::kHome, edit_code::kHome},
    {pc::kCtrlHomeKey, edit_code::kCtrlHome},
    {pc::kEnd, edit_code::kEnd},
    {pc::kInsert, edit_code::kInsert},
    {pc::kCtrlPageDownKey, edit_code::kCtrlPageDown},
    {pc::kRight, edit_code::kRight},
    {pc::kLeft, edit_code::kLeft},
    {pc::kUp, edit_code::kUp},
    {pc::kDown, edit_code::kDown},
    {pc::kDelete, edit_code::kDelete},
    {pc::kF11Key, edit_code::kF1 + 10},
    {pc::kF12Key, edit_code::kF12},
};

// The key line on row 25: for keys 1 to 10 the number, then the empty label area padded
// with blanks to 8 cells a key.
constexpr int kKeyLineRow = 25;
constexpr int kCellsPerKey = 8;

}  // namespace

LineEditor::LineEditor(TextConsole& console, KeyWaits& waits, Platform& platform, RunWatch& watch)
    : console_(console), waits_(waits), platform_(platform), watch_(watch) {}

EditorKey LineEditor::classifyKey(uint8_t charCode, uint8_t keyCode) {
  if (charCode >= 32) return character(charCode);              // 127 (Ctrl+Backspace) included
  if (charCode == 27) return editCode(edit_code::kEraseLine);  // Esc acts as Ctrl+U
  if (charCode != 0) return isTypedControl(charCode) ? character(charCode) : editCode(charCode);
  // No character code: an extended key, or {0, 0} for Ctrl+Break.
  if (keyCode == 0) return editCode(edit_code::kBreak);
  if (keyCode >= pc::kF1 && keyCode <= pc::kF10)
    return editCode(static_cast<uint8_t>(edit_code::kF1 + (keyCode - pc::kF1)));
  for (const ExtendedKey& key : kExtendedKeys)
    if (key.keyCode == keyCode) return editCode(key.editCode);
  return editCode(edit_code::kOtherKey);
}

EditorKey LineEditor::readKey() {
  if (!console_.stdinConsole()) {
    const StdinRead read = platform_.readStdinByte(waits_);
    switch (read.kind) {
      case StdinRead::Kind::kByte:
        // A NUL cannot come from the keyboard as a character; here it only rings the bell.
        if (read.byte == 0) return editCode(edit_code::kNul);
        return classifyKey(read.byte, 0);
      case StdinRead::Kind::kEnd:
        return {Kind::kEndOfInput, 0};
      case StdinRead::Kind::kQuit:
        windowClosed();
    }
  }
  for (;;) {
    if (const std::optional<BufferedKey> key = platform_.takeKey())
      return classifyKey(key->charCode, key->keyCode);
    waits_.pollKeyEvents();
    if (!platform_.keyWaiting()) waits_.waitUntil(kForever);  // a closed window ends here
  }
}

std::string_view LineEditor::readLine(std::string_view prompt) {
  console_.printText(prompt);
  watch_.consoleStarts(ConsoleText::kEcho);
  platform_.lineInputStarts();

  line_.clear();
  pending_.clear();
  done_ = false;
  // With both streams redirected nothing of the editing appears on the screen.
  shown_ = console_.stdinConsole() || console_.stdoutConsole();

  // A prompt that ended in column 80 leaves the cursor past the edge: start the line at
  // column 1 of the next row.
  if (console_.cursor().col > kTextColumns) {
    writeScreen(' ');
    stepBack(1);
  }

  while (!done_) {
    if (console_.stdinConsole() && !platform_.keyWaiting()) placePending();
    if (!console_.stdinConsole()) typeAtHand();
    // A caret that nobody can see before the next byte of redirected input arrives would
    // only be drawn and removed again.
    if (shown_ && (console_.stdinConsole() || platform_.showsFrameDuringStdinRead()))
      console_.showCaret(line_.insertMode() ? CaretKind::kInsert : CaretKind::kNormal);
    const EditorKey key = readKey();
    console_.hideCaret();
    switch (key.kind) {
      case Kind::kCharacter:
        if (pending_.full()) placePending();
        pending_.push(key.code);
        break;
      case Kind::kEditCode:
        placePending();
        performEdit(key.code);
        break;
      case Kind::kEndOfInput:
        // The end of the input ends the line as a key would, but the line is not returned.
        placePending();
        done_ = true;
        moveTo(line_.length());
        raiseError(kInputPastEndOfFile);
    }
  }

  console_.putChar(13);
  // A redirected standard output has had its line end; the screen gets one too.
  if (!console_.stdoutConsole()) console_.putCharScreen(13);

  // Error 14 (out of string space) would be raised here if the returned line could not be
  // stored; 255 bytes always can be.
  platform_.lineReturned(line_.text());
  return line_.text();
}

// The characters of redirected input that the platform already holds are typed as if read
// one by one: no frame can be shown between them, so no caret is drawn for them. The
// first byte that is not a character is left for readKey.
void LineEditor::typeAtHand() {
  const std::span<const uint8_t> bytes = platform_.stdinAtHand();
  // classifyKey's characters: codes 32 to 255 and the typed control codes.
  const auto end = std::find_if(bytes.begin(), bytes.end(),
                                [](uint8_t byte) { return byte < 32 && !isTypedControl(byte); });
  for (auto next = bytes.begin(); next != end;) {
    if (pending_.full()) placePending();
    const auto count = std::min(end - next, std::ptrdiff_t{pending_.room()});
    pending_.push(std::span<const uint8_t>(next, next + count));
    next += count;
  }
  platform_.takeStdin(static_cast<std::size_t>(end - bytes.begin()));
}

void LineEditor::placePending() {
  if (pending_.empty()) return;
  const int start = line_.position();
  const int lengthBefore = line_.length();
  const bool placed = line_.place(pending_.keys());
  pending_.clear();
  if (!placed) {
    platform_.bell();
    return;
  }
  redrawFrom(start, start, lengthBefore);
}

void LineEditor::performEdit(uint8_t code) {
  namespace ec = edit_code;
  if (std::find(std::begin(kOvertypeEdits), std::end(kOvertypeEdits), code) !=
      std::end(kOvertypeEdits))
    line_.setInsertMode(false);

  switch (code) {
    case ec::kEnter:
      finishLine();
      return;
    case ec::kBreak:
      done_ = true;
      moveTo(line_.length());
      breakProgram();
    case ec::kTab:
      // Tab stops count from the start of the line: 1 to 8 blanks, typed as one group.
      for (int i = 8 - line_.position() % 8; i > 0; --i) pending_.push(' ');
      placePending();
      return;
    case ec::kInsert:
      line_.setInsertMode(!line_.insertMode());
      return;
    case ec::kKeyLine:
      toggleFunctionKeyLine();
      return;
    case ec::kNothing:
      return;
    default:
      break;
  }
  if (moveCaret(code) || deleteText(code)) return;
  // The function keys have empty key strings and do nothing; every other code is a key
  // without a meaning here.
  if (code >= ec::kF1 && code <= ec::kF12) return;
  platform_.bell();
}

bool LineEditor::moveCaret(uint8_t code) {
  namespace ec = edit_code;
  switch (code) {
    case ec::kLeft:
      if (line_.position() > 0) moveLeft();
      return true;
    case ec::kRight:
      if (!line_.atEnd()) {
        moveRight();
      } else {
        // At the end of the line Right types a blank.
        pending_.push(' ');
        placePending();
      }
      return true;
    case ec::kHome:
      moveTo(0);
      return true;
    case ec::kEnd:
      moveTo(line_.length());
      return true;
    case ec::kNextWord:
      moveTo(line_.nextWordStart());
      return true;
    case ec::kPreviousWord:
      moveTo(line_.previousWordStart());
      return true;
    default:
      return false;
  }
}

bool LineEditor::deleteText(uint8_t code) {
  namespace ec = edit_code;
  const int position = line_.position();
  const int length = line_.length();
  switch (code) {
    case ec::kBackspace:
      if (position > 0) {
        line_.erase(position - 1, 1);
        line_.setPosition(position - 1);
        redrawFrom(position - 1, position, length);
      } else if (length > 0) {
        // At the start of the line Backspace deletes the character under the caret.
        line_.erase(0, 1);
        redrawFrom(0, 0, length);
      }
      return true;
    case ec::kDelete:
      if (position < length) {
        line_.erase(position, 1);
        redrawFrom(position, position, length);
      }
      return true;
    case ec::kDeleteToEnd:
      line_.erase(position, length - position);
      redrawFrom(position, position, length);
      return true;
    case ec::kEraseLine:
      line_.erase(0, length);
      line_.setPosition(0);
      redrawFrom(0, position, length);
      return true;
    default:
      return false;
  }
}

void LineEditor::finishLine() {
  done_ = true;
  // The echo went to the screen only; the finished line goes to a redirected standard
  // output, or to the printer while printer echo is on. The echo is not painted a second
  // time on the screen.
  if (!console_.stdoutConsole()) {
    console_.printText(line_.text());
  } else if (console_.printerEcho()) {
    for (char ch : line_.text()) console_.printerWrite(static_cast<uint8_t>(ch));
  }
}

void LineEditor::toggleFunctionKeyLine() {
  functionKeyLine_ = !functionKeyLine_;
  if (!shown_) return;
  const TextCursor saved = console_.cursor();
  console_.placeCursor({kKeyLineRow, 1});
  for (int key = 1; key <= 10; ++key) {
    int cells = 0;
    if (functionKeyLine_) {
      if (key >= 10) {
        writeScreen(static_cast<uint8_t>('0' + key / 10));
        ++cells;
      }
      writeScreen(static_cast<uint8_t>('0' + key % 10));
      ++cells;
    }
    for (; cells < kCellsPerKey; ++cells) writeScreen(' ');
  }
  console_.placeCursor(saved);
}

void LineEditor::writeScreen(uint8_t ch) {
  if (shown_) console_.putCharScreen(ch);
}

void LineEditor::stepBack(int cells) {
  if (!shown_) return;
  for (; cells > 0; --cells) console_.stepCursorBack();
}

// After an edit that changed the line from `start` on: rewrite from there to the end,
// blank the cells that the line no longer covers, and bring the cursor to the caret.
void LineEditor::redrawFrom(int start, int caretBefore, int lengthBefore) {
  if (!shown_) return;
  stepBack(caretBefore - start);
  console_.putTextScreen(line_.text().substr(static_cast<std::size_t>(start)));
  const int shortenedBy = lengthBefore - line_.length();
  for (int i = 0; i < shortenedBy; ++i) console_.putCharScreen(' ');
  stepBack(shortenedBy);
  stepBack(line_.length() - line_.position());
  keepCaretOffEdge();
}

// A caret past column 80 shows at column 1 of the next row: write the character under
// it (a blank at the end of the line), which wraps, and step back onto it.
void LineEditor::keepCaretOffEdge() {
  if (!shown_ || console_.cursor().col <= kTextColumns) return;
  writeScreen(line_.atEnd() ? ' ' : line_.at(line_.position()));
  stepBack(1);
}

void LineEditor::moveLeft() {
  stepBack(1);
  line_.setPosition(line_.position() - 1);
}

// Rewrites the character under the caret, which moves the cursor on by one cell.
void LineEditor::moveRight() {
  writeScreen(line_.at(line_.position()));
  line_.setPosition(line_.position() + 1);
  keepCaretOffEdge();
}

void LineEditor::moveTo(int target) {
  while (line_.position() > target) moveLeft();
  while (line_.position() < target) moveRight();
}

}  // namespace pw
