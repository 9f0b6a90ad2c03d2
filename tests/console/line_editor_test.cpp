#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/text_console.h"
#include "ground/errors.h"
#include "program/machine.h"
#include "support/key_strokes.h"
#include "support/machine_rooms.h"
#include "support/scripted_platform.h"
#include "support/text_cells.h"

namespace pw {
namespace {

// A platform whose keyboard buffer is filled group by group: the keys of one group are
// waiting together (the editor places them as one group); between groups the buffer is
// empty, as when keys are typed one at a time. Each time a key is taken it records where
// the caret was shown, so a test can follow the caret through the edit.
class KeyGroupPlatform : public ScriptedPlatform {
 public:
  struct CaretSeen {
    TextCursor cell;
    CaretKind kind;
  };

  void addGroup(std::vector<BufferedKey> keys) { groups_.emplace_back(keys.begin(), keys.end()); }
  void watch(const TextConsole& console) { console_ = &console; }
  const std::vector<CaretSeen>& carets() const { return carets_; }

  bool keyWaiting() const override { return !groups_.empty() && !groups_.front().empty(); }
  std::optional<BufferedKey> takeKey() override {
    if (!groups_.empty() && groups_.front().empty()) groups_.pop_front();
    // Every script ends the line; running out is a fault in the test.
    if (groups_.empty()) throw std::logic_error("the key script ran out");
    if (console_) carets_.push_back({console_->cursor(), console_->caret()});
    const BufferedKey key = groups_.front().front();
    groups_.front().pop_front();
    return key;
  }

 private:
  std::deque<std::deque<BufferedKey>> groups_;
  const TextConsole* console_ = nullptr;
  std::vector<CaretSeen> carets_;
};

BufferedKey extended(uint8_t keyCode) { return {0, keyCode}; }

// Keys written as text: a plain character is one key stroke; {Name} is a named key;
// [...] holds keys that wait in the buffer together. Outside [...] each key is its own
// group.
std::vector<std::vector<BufferedKey>> parseKeys(const std::string& script) {
  std::vector<std::vector<BufferedKey>> groups;
  bool inGroup = false;
  for (std::size_t i = 0; i < script.size(); ++i) {
    BufferedKey key;
    const char ch = script[i];
    if (ch == '[') {
      groups.emplace_back();
      inGroup = true;
      continue;
    }
    if (ch == ']') {
      inGroup = false;
      continue;
    }
    if (ch == '{') {
      const std::size_t close = script.find('}', i);
      const std::string name = script.substr(i + 1, close - i - 1);
      i = close;
      if (name.size() == 2 && name[0] == '^') {
        key = {pc::ctrlCode(name[1]), 0x1E};
      } else {
        static const std::vector<std::pair<std::string, BufferedKey>> kNamed = {
            {"Enter", {13, pc::kEnter}},
            {"BS", {8, pc::kBackspace}},
            {"CtrlBS", {127, pc::kBackspace}},
            {"Tab", {9, pc::kTab}},
            {"Esc", {27, pc::kEsc}},
            {"Break", {0, 0}},
            {"Home", extended(pc::kHome)},
            {"End", extended(pc::kEnd)},
            {"Left", extended(pc::kLeft)},
            {"Right", extended(pc::kRight)},
            {"Up", extended(pc::kUp)},
            {"Down", extended(pc::kDown)},
            {"Ins", extended(pc::kInsert)},
            {"Del", extended(pc::kDelete)},
            {"PgUp", extended(pc::kPageUp)},
            {"CtrlLeft", extended(pc::kCtrlLeftKey)},
            {"CtrlRight", extended(pc::kCtrlRightKey)},
            {"CtrlEnd", extended(pc::kCtrlEndKey)},
            {"CtrlHome", extended(pc::kCtrlHomeKey)},
            {"CtrlPgDn", extended(pc::kCtrlPageDownKey)},
            {"F1", extended(pc::kF1)},
            {"F10", extended(pc::kF10)},
            {"F12", extended(pc::kF12Key)},
        };
        bool found = false;
        for (const auto& [n, k] : kNamed)
          if (n == name) key = k, found = true;
        if (!found) throw std::invalid_argument("unknown key " + name);
      }
    } else {
      key = {static_cast<uint8_t>(ch), 0x1E};
    }
    if (!inGroup) groups.emplace_back();
    groups.back().push_back(key);
  }
  return groups;
}

// One editor on a fresh machine, with the text state as at the prompt: cursor at row 5,
// column 1, colour 4.
class EditorBench {
 public:
  EditorBench() : machine_(std::make_unique<Machine>(platform_)) {
    console().resetTextState();
    console().locateCursor(5, 1);
    console().setTextColor(4);
    platform_.watch(console());
  }

  KeyGroupPlatform& platform() { return platform_; }
  Machine& machine() { return *machine_; }
  TextConsole& console() { return rooms(*machine_).console(); }
  const PixelPlane& plane() { return rooms(*machine_).screen().plane(); }

  void type(const std::string& script) {
    for (const auto& group : parseKeys(script)) platform_.addGroup(group);
  }
  std::string readLine() { return std::string(rooms(*machine_).editor().readLine("Command> ")); }
  std::string typeLine(const std::string& script) {
    type(script);
    return readLine();
  }

  // `text` is shown from (row, col) on in `colour`, in reading order across rows.
  void expectText(int row, int col, const std::string& text, uint8_t colour = 4) {
    EXPECT_TRUE(textShows(plane(), row, col, text, colour));
  }

 private:
  KeyGroupPlatform platform_;
  std::unique_ptr<Machine> machine_;
};

struct EditCase {
  const char* keys;
  const char* line;
  int bells;
};

// Each row types its keys at a fresh prompt; the line returned and the bells rung.
TEST(LineEditor, EditsGiveTheLine) {
  constexpr EditCase kCases[] = {
      {"U20R20{Enter}", "U20R20", 0},
      {" help {Enter}", " help ", 0},  // blanks kept: no trimming
      {"{Enter}", "", 0},
      {"{^M}", "", 0},  // Ctrl+M is Enter
      // Overtype after Home; Ins after Home inserts; Ins before Home is undone by Home.
      {"abc{Home}X{Enter}", "Xbc", 0},
      {"abc{Home}{Ins}X{Enter}", "Xabc", 0},
      {"abc{Ins}{Home}X{Enter}", "Xbc", 0},
      {"abc{Home}{^R}X{Enter}", "Xabc", 0},  // Ctrl+R is Ins
      // Insert mode stays through typing and Backspace, and Left ends it.
      {"abc{Home}{Ins}XY{Left}Z{Enter}", "XZabc", 0},
      {"abc{Home}{Ins}X{BS}Y{Enter}", "Yabc", 0},
      {"ab{Home}{Ins}{^J}X{Enter}", "Xb", 0},  // Ctrl+J does nothing but ends insert mode
      // Backspace: before the caret, or under it at position 0.
      {"ab{Left}{Left}{BS}{Enter}", "b", 0},
      {"abc{BS}{BS}{Enter}", "a", 0},
      {"ab{Left}{BS}{Enter}", "b", 0},
      {"{BS}{Enter}", "", 0},
      {"abc{Home}{^H}{Enter}", "bc", 0},
      // Del under the caret; nothing at the end.
      {"abc{Home}{Del}{Enter}", "bc", 0},
      {"abc{Del}{Enter}", "abc", 0},
      // Right: over a character, or a blank typed at the end.
      {"ab{Right}{Enter}", "ab ", 0},
      {"abc{Home}{Right}X{Enter}", "aXc", 0},
      {"abc{Home}{^\\}X{Enter}", "aXc", 0},  // Ctrl+Backslash is Right
      {"ab{Left}{^]}X{Enter}", "Xb", 0},     // Ctrl+] is Left
      {"{Left}{Enter}", "", 0},              // nothing at position 0, no bell
      // Home, End and their Ctrl letters.
      {"abc{Home}{End}X{Enter}", "abcX", 0},
      {"abc{^K}X{^N}Y{Enter}", "XbcY", 0},
      // Tab stops count from the start of the line: 5 blanks at position 3, 8 at 8.
      {"abc{Tab}x{Enter}", "abc     x", 0},
      {"abcdefgh{Tab}x{Enter}", "abcdefgh        x", 0},
      {"{^I}x{Enter}", "        x", 0},
      {"ab{Home}{Ins}{Tab}{Enter}", "        ab", 0},     // inserted in insert mode
      {"abcdefghij{Home}{Tab}{Enter}", "        ij", 0},  // overtype
      // Word moves: Ctrl+Left from the end of U10 R20 reaches the R, then the U.
      {"U10 R20{CtrlLeft}X{Enter}", "U10 X20", 0},
      {"U10 R20{CtrlLeft}{CtrlLeft}X{Enter}", "X10 R20", 0},
      {"U10 R20{^B}{^B}{^B}X{Enter}", "X10 R20", 0},  // stays at 0
      {"U10 R20{Home}{CtrlRight}X{Enter}", "U10 X20", 0},
      {"U10 R20{Home}{^F}{^F}X{Enter}", "U10 R20X", 0},  // the second reaches the end
      {"a,.b{Home}{CtrlRight}X{Enter}", "a,.X", 0},      // punctuation separates
      {"ab  {CtrlLeft}X{Enter}", "Xb  ", 0},             // trailing blanks skipped back
      {"a\351b{Home}{CtrlRight}X{Enter}", "a\351X", 0},  // codes above 127 (0xE9) separate
      // Ctrl+End deletes to the end; Esc and Ctrl+U delete the line.
      {"abcdef{Left}{Left}{Left}{CtrlEnd}{Enter}", "abc", 0},
      {"abcdef{Home}{Right}{^E}{Enter}", "a", 0},
      {"abc{Esc}x{Enter}", "x", 0},
      {"abc{Left}{^U}{Enter}", "", 0},
      // Characters typed with Ctrl, and 127 from Ctrl+Backspace.
      {"{^A}{^D}{^O}{^P}{^Q}{^S}{^V}{^W}{^X}{^Y}{^Z}{Enter}",
       "\x01\x04\x0F\x10\x11\x13\x16\x17\x18\x19\x1A", 0},
      {"a{CtrlBS}{Enter}", "a\x7F", 0},
      // Keys without a meaning only ring; the function keys do nothing at all.
      {"a{Up}{Down}{CtrlHome}{CtrlPgDn}b{Enter}", "ab", 4},
      {"a{^G}{^L}{^^}{^_}{PgUp}b{Enter}", "ab", 5},
      {"a{F1}{F10}{F12}b{Enter}", "ab", 0},
      {"ab{Home}{Ins}{F1}X{Up}Y{Enter}", "XYab", 1},  // both keep insert mode
      // Typed-ahead keys are placed together.
      {"[abc]{Enter}", "abc", 0},
      {"[abc{Home}X]{Enter}", "Xbc", 0},
  };
  for (const EditCase& c : kCases) {
    SCOPED_TRACE(c.keys);
    EditorBench bench;
    EXPECT_EQ(bench.typeLine(c.keys), c.line);
    EXPECT_EQ(bench.platform().bellCount(), c.bells);
  }
}

// The 255-character limit: one at a time, characters are placed until the line is full;
// a group that would overflow it is refused whole.
TEST(LineEditor, LineHoldsAtMost255Characters) {
  const std::string full(255, 'a');
  struct LimitCase {
    std::string keys;
    std::string line;
    int bells;
  };
  const LimitCase kCases[] = {
      // The 256th character rings and is dropped.
      {full + "b{Enter}", full, 1},
      // 250 in the line, 10 waiting together: none placed; then 5 singly all are.
      {std::string(250, 'a') + "[bbbbbbbbbb]ccccc{Enter}", std::string(250, 'a') + "ccccc", 1},
      // A group of 16 fills PendingKeys; the 17th key places them before it is kept.
      {"[" + std::string(17, 'x') + "]{Enter}", std::string(17, 'x'), 0},
      // Insert mode counts the whole group: 254 + 2 > 255.
      {std::string(254, 'a') + "{Home}{Ins}[xy]x{Enter}", "x" + std::string(254, 'a'), 1},
      // Overtype within the line never lengthens it.
      {full + "{Home}zz{Enter}", "zz" + std::string(253, 'a'), 0},
      // Overtype past the end counts only what runs past: 253 + 2 fits, 254 + 2 does not.
      {std::string(253, 'a') + "[xy]{Enter}", std::string(253, 'a') + "xy", 0},
      {std::string(254, 'a') + "{Left}[xyz]{Enter}", std::string(254, 'a'), 1},
      // Right and Tab type blanks and are refused the same way.
      {full + "{Right}{Enter}", full, 1},
      {std::string(250, 'a') + "{Tab}{Enter}", std::string(250, 'a'), 1},  // 6 blanks
      {std::string(240, 'a') + "{Tab}{Enter}", std::string(240, 'a') + "        ", 0},
  };
  for (const LimitCase& c : kCases) {
    SCOPED_TRACE(c.keys.substr(c.keys.find_first_not_of('a')));
    EditorBench bench;
    EXPECT_EQ(bench.typeLine(c.keys), c.line);
    EXPECT_EQ(bench.platform().bellCount(), c.bells);
  }
}

// readKey's tables, by the keys the keyboard service stores.
TEST(ReadKeyTables, KeysClassify) {
  using K = EditorKey::Kind;
  struct KeyCase {
    BufferedKey key;
    EditorKey result;
  };
  constexpr KeyCase kCases[] = {
      {{'a', 0x1E}, {K::kCharacter, 'a'}},
      {{' ', pc::kSpace}, {K::kCharacter, ' '}},
      {{127, pc::kBackspace}, {K::kCharacter, 127}},
      {{0xE9, 0}, {K::kCharacter, 0xE9}},
      {{1, 0x1E}, {K::kCharacter, 1}},
      {{26, 0x2C}, {K::kCharacter, 26}},
      {{2, 0x30}, {K::kEditCode, 2}},
      {{3, 0x2E}, {K::kEditCode, 3}},  // Ctrl+C
      {{13, pc::kEnter}, {K::kEditCode, 13}},
      {{20, 0x14}, {K::kEditCode, 20}},
      {{27, pc::kEsc}, {K::kEditCode, 21}},  // Esc is Ctrl+U
      {{31, 0x0C}, {K::kEditCode, 31}},
      {{0, 0}, {K::kEditCode, 3}},  // Ctrl+Break
      {{0, pc::kF1}, {K::kEditCode, 32}},
      {{0, pc::kF10}, {K::kEditCode, 41}},
      {{0, pc::kF11Key}, {K::kEditCode, 42}},
      {{0, pc::kF12Key}, {K::kEditCode, 43}},
      {{0, pc::kCtrlLeftKey}, {K::kEditCode, 2}},
      {{0, pc::kCtrlEndKey}, {K::kEditCode, 5}},
      {{0, pc::kCtrlRightKey}, {K::kEditCode, 6}},
      {{0, pc::kHome}, {K::kEditCode, 11}},
      {{0, pc::kCtrlHomeKey}, {K::kEditCode, 12}},
      {{0, pc::kEnd}, {K::kEditCode, 14}},
      {{0, pc::kInsert}, {K::kEditCode, 18}},
      {{0, pc::kCtrlPageDownKey}, {K::kEditCode, 26}},
      {{0, pc::kRight}, {K::kEditCode, 28}},
      {{0, pc::kLeft}, {K::kEditCode, 29}},
      {{0, pc::kUp}, {K::kEditCode, 30}},
      {{0, pc::kDown}, {K::kEditCode, 31}},
      {{0, pc::kDelete}, {K::kEditCode, 127}},
      {{0, pc::kPageUp}, {K::kEditCode, 128}},
      {{0, pc::kCtrlPrtScKey}, {K::kEditCode, 128}},
      {{0, 0x1E}, {K::kEditCode, 128}},  // Alt+A
  };
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << int{c.key.charCode} << "," << int{c.key.keyCode});
    EXPECT_EQ(LineEditor::classifyKey(c.key.charCode, c.key.keyCode), c.result);
  }
}

// Ctrl+C and Ctrl+Break end the program once the keys before them are in the line.
TEST(LineEditor, BreakKeysEndTheProgram) {
  for (const char* keys : {"U10{^C}", "U10{Break}", "[U10{Break}]", "U10{Home}{Break}"}) {
    SCOPED_TRACE(keys);
    EditorBench bench;
    bench.type(keys);
    try {
      bench.readLine();
      ADD_FAILURE() << "readLine returned";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.reason, EndReason::kBreak);
    }
  }
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

// Lines read from a redirected standard input, one readLine after another until the input
// ends; `lines` then holds what each returned and `error` the error that ended the reading.
struct StdinRun {
  std::vector<std::string> lines;
  ErrorNumber error = 0;
  int bells = 0;
};

StdinRun readAll(const std::string& bytes) {
  EditorBench bench;
  bench.platform().redirectStdin(bytes);
  bench.console().setStdinConsole(false);
  StdinRun run;
  try {
    for (;;) run.lines.push_back(bench.readLine());
  } catch (const RunTimeError& error) {
    run.error = error.number();
  }
  run.bells = bench.platform().bellCount();
  return run;
}

TEST(LineEditorStdin, RedirectedLines) {
  struct StdinCase {
    std::string bytes;
    std::vector<std::string> lines;
    int bells;
  };
  const StdinCase kCases[] = {
      // CR ends a line, LF is ignored; the read after the last line hits the end: error 62.
      {"ab\r\ncd\r\n", {"ab", "cd"}, 0},
      {"\r\n\r\n", {"", ""}, 0},
      // LF alone ends nothing: the whole file is one line, and the end comes first.
      {"ab\ncd\n", {}, 0},
      {"abc", {}, 0},
      // A NUL rings the bell and is not typed.
      {std::string("a\0b\r", 4), {"ab"}, 1},
      // Control bytes edit as their Ctrl keys do: Ctrl+K is Home, Ctrl+H Backspace.
      {"abc\x0bX\r", {"Xbc"}, 0},
      {"abc\x08\x08z\r", {"az"}, 0},
      {"a\033b\r", {"b"}, 0},  // Esc
      // Without a keyboard buffer to run empty, characters are placed 16 at a time. Of
      // 300: groups 1-15 fill 240, groups 16-18 (48 characters) would pass 255 and are
      // refused, and the 12 left at the CR fit (252).
      {std::string(300, 'x') + "\r", {std::string(252, 'x')}, 3},
      {std::string(255, 'x') + "\r", {std::string(255, 'x')}, 0},
  };
  for (const StdinCase& c : kCases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    const StdinRun run = readAll(c.bytes);
    EXPECT_EQ(run.lines, c.lines);
    EXPECT_EQ(run.error, kInputPastEndOfFile);
    EXPECT_EQ(run.bells, c.bells);
  }
}

TEST(LineEditorStdin, CtrlCFromInputBreaks) {
  EditorBench bench;
  bench.platform().redirectStdin("U10\003exit\r");  // Ctrl+C after U10
  bench.console().setStdinConsole(false);
  try {
    bench.readLine();
    ADD_FAILURE() << "readLine returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.reason, EndReason::kBreak);
  }
  EXPECT_EQ(bench.platform().stdinLeft(), 5u);  // nothing read past the break
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

TEST(LineEditorScreen, EchoFollowsThePrompt) {
  EditorBench bench;
  EXPECT_EQ(bench.typeLine("U20R20{Enter}"), "U20R20");
  bench.expectText(5, 1, "Command> U20R20 ");  // the prompt, then the echo in columns 10-15
  EXPECT_EQ(bench.console().cursor(), (TextCursor{6, 1}));
}

TEST(LineEditorScreen, EditsRewriteTheCells) {
  struct ScreenCase {
    const char* keys;
    const char* shown;  // columns 10 on of row 5
  };
  constexpr ScreenCase kCases[] = {
      {"abc{Home}{Ins}X{Enter}", "Xabc "},
      {"abc{Left}{BS}{Enter}", "ac  "},  // the freed cell is blanked
      {"abcd{Home}{Right}{^E}{Enter}", "a    "},
      {"abc{Esc}{Enter}", "    "},
      {"{^A}{Enter}", "\x01 "},  // shown with its glyph
      {"ab{Right}c{Enter}", "ab c "},
  };
  for (const ScreenCase& c : kCases) {
    SCOPED_TRACE(c.keys);
    EditorBench bench;
    bench.typeLine(c.keys);
    bench.expectText(5, 10, c.shown);
  }
}

TEST(LineEditorScreen, CaretShowsAtTheEditPosition) {
  EditorBench bench;
  bench.typeLine("abc{Esc}{Ins}x{Left}{Enter}");
  const auto& carets = bench.platform().carets();
  ASSERT_EQ(carets.size(), 8u);
  // Before each key: a at 10, b at 11, c at 12; Esc leaves the caret at column 10.
  EXPECT_EQ(carets[3].cell, (TextCursor{5, 13}));
  EXPECT_EQ(carets[4].cell, (TextCursor{5, 10}));
  EXPECT_EQ(carets[4].kind, CaretKind::kNormal);
  EXPECT_EQ(carets[5].kind, CaretKind::kInsert);  // after Ins
  EXPECT_EQ(carets[6].cell, (TextCursor{5, 11}));
  EXPECT_EQ(carets[7].cell, (TextCursor{5, 10}));  // Left ends insert mode
  EXPECT_EQ(carets[7].kind, CaretKind::kNormal);
  EXPECT_EQ(bench.console().caret(), CaretKind::kNone);  // removed at the end
}

// The insert-mode column of the edit table, key by key: with insert mode switched on in
// the middle of a line, the caret shown for the next key tells whether the key kept insert
// mode, switched it or set it off.
TEST(LineEditorScreen, EachEditKeepsOrEndsInsertMode) {
  struct ModeCase {
    const char* key;
    bool kept;
  };
  constexpr ModeCase kCases[] = {
      {"{BS}", true},         {"{^H}", true},   {"{Del}", true},       {"{Tab}", true},
      {"{^I}", true},         {"{^T}", true},   {"{F1}", true},        {"{F12}", true},
      {"{^G}", true},         {"{^L}", true},   {"{CtrlHome}", true},  {"{CtrlPgDn}", true},
      {"{Up}", true},         {"{Down}", true}, {"{^^}", true},        {"{^_}", true},
      {"{PgUp}", true},       {"x", true},      {"{Ins}", false},      {"{^R}", false},
      {"{Left}", false},      {"{^]}", false},  {"{Right}", false},    {"{^\\}", false},
      {"{Home}", false},      {"{^K}", false},  {"{End}", false},      {"{^N}", false},
      {"{CtrlRight}", false}, {"{^F}", false},  {"{CtrlLeft}", false}, {"{^B}", false},
      {"{CtrlEnd}", false},   {"{^E}", false},  {"{Esc}", false},      {"{^U}", false},
      {"{^J}", false},
  };
  for (const ModeCase& c : kCases) {
    SCOPED_TRACE(c.key);
    EditorBench bench;
    bench.typeLine(std::string("abcd{Left}{Left}{Ins}") + c.key + "{Enter}");
    const auto& carets = bench.platform().carets();
    ASSERT_GE(carets.size(), 2u);
    EXPECT_EQ(carets[carets.size() - 2].kind, CaretKind::kInsert);  // before the key
    EXPECT_EQ(carets.back().kind, c.kept ? CaretKind::kInsert : CaretKind::kNormal);
  }
}

// After "Command> " the 71st character fills column 80 of row 5; the caret then shows at
// column 1 of row 6, where the 72nd goes, and Left goes back to column 80 of row 5.
TEST(LineEditorScreen, LineWrapsPastColumn80) {
  EditorBench bench;
  EXPECT_EQ(bench.typeLine(std::string(71, 'a') + "{Left}bc{Enter}"), std::string(70, 'a') + "bc");
  const auto& carets = bench.platform().carets();
  ASSERT_EQ(carets.size(), 75u);
  EXPECT_EQ(carets[70].cell, (TextCursor{5, 80}));  // reading the 71st character
  EXPECT_EQ(carets[71].cell, (TextCursor{6, 1}));   // reading Left
  EXPECT_EQ(carets[72].cell, (TextCursor{5, 80}));  // reading b, which overwrites the 71st
  EXPECT_EQ(carets[73].cell, (TextCursor{6, 1}));   // reading c, the 72nd
  EXPECT_EQ(carets[74].cell, (TextCursor{6, 2}));   // reading Enter
  bench.expectText(5, 10, std::string(70, 'a') + "bc ");
  EXPECT_EQ(bench.console().cursor(), (TextCursor{7, 1}));  // the row below the caret's
}

TEST(LineEditorScreen, PromptEndingInColumn80StartsTheLineBelow) {
  EditorBench bench;
  bench.console().locateCursor(5, 1);
  bench.type("ab{Enter}");
  EXPECT_EQ(rooms(bench.machine()).editor().readLine(std::string(80, '>')), "ab");
  bench.expectText(5, 80, ">ab ");
  EXPECT_EQ(bench.console().cursor(), (TextCursor{7, 1}));
}

// Ctrl+T paints the key numbers on row 25 in the text colour; a second Ctrl+T paints the
// row colour 0. The cursor comes back each time, and the setting outlives the line.
TEST(LineEditorScreen, FunctionKeyLineOnRow25) {
  EditorBench bench;
  bench.typeLine("ab{^T}c{Enter}");
  EXPECT_TRUE(rooms(bench.machine()).editor().functionKeyLine());
  std::string row25;
  for (int key = 1; key <= 10; ++key) {
    std::string cell = std::to_string(key);
    row25 += cell + std::string(8 - cell.size(), ' ');
  }
  ASSERT_EQ(row25.size(), 80u);
  bench.expectText(25, 1, row25);
  bench.expectText(5, 10, "abc ");  // c went on at the caret

  bench.console().locateCursor(5, 1);
  bench.typeLine("{^T}{Enter}");
  EXPECT_FALSE(rooms(bench.machine()).editor().functionKeyLine());
  for (int x = 0; x < kPlaneWidth; ++x)
    for (int y = 336; y < kPlaneHeight; ++y) ASSERT_EQ(bench.plane().get(x, y), 0) << x << "," << y;
}

// The break moves the caret to the end of the line first, so "*Break*" follows the text.
TEST(LineEditorScreen, BreakLeavesTheCursorAfterTheLine) {
  for (const char* keys : {"U10{^C}", "U10{Home}{Break}"}) {
    SCOPED_TRACE(keys);
    EditorBench bench;
    bench.type(keys);
    EXPECT_THROW(bench.readLine(), ProgramEnd);
    EXPECT_EQ(bench.console().cursor(), (TextCursor{5, 13}));
  }
}

TEST(LineEditorStreams, RedirectedOutputGetsThePromptAndTheLine) {
  EditorBench bench;
  bench.console().setStdoutConsole(false);
  EXPECT_EQ(bench.typeLine("abX{BS}c{Enter}"), "abc");
  EXPECT_EQ(bench.platform().stdoutBytes(), "Command> abc\r\n");
  // The prompt went to the output only, so the echo starts where the cursor stood.
  bench.expectText(5, 1, "abc ");
  EXPECT_EQ(bench.console().cursor(), (TextCursor{6, 1}));
}

TEST(LineEditorStreams, BothRedirectedShowNothing) {
  EditorBench bench;
  bench.console().setStdoutConsole(false);
  bench.console().setStdinConsole(false);
  bench.platform().redirectStdin("ab\x0b\x12X\r");  // ab, Home, Ins, X
  EXPECT_EQ(bench.readLine(), "Xab");
  EXPECT_EQ(bench.platform().stdoutBytes(), "Command> Xab\r\n");
  EXPECT_EQ(bench.plane().count(0), kPlaneWidth * kPlaneHeight);
}

// With printer echo on, the finished line goes to the printer once; the screen keeps one
// copy of it.
TEST(LineEditorStreams, PrinterEchoGetsTheLine) {
  EditorBench bench;
  bench.console().setPrinterEcho(true);
  EXPECT_EQ(bench.typeLine("ab{Enter}"), "ab");
  EXPECT_EQ(bench.platform().printedBytes(), "Command> ab\r\n");
  bench.expectText(5, 1, "Command> ab   ");
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

// The whole program: a line edited at the prompt reaches a redirected output as it ends
// up, not as it was typed, and the shell acts on it.
TEST(LineEditorProgram, EditedLineReachesTheShell) {
  ScriptedPlatform platform;
  platform.redirectStdout();
  platform.typeAt(6 * kSeconds, "  exit");
  platform.keysAt(7 * kSeconds, pc::pressExtended(pc::kHome));
  platform.keysAt(8 * kSeconds, pc::pressExtended(pc::kDelete));
  platform.keysAt(9 * kSeconds, pc::pressExtended(pc::kDelete));
  platform.typeAt(10 * kSeconds, "\r");
  auto machine = std::make_unique<Machine>(platform);
  EXPECT_EQ(machine->run(), 0);
  const std::string& out = platform.stdoutBytes();
  const std::string ending = "Command> exit\r\n";
  ASSERT_GE(out.size(), ending.size());
  EXPECT_EQ(out.substr(out.size() - ending.size()), ending);
}

// Ctrl+C after U10 at the prompt: "*Break*" follows the typed text from column 13 and the
// program ends with status 0 once a key answers the exit wait.
TEST(LineEditorProgram, CtrlCBreaksAfterTheTypedText) {
  ScriptedPlatform platform;
  platform.typeAt(6 * kSeconds, "U10");
  platform.keysAt(7 * kSeconds, pc::pressCtrlLetter('C'));
  platform.typeAt(8 * kSeconds, "x");
  auto machine = std::make_unique<Machine>(platform);
  EXPECT_EQ(machine->run(), 0);

  const std::vector<uint8_t>& frame = platform.lastFrame();
  EXPECT_TRUE(textShows(frame, 5, 1, "Command> U10", 4));
  EXPECT_TRUE(textShows(frame, 5, 13, "*Break*", kTeletypeColor));
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

// Redirected input that the platform already holds is typed without a read per byte and
// without a caret for each byte (the headless way). Whole runs must end exactly as with
// one read per byte: the same last picture, standard output, bells and exit status. The
// inputs mix characters with the bytes that edit (Backspace, Tab, Esc, NUL, LF, Ctrl+R),
// overflow a line by refused groups, and end the input inside a line (error 62).
TEST(LineEditorStdin, InputAtHandEndsAsReadByteByByte) {
  const std::string longLine = std::string(300, 'u') + "\r";
  using namespace std::string_literals;  // the inputs hold NUL bytes
  const std::string inputs[] = {
      "U10R10\r\b\bU5\tD3\033E4\000\r\nexit\r"s,
      "R1\0002\022D\tq\b\r"s + longLine + "exit\r",
      "R1\r" + longLine + "\001BM300,200",
  };
  for (const bool stdoutRedirected : {false, true}) {
    for (const std::string& input : inputs) {
      SCOPED_TRACE(testing::Message()
                   << (stdoutRedirected ? "to a file: " : "painted: ") << input.substr(0, 20));
      struct Run {
        int status;
        std::vector<uint8_t> frame;
        std::string out;
        int bells;
      };
      auto run = [&](bool atHand) {
        ScriptedPlatform platform;
        platform.redirectStdin(input);
        if (stdoutRedirected) platform.redirectStdout();
        if (atHand) platform.readStdinAsHeadless();
        auto machine = std::make_unique<Machine>(platform);
        const int status = machine->run();
        return Run{status, platform.lastFrame(), platform.stdoutBytes(), platform.bellCount()};
      };
      const Run byByte = run(false);
      const Run atHand = run(true);
      EXPECT_EQ(atHand.status, byByte.status);
      EXPECT_EQ(atHand.frame, byByte.frame);
      EXPECT_EQ(atHand.out, byByte.out);
      EXPECT_EQ(atHand.bells, byByte.bells);
      EXPECT_GT(byByte.bells, 0);  // the refused groups and the NUL ring
    }
  }
}

}  // namespace
}  // namespace pw
