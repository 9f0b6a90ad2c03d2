#pragma once
// How the program ends early. An operation that meets a condition it cannot handle calls
// raiseError, which throws a RunTimeError; "exit", the break keys and the window's close
// button throw a ProgramEnd. Nothing in the core handles either but Machine::run, which
// writes the report and runs the end sequence; a drawing line only adds its rejected column
// to a RunTimeError passing through it (DrawCommands::executeDrawString).

#include <cstddef>
#include <cstdint>
#include <optional>

namespace pw {

using ErrorNumber = uint16_t;

// Run-time errors raised by operations (message id 0x1000 + n).
inline constexpr ErrorNumber kIllegalFunctionCall = 5;
inline constexpr ErrorNumber kOverflow = 6;
inline constexpr ErrorNumber kOutOfMemory = 7;
inline constexpr ErrorNumber kDivisionByZero = 11;
inline constexpr ErrorNumber kOutOfStringSpace = 14;
inline constexpr ErrorNumber kDeviceIoError = 57;
inline constexpr ErrorNumber kInputPastEndOfFile = 62;
// The break path's CurrentError: a report fragment's number, never raised.
inline constexpr ErrorNumber kBreakError = 0x800D;

// The MessageTable id of an error: 0x1000 + n for a run-time error 0-255, the number itself
// for every other class.
constexpr uint16_t messageIdOf(ErrorNumber n) {
  return n <= 0xFF ? static_cast<uint16_t>(0x1000 + n) : n;
}

class RunTimeError {
 public:
  explicit RunTimeError(ErrorNumber number) : number_(number) {}
  ErrorNumber number() const { return number_; }

  // Where a command line was found wrong, for an error raised while one runs: the 1-based
  // column (see MacroScanner::stopColumn). None for an error raised anywhere else.
  std::optional<std::size_t> rejectedColumn() const { return rejectedColumn_; }
  void setRejectedColumn(std::size_t column) { rejectedColumn_ = column; }

 private:
  ErrorNumber number_;
  std::optional<std::size_t> rejectedColumn_;
};

// Throws RunTimeError{number}. The only way an operation reports a failure.
[[noreturn]] void raiseError(ErrorNumber number);

enum class EndReason {
  kExit,          // "exit" or "EXIT": status 0, nothing shown
  kBreak,         // Ctrl+C or Ctrl+Break read by the line editor
  kWindowClosed,  // the close button during a wait: current status, no key wait
};

struct ProgramEnd {
  EndReason reason;
};

[[noreturn]] void endProgram();    // throws ProgramEnd{kExit}
[[noreturn]] void breakProgram();  // throws ProgramEnd{kBreak}
[[noreturn]] void windowClosed();  // throws ProgramEnd{kWindowClosed}

}  // namespace pw
