#pragma once
// Platform: every service the program takes from the machine it runs on, shaped for how
// the core uses it. The core reaches the outside world only through this interface; one
// backend is chosen in app/main.cpp (a window, headless, or the scripted one in tests).
//
// Single thread. Keys are not interrupts here: a backend turns its input into PC set-1
// scan codes and hands them to the core's KeySink while the core waits (waitForEvent,
// readStdinByte). A code the sink passes on reaches the keyboard service, which keeps the
// shift state and stores the key in the keyboard buffer.

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

namespace pw {

class PixelPlane;
struct ScreenPalette;

// Microseconds on the platform's monotonic clock, counted from when the platform opened.
using Micros = int64_t;
inline constexpr Micros kForever = std::numeric_limits<Micros>::max();

// A key as the keyboard service stores it: the character code (0 for an extended key)
// and the key code (the key's scan code, or the extended key's code).
struct BufferedKey {
  uint8_t charCode = 0;
  uint8_t keyCode = 0;
  friend bool operator==(const BufferedKey&, const BufferedKey&) = default;
};

// Which of Shift, Ctrl and Alt the keyboard service holds as pressed.
struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// One scan code from the keyboard, and the key the keyboard service stores for it if the
// hook passes it on (only make codes that produce a key carry one).
struct ScanEvent {
  uint8_t code = 0;
  std::optional<BufferedKey> key;
};

// The core's side of the keyboard: sees every scan code before the keyboard service.
class KeySink {
 public:
  // Returns true to pass the code on to the keyboard service, false to swallow it.
  virtual bool keyboardHook(uint8_t code) = 0;

 protected:
  ~KeySink() = default;
};

enum class WaitResult {
  kEvent,     // at least one scan code was handed to the sink
  kDeadline,  // the deadline passed with nothing to hand on
  kQuit,      // the user closed the window (or a scripted run has nothing left to say)
};

struct StdinRead {
  enum class Kind { kByte, kEnd, kQuit } kind = Kind::kEnd;
  uint8_t byte = 0;
};

// What start-up checks about the process. A real platform passes every check.
struct StartupFacts {
  enum class Memory { kOk, kArenaDamaged, kOtherFailure, kNoStringSpace };
  uint8_t osMajor = 7;
  uint8_t osMinor = 0;
  bool dataFits = true;       // the program's data and stack fit in the memory it has
  bool floatingPoint = true;  // floating-point support can be set up
  Memory memory = Memory::kOk;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Display ---
  // Switches to the 640x350 16-colour picture of `plane` in the colours of `palette`; both
  // must outlive the platform. From then on the backend shows the plane as it stands
  // whenever it waits. Returns false when the display cannot show it.
  virtual bool enterGraphicsMode(const PixelPlane& plane, const ScreenPalette& palette) = 0;
  // Puts the display back as it was at start-up (a window closes). A backend asked for a
  // snapshot writes it here, from the plane as it stands just before.
  virtual void restoreDisplayMode() = 0;
  // True between a successful enterGraphicsMode and restoreDisplayMode.
  virtual bool displayActive() const = 0;

  // --- Bell ---
  virtual void bell() = 0;

  // --- Keyboard service ---
  // False when no key can ever arrive (headless): waits for a key end at once.
  virtual bool hasKeyboard() const = 0;
  virtual bool keyWaiting() const = 0;               // non-waiting test of the buffer
  virtual std::optional<BufferedKey> takeKey() = 0;  // oldest key, if any, without waiting
  virtual void flushKeys() = 0;                      // empties the buffer
  virtual ShiftState shiftState() const = 0;

  // --- Clock and waiting ---
  virtual Micros now() const = 0;
  // Presents the frame, then blocks until scan codes have been handed to `sink` or until
  // the clock reaches `deadline` (kForever: no deadline). Never spins.
  virtual WaitResult waitForEvent(Micros deadline, KeySink& sink) = 0;

  // --- Standard input and output ---
  // A terminal, a null device or a socket counts as the console; a file or a pipe is
  // redirected.
  virtual bool stdinIsConsole() const = 0;
  virtual bool stdoutIsConsole() const = 0;
  // Next byte of standard input. Blocks, but keeps the window presented and responsive
  // meanwhile (scan codes arriving go to `sink`).
  virtual StdinRead readStdinByte(KeySink& sink) = 0;
  // False when nobody can see the frame before the next readStdinByte returns (no display
  // is ever shown), so that a caret drawn only for that read would go unseen.
  virtual bool showsFrameDuringStdinRead() const { return true; }
  // The next bytes of redirected standard input that the backend already holds, which
  // readStdinByte would return without waiting (empty when it holds none or cannot tell),
  // and taking the first `count` of them as read.
  virtual std::span<const uint8_t> stdinAtHand() const { return {}; }
  virtual void takeStdin(std::size_t /*count*/) {}
  virtual void writeStdout(std::span<const uint8_t> bytes) = 0;

  // --- Printer device for printer echo ---
  virtual bool openPrinter() = 0;            // false when the device cannot be started
  virtual bool printByte(uint8_t byte) = 0;  // false when the byte cannot be written
  virtual void closePrinter() = 0;

  // --- Line input ---
  // The prompt starts reading a line, and returns one (the break and the end of redirected
  // input return none). A backend that types scripts types only while a line is read; the
  // returned lines are what a session record keeps.
  virtual void lineInputStarts() {}
  virtual void lineReturned(std::string_view /*line*/) {}

  // --- Process ---
  virtual StartupFacts startupFacts() const { return {}; }
};

}  // namespace pw
