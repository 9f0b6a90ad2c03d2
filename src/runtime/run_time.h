#pragma once
// Runtime: run-time support. Owns CurrentError, ExitStatus, the CodeLocation of the
// shell's call that is running, and the StartupState. Provides startUp (the checks and
// the set-up before the shell), reportError, consoleWrite and shutDown, the end sequence
// that every way out of the program runs.

#include <cstdint>
#include <string_view>

#include "ground/errors.h"
#include "ground/messages.h"

namespace pw {

class Platform;
class TextConsole;
class KeyWaits;
class RunWatch;

// A point in the shell's code just after one of its calls, as the error report names it.
// Each call site of the shell has its own stable pair.
struct CodeLocation {
  uint16_t segment = 0;
  uint16_t offset = 0;
  friend bool operator==(const CodeLocation&, const CodeLocation&) = default;
};

inline constexpr std::string_view kModuleName = "PWHSK   ";

// Whether the end sequence may hold the report for a key: when the rules call for it, or
// never (the window was closed, so nobody is left to press one).
enum class ExitKeyWait { kWhenDue, kNever };

enum class StartupResult {
  kReady,          // the shell runs next
  kEndAtOnce,      // a numbered failure, or a system too old: nothing to restore
  kEndByShutDown,  // any other failure: the end sequence runs with no error pending
};

struct StartupState {
  bool stdinConsole = true;
  bool stdoutConsole = true;
  bool breakChecking = false;  // the break-checking setting found at start-up
  bool completed = false;      // start-up has handed over to the shell
};

class Runtime {
 public:
  // All four must outlive the runtime. The watch hears where the report, "*Break*" and the
  // exit key wait's text start, and that the console's text ends before the display goes.
  Runtime(Platform& platform, TextConsole& console, KeyWaits& waits, RunWatch& watch);

  // The checks and set-up before the shell, in order: system version, data and stack,
  // floating point, memory, the standard streams, the keyboard hook. A failure has been
  // written and the exit status set when it returns; the result says how the program ends.
  StartupResult startUp();

  void setCodeLocation(CodeLocation location) { location_ = location; }
  CodeLocation codeLocation() const { return location_; }

  // raiseError's bookkeeping once the error has reached the outermost frame.
  void recordError(ErrorNumber number);
  // The break path's steps before shutDown: keys discarded, "*Break*" written.
  void recordBreak();
  void recordExit() { currentError_ = 0; }

  void reportError();
  void consoleWrite(uint8_t ch);
  void consoleWrite(std::string_view text);
  // The common end sequence: the exit key wait (only for an error, with both streams on the
  // console, the display showing and a keyboard; never with kNever), the display restored,
  // the hooks removed. The caller returns exitStatus().
  void shutDown(ExitKeyWait keyWait);

  ErrorNumber currentError() const { return currentError_; }
  uint8_t exitStatus() const { return exitStatus_; }
  const StartupState& startupState() const { return startup_; }

 private:
  StartupResult failNumbered(MessageId id);
  StartupResult failPlain(MessageId id);
  void exitKeyWait();

  Platform& platform_;
  TextConsole& console_;
  KeyWaits& waits_;
  RunWatch& watch_;
  ErrorNumber currentError_ = 0;
  uint8_t exitStatus_ = 0;
  CodeLocation location_;
  StartupState startup_;
};

}  // namespace pw
