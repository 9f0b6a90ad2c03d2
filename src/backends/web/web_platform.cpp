// The page's backend. Waits hand the thread back to the browser through an asynchronous
// sleep (-sASYNCIFY) that a key event, a script or a timer ends; between waits the core runs
// as it does natively. The picture is sent to the page only when the plane changed since it
// was last sent.

#include "backends/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

#include "graphics/pixel_plane.h"
#include "ground/cp437.h"
#include "keys/key_table.h"

namespace pw {

namespace {

constexpr const char* kScreenTarget = "#keys";  // the picture's keyboard, over the canvas
constexpr Micros kYieldInterval = 100 * 1000;   // how long a typed script may hold the thread
constexpr int kStrokesPerClockRead = 64;

// Calls into the page's script (web/src/page/main.js).
EM_JS(void, pagePresent, (const uint8_t* rgba, int width, int height),
      { Module.pwPresent(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });
EM_JS(void, pageBell, (), { Module.pwBell(); });
EM_JS(void, pageWake, (), { Module.pwWake(); });
// Sleeps until pageWake or until `ms` milliseconds have passed (none: no time limit).
EM_ASYNC_JS(void, pageSleep, (double ms), { await Module.pwSleep(ms); });

bool isPrintableAscii(const char* s) { return s[0] >= 0x20 && s[0] < 0x7F && s[1] == '\0'; }

// A key name such as "Enter" is not text; one character (one UTF-8 sequence) is.
bool isOneCharacter(const char* s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x20 || lead == 0x7F) return false;
  const std::size_t length = std::strlen(s);
  const std::size_t expected = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return length == expected;
}

}  // namespace

WebPlatform::WebPlatform() : start_(emscripten_get_now()) {
  emscripten_set_keydown_callback(kScreenTarget, this, false, &WebPlatform::onKey);
  emscripten_set_keyup_callback(kScreenTarget, this, false, &WebPlatform::onKey);
  emscripten_set_blur_callback(kScreenTarget, this, false, &WebPlatform::onBlur);
}

WebPlatform::~WebPlatform() {
  emscripten_set_keydown_callback(kScreenTarget, nullptr, false, nullptr);
  emscripten_set_keyup_callback(kScreenTarget, nullptr, false, nullptr);
  emscripten_set_blur_callback(kScreenTarget, nullptr, false, nullptr);
}

void WebPlatform::beginRun() {
  startFresh();
  atInstant_ = false;
  // A run holds the thread for its first interval too: the page's own work queued as it
  // started (the editor taking a loaded text) waits until then.
  lastYield_ = now();
  typedSinceClock_ = 0;
  std::fill(down_.begin(), down_.end(), false);
  shown_.forget();
}

void WebPlatform::queueScript(Script script) {
  typeScript(std::move(script));
  pageWake();
}

void WebPlatform::typeText(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    if (!nextUtf8Character(utf8, i)) continue;  // a malformed byte types nothing
    keys().hold({HostKey::Kind::kTextOnly, 0, 0, std::string(utf8.substr(start, i - start)), false},
                HostCtrl::kUp);
  }
  pageWake();
}

void WebPlatform::pressKey(std::string_view code) {
  const uint16_t usage = pc::usageOfCode(code);
  if (usage == 0) return;
  keys().hold({HostKey::Kind::kPress, usage, 0, "", false}, HostCtrl::kUp);
  keys().hold({HostKey::Kind::kRelease, usage, 0, "", false}, HostCtrl::kUp);
  pageWake();
}

// --- Display ---

bool WebPlatform::showScreen(const PixelPlane&, const ScreenPalette&) {
  shown_.forget();
  presentIfChanged();
  return true;
}

void WebPlatform::restoreScreen() {
  // The page keeps the last picture in view; it shows the run's end beside it. An abandoned
  // run's picture is not shown: the next run's start replaces it.
  if (abandoned() || shownPlane() == nullptr) return;
  presentIfChanged();
  // (The plane is the run's; the picture outlives it.)
  if (!endPlane_) endPlane_ = std::make_unique<PixelPlane>();
  for (int y = 0; y < kPlaneHeight; ++y)
    std::memcpy(endPlane_->row(y), shownPlane()->row(y), kPlaneWidth);
  endPalette_ = *shownPalette();
}

void WebPlatform::presentIfChanged() {
  const PixelPlane* plane = shownPlane();
  if (plane == nullptr || !shown_.changed(*plane)) return;
  const std::span<const uint32_t> rgba = shown_.show(*plane, *shownPalette());
  pagePresent(reinterpret_cast<const uint8_t*>(rgba.data()), kPlaneWidth, kPlaneHeight);
}

// --- Bell ---

void WebPlatform::bell() { pageBell(); }

// --- Keys ---

int WebPlatform::onKey(int eventType, const EmscriptenKeyboardEvent* event, void* self) {
  return static_cast<WebPlatform*>(self)->handleKey(eventType, *event) ? EM_TRUE : EM_FALSE;
}

int WebPlatform::onBlur(int, const EmscriptenFocusEvent*, void* self) {
  static_cast<WebPlatform*>(self)->releaseHeldKeys();
  return EM_FALSE;
}

bool WebPlatform::handleKey(int eventType, const EmscriptenKeyboardEvent& event) {
  // An input method composing: its text comes as the field's input, not as these keys.
  if (std::strcmp(event.key, "Process") == 0) return false;
  const uint16_t usage = pc::usageOfCode(event.code);
  const bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
  if (usage == 0 || usage >= down_.size()) {
    // A key with no place on a PC keyboard may still type a character.
    if (!down || !isOneCharacter(event.key) || event.ctrlKey || event.altKey) return false;
    keys().hold({HostKey::Kind::kTextOnly, 0, 0, event.key, false}, HostCtrl::kUp);
    pageWake();
    return true;
  }
  if (!down && !down_[usage]) return true;  // pressed before the picture had the focus
  HostKey key;
  key.kind = !down          ? HostKey::Kind::kRelease
             : event.repeat ? HostKey::Kind::kRepeat
                            : HostKey::Kind::kPress;
  key.usage = usage;
  if (isPrintableAscii(event.key)) key.layoutChar = event.key[0];
  if (down && isOneCharacter(event.key)) key.text = event.key;
  const uint16_t leftAlt = pc::usageOfCode("AltLeft"), rightAlt = pc::usageOfCode("AltRight");
  key.altGr = down_[rightAlt] && !down_[leftAlt];
  down_[usage] = down;
  keys().hold(std::move(key), event.ctrlKey ? HostCtrl::kDown : HostCtrl::kUp);
  pageWake();
  return true;  // the program's key: the browser does nothing with it
}

void WebPlatform::releaseHeldKeys() {
  // Keys still down when the focus goes never send their release here; release them now,
  // so that the program does not keep Shift, Ctrl or Alt held.
  for (std::size_t usage = 0; usage < down_.size(); ++usage) {
    if (!down_[usage]) continue;
    down_[usage] = false;
    HostKey key;
    key.kind = HostKey::Kind::kRelease;
    key.usage = static_cast<uint16_t>(usage);
    keys().hold(std::move(key), HostCtrl::kUp);
  }
  pageWake();
}

// --- Clock and waiting ---

Micros WebPlatform::now() const {
  if (atInstant_) {
    if (!deliveryTime_) deliveryTime_ = clock();
    return *deliveryTime_;
  }
  return clock();
}

Micros WebPlatform::clock() const {
  return static_cast<Micros>((emscripten_get_now() - start_) * 1000.0);
}

// The keys handed over in one go arrive at one instant: whoever looks at the clock while
// they are delivered sees that instant, and the page is asked for it at most once (most
// deliveries never ask, and a call into the page costs more than typing a key).
template <class Deliver>
auto WebPlatform::atOneInstant(Deliver deliver) {
  // (A key that ends the run throws out of here: the clock then stands at that key's
  // instant until the next wait comes through, which is when it was pressed.)
  atInstant_ = true;
  deliveryTime_.reset();
  const auto delivered = deliver();
  atInstant_ = false;
  return delivered;
}

WaitResult WebPlatform::waitForEvent(Micros deadline, KeySink& sink) {
  for (;;) {
    if (abandoned()) return WaitResult::kQuit;
    const KeyInput::Delivered delivered = atOneInstant([&] { return keys().deliverToWait(sink); });
    if (delivered == KeyInput::Delivered::kPersonKeys) return WaitResult::kEvent;
    if (delivered == KeyInput::Delivered::kScriptKeys) {
      // A long script still lets the page draw and take keys now and then. The clock is a
      // call into the page, so it is read only every so many strokes.
      if (++typedSinceClock_ >= kStrokesPerClockRead && now() - lastYield_ >= kYieldInterval) {
        presentIfChanged();
        if (observer_ != nullptr) observer_->pageTakesOver(true);
        pageSleep(0);
        lastYield_ = now();
        if (abandoned()) return WaitResult::kQuit;
      }
      if (typedSinceClock_ >= kStrokesPerClockRead) typedSinceClock_ = 0;
      return WaitResult::kEvent;
    }
    const Micros t = now();
    if (t >= deadline) return WaitResult::kDeadline;
    presentIfChanged();
    if (observer_ != nullptr) observer_->pageTakesOver(typingScript());
    const double ms = deadline == kForever ? -1.0 : static_cast<double>(deadline - t) / 1000.0;
    pageSleep(ms);
    lastYield_ = now();
  }
}

}  // namespace pw
