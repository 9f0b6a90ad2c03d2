// Fuzz target: the whole program, from start-up to the end sequence. The first byte picks
// the setting:
//   bit 0  standard output redirected (else the console);
//   bit 1  no keyboard: every key wait ends at once and standard input is at hand, as in a
//          headless run (else a keyboard
//          whose script runs out: a wait without a deadline then ends the run as closing
//          the window would); ignored with typed input, which needs the keyboard;
//   bit 2  standard input on the console: the rest is typed at the keyboard (see below);
//          else the rest is a redirected standard input;
//   bit 3  the display cannot enter the graphics mode;
//   bits 4-7  what start-up finds: 0-7 a sound process, 8 system version 2.10 (the
//          oldest that runs), 9 version 1.x, 10 version 2.09, 11 no room for data and
//          stack, 12 no floating point, 13 a damaged memory arena, 14 another memory
//          failure, 15 no string space. With 7 the window is closed once a redirected
//          standard input has been read to its end.
//
// Typed input, one key stroke per byte, 30 ms apart: printable ASCII is typed as such,
// CR and LF as Enter, 8 Backspace, 9 Tab, 27 Esc, the other codes 1-26 as Ctrl+letter
// (3 is Ctrl+C), 0x80-0xDF as a key that gives that character (an Alt+digits entry),
// 0xE0-0xFC the special keys of kSpecialKeys. 0xFD d waits d × 50 ms; 0xFE d is a pause of
// d seconds. 0xFF d s c k is one raw scan code s after (d & 0x7F) × 10 ms, carrying the key
// (c, k) when c or k is not 0 or bit 7 of d is set (Ctrl+Break's key is 0, 0).
//
// An input of even length is also watched by an observer (Machine::observe) that keeps a
// copy of the screen from the pixel changes alone: its steps must come numbered in order,
// each change inside its step's rectangle, and at the end the copy must be the screen.
//
// Every run must end with one of the program's exit statuses and restore the display
// exactly when it entered it. A failing start-up writes its message exactly and nothing
// else. With standard output on the console nothing reaches standard output once the
// display shows. With standard output redirected, a run not ended by the window closing
// must end its output the way its status says: status 0 after the exit words or
// "*Break*", status 255 after a report line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/pixel_plane.h"
#include "keys/pc_keys.h"
#include "platform/run_observer.h"
#include "program/machine.h"
#include "support/key_strokes.h"
#include "support/machine_rooms.h"
#include "support/scripted_platform.h"

namespace {

using pw::ScanEvent;
namespace pc = pw::pc;

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The last line of a report: "... at address SSSS:OOOO", CR, LF.
bool endsWithReport(std::string_view out) {
  if (!endsWith(out, "\r\n") || out.size() < 23) return false;
  const std::string_view tail = out.substr(out.size() - 23, 21);
  return tail.substr(0, 12) == " at address " && tail[16] == ':';
}

// What a start-up with these facts must write, and the status it ends with.
struct StartupCase {
  pw::StartupFacts facts;
  std::string_view written;  // the whole of standard output
  int status;                // -1: any of the program's statuses
};

pw::StartupFacts version(uint8_t major, uint8_t minor) {
  pw::StartupFacts f;
  f.osMajor = major;
  f.osMinor = minor;
  return f;
}

StartupCase startupCase(int pick) {
  using Memory = pw::StartupFacts::Memory;
  pw::StartupFacts f;
  switch (pick) {
    case 9:  // too old to be told anything: the process ends at once
      return {version(1, 99), "", -1};
    case 10:
      return {version(2, 9), "\r\nrun-time error R6004\r\n- DOS 2.10 or later required", 255};
    case 11:
      f.dataFits = false;
      return {f, "\r\nrun-time error R6000\r\n- stack overflow\r\n", 255};
    case 12:
      f.floatingPoint = false;
      return {f, "\r\nrun-time error R6002\r\n- floating point not loaded\r\n", 255};
    case 13:
      f.memory = Memory::kArenaDamaged;
      return {f, "DOS memory-arena error", 0};
    case 14:
      f.memory = Memory::kOtherFailure;
      return {f, "Far heap corrupt", 0};
    case 15:
      f.memory = Memory::kNoStringSpace;
      return {f, "Out of stack space", 0};
    case 8:
      return {version(2, 10), "", -1};
    default:
      return {f, "", -1};
  }
}

// The scan codes of one key stroke.
using Stroke = std::vector<ScanEvent> (*)();

template <uint8_t kMake>
std::vector<ScanEvent> grey() {
  return pc::pressExtended(kMake);
}
template <uint8_t kMake>
std::vector<ScanEvent> ctrlGrey() {
  return pc::pressExtended(kMake, pc::WithCtrl::kYes);
}
template <int kN>
std::vector<ScanEvent> functionKey() {
  return pc::pressFunctionKey(kN);
}

// The special keys of the bytes 0xE0-0xFC, in the order of the bytes.
constexpr Stroke kSpecialKeys[] = {
    // 0xE0: the grey keys
    grey<pc::kHome>, grey<pc::kEnd>, grey<pc::kLeft>, grey<pc::kRight>, grey<pc::kUp>,
    grey<pc::kDown>, grey<pc::kInsert>, grey<pc::kDelete>, grey<pc::kPageUp>, grey<pc::kPageDown>,
    // 0xEA: grey keys with Ctrl held
    ctrlGrey<pc::kLeft>, ctrlGrey<pc::kRight>, ctrlGrey<pc::kEnd>, ctrlGrey<pc::kHome>,
    ctrlGrey<pc::kPageDown>, ctrlGrey<pc::kPageUp>,
    // 0xF0: keys with rules of their own (the pause, break, printer echo, a lone Shift)
    pc::pressPause, pc::pressCtrlBreak, pc::pressCtrlNumLock, pc::pressCtrlPrtSc,
    pc::pressShiftAlone,
    // 0xF5: function keys
    functionKey<1>, functionKey<2>, functionKey<10>, functionKey<11>, functionKey<12>,
    // 0xFA: more grey keys with Ctrl held
    ctrlGrey<pc::kUp>, ctrlGrey<pc::kInsert>, ctrlGrey<pc::kDelete>};
constexpr uint8_t kFirstSpecialKey = 0xE0;
static_assert(std::size(kSpecialKeys) == 0xFD - kFirstSpecialKey);

// The keyboard script of the typed-input mode.
void typeScript(pw::ScriptedPlatform& platform, std::string_view bytes) {
  constexpr pw::Micros kStroke = 30 * pw::kMillis;
  pw::Micros at = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    std::vector<ScanEvent> events;
    if (b == 0xFD || b == 0xFE) {
      if (++i == bytes.size()) break;
      at += static_cast<uint8_t>(bytes[i]) * (b == 0xFD ? 50 * pw::kMillis : pw::kSeconds);
      continue;
    }
    if (b == 0xFF) {
      if (i + 4 >= bytes.size()) break;
      const auto d = static_cast<uint8_t>(bytes[i + 1]);
      const auto c = static_cast<uint8_t>(bytes[i + 3]);
      const auto k = static_cast<uint8_t>(bytes[i + 4]);
      ScanEvent e{static_cast<uint8_t>(bytes[i + 2]), std::nullopt};
      if ((d & 0x80) || c || k) e.key = pw::BufferedKey{c, k};
      at += (d & 0x7F) * 10 * pw::kMillis;
      platform.keysAt(at, {e});
      i += 4;
      continue;
    }
    if (b == '\r' || b == '\n' || (b >= 0x20 && b < 0x7F)) {
      events = pc::typeCharacter(static_cast<char>(b));
    } else if (b == 8) {
      events = pc::pressBackspace();
    } else if (b == 9) {
      events = pc::pressTab();
    } else if (b == 27) {
      events = pc::pressEsc();
    } else if (b >= 1 && b <= 26) {
      events = pc::pressCtrlLetter(static_cast<char>('a' + b - 1));
    } else if (b >= 0x80 && b < 0xE0) {
      events = {{pc::kSpace, pw::BufferedKey{b, 0}}, {pc::kSpace | pc::kReleaseBit, {}}};
    } else if (b >= 0xE0) {
      events = kSpecialKeys[b - kFirstSpecialKey]();
    }
    if (events.empty()) continue;
    platform.keysAt(at, events);
    at += kStroke;
  }
}

// The screen again from the changes each step tells, and the order of the steps.
class Replica final : public pw::RunObserver {
 public:
  bool wantsPixels() const override { return true; }
  void pixelsChanged(uint32_t step, const pw::PixelChanges& changes) override {
    if (step != told_ + 1) std::abort();
    const pw::PlaneRect& a = changes.area;
    auto take = [&](std::size_t at) {
      const int x = static_cast<int>(at % pw::kPlaneWidth),
                y = static_cast<int>(at / pw::kPlaneWidth);
      if (x < a.left || x > a.right || y < a.top || y > a.bottom) std::abort();
      copy_.row(0)[at] = changes.after.row(0)[at];
    };
    for (const uint32_t at : changes.pixels) take(at);
    for (const pw::PlaneSpan& span : changes.spans)
      for (int x = span.left; x <= span.right; ++x)
        if (changes.after.get(x, span.y) != changes.before.get(x, span.y))
          take(static_cast<std::size_t>(span.y) * pw::kPlaneWidth + x);
  }
  void commandRun(const pw::CommandRecord& record, const pw::PixelPlane&) override {
    step(record.step);
    if (rejected_) std::abort();  // nothing runs after a rejected command
    rejected_ = record.error != 0;
  }
  void consolePainted(const pw::ConsoleRecord& record, const pw::PixelPlane&) override {
    step(record.step);
  }
  void runEnds() override { ++ends_; }
  // The run is over and the screen was `last` (empty when no display showed).
  void check(const std::vector<uint8_t>& last) const {
    if (ends_ != 1) std::abort();
    if (!last.empty() && !std::equal(last.begin(), last.end(), copy_.row(0))) std::abort();
  }

 private:
  void step(uint32_t number) {
    if (number != told_ + 1) std::abort();
    told_ = number;
  }
  pw::PixelPlane copy_;
  uint32_t told_ = 0;
  bool rejected_ = false;
  int ends_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1 || size > 16384) return 0;
  const uint8_t setting = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool stdoutRedirected = setting & 1;
  const bool typed = setting & 4;
  const StartupCase start = startupCase(setting >> 4);

  pw::ScriptedPlatform platform;
  if (stdoutRedirected) platform.redirectStdout();
  // Without a keyboard the platform reads standard input as the headless backend does.
  if ((setting & 2) && !typed) {
    platform.removeKeyboard();
    platform.readStdinAsHeadless();
  }
  if (typed) {
    typeScript(platform, rest);
  } else {
    platform.redirectStdin(rest);
  }
  if (setting & 8) platform.failGraphicsMode();
  if ((setting >> 4) == 7) platform.closeAtStdinEnd();
  platform.setStartupFacts(start.facts);

  auto machine = std::make_unique<pw::Machine>(platform);
  auto replica = std::make_unique<Replica>();
  const bool watched = size % 2 == 0;
  if (watched) machine->observe(*replica);
  const int status = machine->run();
  if (watched) replica->check(platform.lastFrame());
  if (status != 0 && status != 255) std::abort();
  if (platform.displayRestored() != platform.graphicsModeEntered()) std::abort();
  const std::string& out = platform.stdoutBytes();

  if (!rooms(*machine).runtime().startupState().completed) {
    // A failed start-up writes its message and nothing else, before any screen change.
    if (platform.graphicsModeEntered() != 0 || out != start.written) std::abort();
    if (start.status >= 0 && status != start.status) std::abort();
    return 0;
  }
  if (!start.written.empty()) std::abort();  // a failing start-up went on
  if (platform.graphicsModeEntered() != ((setting & 8) ? 0 : 1)) std::abort();
  // A drawing line can only be rejected as illegal (5), overflowing (6) or out of memory
  // (7), at a column of the line; the run then ends with status 255.
  if (const auto rejection = machine->lineRejection()) {
    const pw::ErrorNumber e = rejection->error;
    if (status != 255 || (e != 5 && e != 6 && e != 7)) std::abort();
    if (rejection->column < 1 || rejection->column > 256) std::abort();
  }

  if (!stdoutRedirected) {
    // Text is painted; standard output only takes what comes while no display shows.
    if (platform.graphicsModeEntered() == 1 && !out.empty()) std::abort();
  } else if (!platform.quitGiven()) {
    const bool ended = status == 0 ? endsWith(out, "exit\r\n") || endsWith(out, "EXIT\r\n") ||
                                         endsWith(out, "*Break*")
                                   : endsWithReport(out);
    if (!ended) std::abort();
  }
  return 0;
}
