#pragma once
// MacroScanner: the reader over one drawing-command string. It splits the string into
// single-letter commands and their numbers and calls each command's handler through a
// CommandTable. It reads the string in place, in one pass, and allocates nothing; the
// string must outlive the scanner. Every fault is raised with raiseError (error 5), after
// the commands before it have run.
//
// Characters: blanks (space and tab) are skipped everywhere, a to z fold to A to Z, and
// every other byte is taken as it is. A table entry matches on the low 7 bits of the
// character, so the code 128 above a command letter selects that command too.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ground/errors.h"

namespace pw {

// A number read for a command. All arithmetic on value wraps at 16 bits.
struct CommandArgument {
  int16_t value = 0;
  bool given = false;  // at least one digit (or a value reference) was read
  friend bool operator==(const CommandArgument&, const CommandArgument&) = default;
};

enum class TakesNumber : bool { kNo, kYes };

class MacroScanner;

// One command letter with its handler, a member function of `Target`. A handler of an entry
// with TakesNumber::kYes receives the number read after its letter, whose value is already
// 1 when none was given (the given flag says which). Any other handler receives
// CommandArgument{} and reads what it needs from the scanner itself.
template <class Target>
struct CommandEntry {
  char letter;  // 7-bit upper-case letter
  TakesNumber takesNumber;
  void (Target::*handler)(MacroScanner&, CommandArgument);
};

// Searched in order; the first entry whose letter matches is used.
template <class Target>
using CommandTable = std::span<const CommandEntry<Target>>;

// A CommandTable with, for each 7-bit code, the entry the ordered search would find, so
// that a command is found with one look-up (each command of a line is a different letter,
// and a search loop ends in a branch that cannot be predicted).
template <class Target>
class CommandIndex {
 public:
  constexpr explicit CommandIndex(CommandTable<Target> table) : table_(table) {
    // From the last entry back, so the first entry of a letter is the one kept.
    for (std::size_t i = table.size(); i-- > 0;)
      slots_[static_cast<uint8_t>(table[i].letter) & 0x7F] = static_cast<uint8_t>(i + 1);
  }
  // The entry of the code's low 7 bits, or null.
  constexpr const CommandEntry<Target>* find(uint8_t c) const {
    const uint8_t slot = slots_[c & 0x7F];
    return slot == 0 ? nullptr : &table_[slot - 1];
  }

 private:
  CommandTable<Target> table_;
  std::array<uint8_t, 128> slots_{};  // entry number + 1; 0 for none
};

class MacroScanner {
 public:
  // `text` must outlive the scanner.
  explicit MacroScanner(std::string_view text) : text_(text) {}
  MacroScanner(const MacroScanner&) = delete;
  MacroScanner& operator=(const MacroScanner&) = delete;

  // Executes every command of `text` in order with the handlers of `commands` on `target`.
  // A character at a command position that matches no entry raises error 5.
  template <class Target>
  static void runCommandString(std::string_view text, const CommandIndex<Target>& commands,
                               Target& target) {
    MacroScanner scanner(text);
    scanner.run(commands, target);
  }
  // runCommandString on this scanner's text, from where it stands; stopColumn() then tells
  // where an error gave the string up. Never inlined, so that a caller's handler of errors
  // (DrawCommands adds the column to them) leaves the calls of every command unwrapped.
  template <class Target>
  [[gnu::noinline]] void run(const CommandIndex<Target>& commands, Target& target);
  // run, telling `watcher` of each command: commandStarts(index, letter) with the index in
  // the text of its letter (folded to upper case) before it runs, commandEnds(scanner)
  // after it has run, when stopColumn() is the column of the last character it read. A
  // command that raises an error is told to start but not to end. Inlined into its caller
  // (run without a watcher is the plain loop).
  template <class Target, class Watcher>
  [[gnu::always_inline]] inline void runWatched(const CommandIndex<Target>& commands,
                                                Target& target, Watcher& watcher);

  // Skips blanks; returns the next character folded to upper case and consumes it, or
  // nothing when only blanks are left. Inline: it runs several times per command.
  std::optional<uint8_t> nextChar() {
    while (position_ < text_.size()) {
      const auto c = static_cast<uint8_t>(text_[position_++]);
      if (c == ' ' || c == '\t') continue;  // blanks
      // Only a to z fold; codes 128 to 255 stay as they are.
      if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c & ~0x20);
      return c;
    }
    return std::nullopt;
  }
  // nextChar, but the end of the string raises error 5.
  uint8_t requireChar();
  // Steps back over the one byte nextChar returned last (the blanks before it stay read).
  // REQUIRES: the last read returned a character and nothing was read since.
  void unreadChar() { --position_; }
  // value -> '+' value | '-' value | '=' reference | {digit} [';']
  // A number of five digits must be the last non-blank thing in the string (error 5).
  CommandArgument parseValue(uint8_t first);
  // requireChar, then parseValue on that character.
  CommandArgument readValue() { return parseValue(requireChar()); }
  // The X command: names a string to run through a value reference, which no command
  // line can resolve, so it always raises error 5.
  [[noreturn]] void executeReferencedString();

  std::size_t position() const { return position_; }
  // Where the string was found wrong: the 1-based column of the last character read that
  // is not a blank (the character that broke the syntax, or the end of the number a
  // command refused), and 1 when nothing has been read.
  std::size_t stopColumn() const;
  std::size_t remaining() const { return text_.size() - position_; }

 private:
  // The argument of a TakesNumber::kYes command: 1 when nothing was given.
  CommandArgument readCommandArgument();
  // Three raw bytes (kind, address low, address high) naming a variable of a host
  // program. The form is checked first; then the reference fails, since the shell makes
  // no variable available. Either way error 5.
  [[noreturn]] void readValueReference();

  std::string_view text_;
  std::size_t position_ = 0;
};

// A watcher that hears nothing: run() is runWatched with it, the same code as without one.
struct NoCommandWatcher {
  void commandStarts(std::size_t /*index*/, uint8_t /*letter*/) {}
  void commandEnds(const MacroScanner& /*scanner*/) {}
};

template <class Target>
void MacroScanner::run(const CommandIndex<Target>& commands, Target& target) {
  NoCommandWatcher none;
  runWatched(commands, target, none);
}

template <class Target, class Watcher>
inline void MacroScanner::runWatched(const CommandIndex<Target>& commands, Target& target,
                                     Watcher& watcher) {
  while (std::optional<uint8_t> c = nextChar()) {
    watcher.commandStarts(position_ - 1, *c);
    const CommandEntry<Target>* entry = commands.find(*c);
    if (entry == nullptr) raiseError(kIllegalFunctionCall);
    CommandArgument argument;
    if (entry->takesNumber == TakesNumber::kYes) argument = readCommandArgument();
    (target.*(entry->handler))(*this, argument);
    watcher.commandEnds(*this);
  }
}

}  // namespace pw
