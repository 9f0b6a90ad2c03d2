#pragma once
// ScriptedPlatform: the platform of whole-program tests. It owns virtual time: a wait moves
// the clock to the next scripted key event or to the deadline instead of sleeping, so a
// 30-second wait takes no real time and always runs the same way. Key events are scripted
// as scan codes at virtual times; standard input can be given as bytes; standard output,
// the printer and the bell are recorded. A wait with no deadline and nothing left in the
// script ends the run as the window's close button would. It is a backend like the
// others (BackendBase): the scripted codes and a session's scripts reach the keyboard
// service by the backends' own rule (KeyInput).

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/base/backend_base.h"
#include "graphics/pixel_plane.h"
#include "platform/platform.h"

namespace pw {

inline constexpr Micros kMillis = 1000;
inline constexpr Micros kSeconds = 1000 * 1000;

class ScriptedPlatform : public BackendBase {
 public:
  ScriptedPlatform() = default;

  // --- Script ---
  // Scan codes that arrive at virtual time `at` (events at equal times keep their order).
  void keysAt(Micros at, const std::vector<ScanEvent>& events);
  // Printable ASCII typed at `at` ('\r' is Enter), one key stroke after another.
  void typeAt(Micros at, std::string_view text);
  // Standard input redirected, holding `bytes` (then its end).
  void redirectStdin(std::string_view bytes);
  void redirectStdout() { stdoutConsole_ = false; }
  void failGraphicsMode() { graphicsFails_ = true; }
  void failPrinterOpen() { printerOpenFails_ = true; }
  void failPrinterAfter(std::size_t bytes) { printerFailAfter_ = bytes; }
  void setStartupFacts(const StartupFacts& facts) { facts_ = facts; }
  void removeKeyboard() { hasKeyboard_ = false; }
  // The window is closed once the redirected standard input has been read to its end.
  void closeAtStdinEnd() { closeAtStdinEnd_ = true; }
  // Reads redirected standard input as the headless backend does: the bytes are at hand
  // (stdinAtHand), and no frame is shown while they are read.
  void readStdinAsHeadless() { headlessStdin_ = true; }
  // (useSession, BackendBase's: a session's scripts are typed at the prompt as a backend
  // types them: the scripted keys due meanwhile come after the script's last line, but for
  // the break keys and the keys that answer a wait between two of its lines. The session
  // also hears of every line read.)

  // --- Observations ---
  const std::string& stdoutBytes() const { return stdout_; }
  const std::string& printedBytes() const { return printed_; }
  int bellCount() const { return bells_; }
  bool printerOpen() const { return printerOpen_; }
  int graphicsModeEntered() const { return graphicsEntered_; }
  int displayRestored() const { return displayRestored_; }
  // Virtual time of the last restoreDisplayMode (-1 before), for end-sequence assertions.
  Micros displayRestoredAt() const { return displayRestoredAt_; }
  // The plane as it stood when the display was restored (empty before).
  const std::vector<uint8_t>& lastFrame() const { return lastFrame_; }
  // Scripted codes not yet handed to the core (those held back for a script's end too).
  std::size_t scriptLeft() const { return script_.size() + keys().heldCount(); }
  std::size_t stdinLeft() const { return stdin_.size() - stdinNext_; }
  // Virtual time of every waitForEvent call (its start), for wait-length assertions.
  const std::vector<Micros>& waitStarts() const { return waitStarts_; }
  // True once a wait without a deadline found the script used up (the window closed).
  bool quitGiven() const { return quitGiven_; }

  // --- Platform ---
  void bell() override { ++bells_; }
  bool hasKeyboard() const override { return hasKeyboard_; }
  Micros now() const override { return now_; }
  WaitResult waitForEvent(Micros deadline, KeySink& sink) override;
  bool stdinIsConsole() const override { return stdinConsole_; }
  bool stdoutIsConsole() const override { return stdoutConsole_; }
  StdinRead readStdinByte(KeySink& sink) override;
  bool showsFrameDuringStdinRead() const override { return !headlessStdin_; }
  std::span<const uint8_t> stdinAtHand() const override;
  void takeStdin(std::size_t count) override;
  void writeStdout(std::span<const uint8_t> bytes) override;
  bool openPrinter() override;
  bool printByte(uint8_t byte) override;
  void closePrinter() override { printerOpen_ = false; }
  StartupFacts startupFacts() const override { return facts_; }

 private:
  struct Timed {
    Micros at;
    ScanEvent event;
  };
  bool showScreen(const PixelPlane& plane, const ScreenPalette& palette) override;
  void restoreScreen() override;
  // Hands every scripted code that is due to the keys.
  void holdDue();

  Micros now_ = 0;
  std::deque<Timed> script_;
  std::string stdin_;
  std::size_t stdinNext_ = 0;  // the next byte of stdin_ to read
  std::string stdout_;
  std::string printed_;
  std::vector<uint8_t> lastFrame_;
  std::vector<Micros> waitStarts_;
  StartupFacts facts_;
  std::optional<std::size_t> printerFailAfter_;
  int bells_ = 0;
  int graphicsEntered_ = 0;
  int displayRestored_ = 0;
  Micros displayRestoredAt_ = -1;
  bool stdinConsole_ = true;
  bool stdoutConsole_ = true;
  bool graphicsFails_ = false;
  bool printerOpenFails_ = false;
  bool printerOpen_ = false;
  bool hasKeyboard_ = true;
  bool quitGiven_ = false;
  bool closeAtStdinEnd_ = false;
  bool headlessStdin_ = false;
};

}  // namespace pw
