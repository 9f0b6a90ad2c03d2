#include "runtime/run_time.h"

#include <array>

#include "console/key_waits.h"
#include "console/text_console.h"
#include "graphics/run_watch.h"
#include "ground/messages.h"
#include "platform/platform.h"

namespace pw {

namespace {

// The pause between "Hit any key to return to system" and the wait for the key. Keys that
// arrive before its end are thrown away, so a key typed just before the report cannot end
// the wait unseen.
constexpr Micros kExitPause = 200'000;  // 0.2 s

// Four upper-case hexadecimal digits, leading zeros written.
std::array<char, 4> hex4(uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {kDigits[value >> 12 & 0xF], kDigits[value >> 8 & 0xF], kDigits[value >> 4 & 0xF],
          kDigits[value & 0xF]};
}

}  // namespace

Runtime::Runtime(Platform& platform, TextConsole& console, KeyWaits& waits, RunWatch& watch)
    : platform_(platform), console_(console), waits_(waits), watch_(watch) {}

StartupResult Runtime::startUp() {
  const StartupFacts facts = platform_.startupFacts();

  // Operating system version.
  if (facts.osMajor < 2) return StartupResult::kEndAtOnce;  // too old to be told anything
  if (facts.osMajor == 2 && facts.osMinor < 10) return failNumbered(kMsgDosVersion);
  // Data and stack, then floating-point support.
  if (!facts.dataFits) return failNumbered(kMsgStackOverflow);
  if (!facts.floatingPoint) return failNumbered(kMsgNoFloatingPoint);

  // Memory block and string store.
  switch (facts.memory) {
    case StartupFacts::Memory::kOk:
      break;
    case StartupFacts::Memory::kArenaDamaged:
      return failPlain(kMsgArenaError);
    case StartupFacts::Memory::kOtherFailure:
      return failPlain(kMsgFarHeapCorrupt);
    case StartupFacts::Memory::kNoStringSpace:
      return failPlain(kMsgOutOfStackSpace);
  }

  // Where the standard streams go; break checking is off while the program runs.
  startup_.stdinConsole = platform_.stdinIsConsole();
  startup_.stdoutConsole = platform_.stdoutIsConsole();
  console_.setStdinConsole(startup_.stdinConsole);
  console_.setStdoutConsole(startup_.stdoutConsole);
  startup_.breakChecking = false;

  // The keyboard hook takes the pause and printer-echo combinations; the break keys reach
  // the keyboard buffer as keys.
  waits_.installKeyboardHook();

  startup_.completed = true;
  return StartupResult::kReady;
}

// "run-time error " and the numbered text; nothing restored, status 255.
StartupResult Runtime::failNumbered(MessageId id) {
  consoleWrite(messageText(kMsgRunTimeErrorPrefix));
  consoleWrite(messageText(id));
  exitStatus_ = 255;
  return StartupResult::kEndAtOnce;
}

// The message alone; the end sequence follows with no error pending: status 0.
StartupResult Runtime::failPlain(MessageId id) {
  consoleWrite(messageText(id));
  currentError_ = 0;
  return StartupResult::kEndByShutDown;
}

void Runtime::recordError(ErrorNumber number) {
  currentError_ = number;
  exitStatus_ = 255;
}

void Runtime::recordBreak() {
  platform_.flushKeys();
  currentError_ = kBreakError;
  watch_.consoleStarts(ConsoleText::kBreak);
  consoleWrite(messageText(messageIdOf(kBreakError)));
}

void Runtime::reportError() {
  const ErrorNumber n = currentError_;
  // Run-time errors 0-255 take ids 0x1000 + n; every other class is its own id.
  const MessageId id = messageIdOf(n);
  watch_.consoleStarts(ConsoleText::kErrorReport);
  consoleWrite("\r\n");
  consoleWrite(messageText(id));
  if (n < 0x9800) {
    consoleWrite(messageText(kMsgIn));
    consoleWrite(messageText(kMsgModule));
    consoleWrite(kModuleName);
    consoleWrite(messageText(kMsgAtAddress));
    const std::array<char, 4> segment = hex4(location_.segment);
    const std::array<char, 4> offset = hex4(location_.offset);
    consoleWrite(std::string_view(segment.data(), segment.size()));
    consoleWrite(":");
    consoleWrite(std::string_view(offset.data(), offset.size()));
  }
  consoleWrite("\r\n");
}

void Runtime::consoleWrite(uint8_t ch) {
  // Teletype text on the screen when standard output is the console and the picture is
  // showing; otherwise the byte goes to standard output itself.
  if (startup_.stdoutConsole && platform_.displayActive()) {
    console_.teletypeWrite(ch);
  } else {
    platform_.writeStdout(std::span<const uint8_t>(&ch, 1));
  }
}

void Runtime::consoleWrite(std::string_view text) {
  for (char ch : text) consoleWrite(static_cast<uint8_t>(ch));
}

void Runtime::shutDown(ExitKeyWait keyWait) {
  // 1. The exit key wait, only for an error with both streams on the console. Nobody can
  // press a key for a display that never opened or a platform without a keyboard.
  if (keyWait == ExitKeyWait::kWhenDue && currentError_ != 0 && startup_.stdinConsole &&
      startup_.stdoutConsole && platform_.displayActive() && platform_.hasKeyboard())
    exitKeyWait();
  // The last text is told to the watch while the picture still shows it.
  watch_.consoleEnds();
  // 2. The display as it was at start-up; this clears the picture.
  if (platform_.displayActive()) platform_.restoreDisplayMode();
  // 3. The keyboard and timer hooks go.
  waits_.removeHooks();
}

// "Hit any key to return to system", a short pause whose keys are thrown away, then one key
// taken from the keyboard buffer (the hooks stay installed but do not end this wait).
// Closing the window at any point ends it.
void Runtime::exitKeyWait() {
  watch_.consoleStarts(ConsoleText::kExitWait);
  consoleWrite("\r\n");
  consoleWrite(messageText(kMsgHitAnyKey));

  const Micros pauseEnd = platform_.now() + kExitPause;
  while (platform_.now() < pauseEnd)
    if (waits_.awaitEvent(pauseEnd) == WaitResult::kQuit) return;
  platform_.flushKeys();

  while (!platform_.keyWaiting())
    if (waits_.awaitEvent(kForever) == WaitResult::kQuit) return;
  platform_.takeKey();
  // The rest of an extended key, and anything typed with it, goes too.
  platform_.flushKeys();
  consoleWrite("\r\n");
}

}  // namespace pw
