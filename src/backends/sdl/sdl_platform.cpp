// The window backend (SDL2). The 640x350 plane is shown as a sharp 4:3 picture: the plane
// goes into a streaming texture, which is copied with nearest scaling into a target
// texture of an integer multiple of its size, and that is drawn letterboxed at 4:3 into
// the window with linear filtering. At the default window (1280x960) the multiples are
// exactly 2 and 3 and each plane pixel keeps its exact palette colour over most of its
// area; only the 350-to-960 rows blend at their edges.
//
// Keys: SDL's key events are kept in a queue of host keys and turned into set-1 scan codes
// when the keyboard service has room for them, so keys typed while the buffer is full wait
// in the backend instead of being lost. Alt+Enter switches full screen and never reaches
// the program. Closing the window ends every wait with kQuit.
//
// Redirected standard output is buffered and written out before anything waits.
//
// Scripts: the session's keys and the user's reach the keyboard service under the rule of
// KeyInput (keys/key_input.h), which BackendBase keeps for every backend.

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/backends.h"
#include "backends/host_backend.h"
#include "backends/sdl/alt_enter_gate.h"
#include "backends/sdl/display_watch.h"
#include "backends/sdl/event_wait.h"
#include "backends/sdl/picture_area.h"
#include "backends/sdl/sdl_keymap.h"
#include "backends/sdl/stdin_feed.h"
#include "backends/sdl/watch_wake.h"
#include "backends/shown_frame.h"
#include "backends/std_streams.h"
#include "graphics/pixel_plane.h"

namespace pw {

namespace {

constexpr Micros kPumpInterval = 50 * 1000;       // how often a busy stdin read looks at events
constexpr Micros kScriptPumpInterval = 5 * 1000;  // how often a script's typing looks at them

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

bool isSet(const char* name) {
  const char* value = SDL_getenv(name);
  return value != nullptr && value[0] != '\0';
}

// The largest 4:3 window of the usual sizes that fits the desktop.
void defaultWindowSize(int& width, int& height) {
  width = 1280;
  height = 960;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return;
  constexpr int kSizes[][2] = {{1280, 960}, {960, 720}, {640, 480}};
  for (const auto& size : kSizes) {
    width = size[0];
    height = size[1];
    if (size[0] <= mode.w && size[1] + 64 <= mode.h) return;
  }
}

class SdlPlatform final : public HostBackend {
 public:
  SdlPlatform(const BackendOptions& options, uint32_t wakeEvent)
      : HostBackend(options),
        wakeEvent_(wakeEvent),
        start_(std::chrono::steady_clock::now()),
        watch_(options.watch) {
    if (watch_ != nullptr)
      watchWake_ =
          std::make_unique<sdl::WatchWake>(watch_->fd(), wakeEvent + 1, 0, eventWait_.wakeFd());
  }

  ~SdlPlatform() override {
    feed_.reset();  // before SDL goes: its thread may still push events
    watchWake_.reset();
    closeWindow();
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    if (!displayLost_) SDL_Quit();  // its video part would wait on the dead connection
  }

  // --- Bell ---
  void bell() override;

  // --- Keyboard (its service and the line input: BackendBase) ---
  bool hasKeyboard() const override { return !videoFailed_; }

  // --- Clock and waiting ---
  Micros now() const override {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  }
  WaitResult waitForEvent(Micros deadline, KeySink& sink) override;

  // --- Standard input (the rest of the streams and the printer: HostBackend) ---
  StdinRead readStdinByte(KeySink& sink) override;

  // --- A series of runs (--watch) ---
  bool nextRun() override;
  void setRunState(const std::string& state) override {
    runState_ = state;
    updateTitle();
  }
  void setIdleHook(std::function<void()> hook) override { idleHook_ = std::move(hook); }

 private:
  // --- Display ---
  bool showScreen(const PixelPlane& plane, const ScreenPalette& palette) override;
  void restoreScreen() override;

  bool openWindow(std::string& why);
  // Shows `plane` from now on, opening the window first if need be; false when it cannot
  // (said on standard error once).
  bool showPlane(const PixelPlane& plane, const ScreenPalette& palette);
  // A window destroyed from outside (xkill, the X server gone) ends the program as the
  // close button does, instead of Xlib's message and exit status 1.
  void displayConnectionLost();
  void closeWindow();
  // The window, the renderer and SDL's video part, in that order.
  void destroyVideo();
  void present();
  void presentIfNeeded();
  // Takes every event SDL has, without waiting.
  void drainEvents();
  void handleEvent(const SDL_Event& event);
  void handleKey(const SDL_KeyboardEvent& event);
  // Passes a key event through the Alt+Enter gate on to the keys.
  void hold(sdl::HostKey key, bool altDown, HostCtrl ctrl);
  // The run is to end at this wait: the window was closed, or the watched file changed.
  bool runEnds() const { return quit_ || changePending_; }
  // The watch's wake event: takes its news and rearms it.
  void lookAtWatch();
  // The pointer moved to (x, y) of the window, or left it (none).
  void pointerMoved(std::optional<std::pair<int, int>> at);
  // "Plotwhisk", the run's state and the plane pixel under the pointer.
  void updateTitle();

  uint32_t wakeEvent_;
  std::chrono::steady_clock::time_point start_;
  sdl::EventWait eventWait_;  // before the helper threads that wake it

  sdl::AltEnterGate altEnter_;

  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr planeTexture_;
  TexturePtr scaledTexture_;
  int scaleX_ = 0, scaleY_ = 0;
  const PixelPlane* plane_ = nullptr;
  const ScreenPalette* palette_ = nullptr;
  ShownFrame shown_{PixelOrder::kArgbWord};
  bool needsPresent_ = true;
  bool videoFailed_ = false;
  bool quit_ = false;
  bool displayLost_ = false;  // the X connection broke: the window is gone
  sdl::DisplayWatch displayWatch_;
  Micros lastPump_ = 0;
  Micros scriptShownAt_ = 0;  // when a script's progress was last presented

  SDL_AudioDeviceID audio_ = 0;
  bool audioTried_ = false;
  std::vector<int16_t> beep_;

  std::unique_ptr<sdl::StdinFeed> feed_;

  // --watch: the file, what wakes the event wait for it, and the picture of the last run,
  // shown until the next run enters graphics mode.
  FileWatch* watch_;
  std::unique_ptr<sdl::WatchWake> watchWake_;
  bool changePending_ = false;  // the file changed: the run in progress is to end
  PixelPlane keptPlane_;
  ScreenPalette keptPalette_;
  std::function<void()> idleHook_;
  std::string runState_;
  std::optional<sdl::PlanePoint> pointer_;  // the plane pixel under the pointer
  std::string title_;                       // as last set
};

// --- Display ---

bool SdlPlatform::openWindow(std::string& why) {
  const bool driverChosen = isSet("SDL_VIDEODRIVER");
  if (!driverChosen && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
    why =
        std::string("no display to open the window on (DISPLAY is not set); ") + kWithoutWindowHint;
    return false;
  }
  sdl::DisplayWatch::quietFailedRequests();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  // With no display SDL falls back to drivers that show nothing; nobody would see the
  // prompt, so they count as no window unless the user asked for one of them.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driverChosen && driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    why = std::string("no display to open the window on (SDL found only the \"") + driver +
          "\" driver); " + kWithoutWindowHint;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  int width, height;
  defaultWindowSize(width, height);
  window_.reset(
      SDL_CreateWindow("Plotwhisk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!window_) {
    why = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  // The window is shown once its connection is watched: it may be destroyed at once.
  displayWatch_.watch(window_.get(), [this] { displayConnectionLost(); });
  SDL_SetWindowMinimumSize(window_.get(), 320, 240);
  title_.clear();
  updateTitle();
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  // The window only now: an OpenGL renderer (SDL_RENDER_DRIVER=opengl) replaces the X
  // window with one it can draw in, and the end of the first one is no reason to end the run.
  displayWatch_.watchWindow(window_.get());
  if (renderer_)
    planeTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, kPlaneWidth, kPlaneHeight));
  if (!planeTexture_) {
    why = std::string("cannot draw in the window: ") + SDL_GetError();
    closeWindow();
    return false;
  }
  SDL_SetTextureScaleMode(planeTexture_.get(), SDL_ScaleModeNearest);
  // Showing waits for the window to be mapped, a wait that goes round for ever once the
  // connection has broken: as at the end, the watch leaves Xlib then.
  if (!displayWatch_.runSafely([](void* w) { SDL_ShowWindow(static_cast<SDL_Window*>(w)); },
                               window_.get()))
    displayConnectionLost();
  SDL_StartTextInput();
  // Num Lock starts as the host has it; from then on the keyboard service keeps it, since
  // the host also switches it on Ctrl+Num Lock, which is the pause combination here.
  keys().keyboard().setNumLock((SDL_GetModState() & KMOD_NUM) != 0);
  return true;
}

void SdlPlatform::displayConnectionLost() {
  if (!displayLost_)
    std::fprintf(stderr,
                 "plotwhisk: the connection to the display was lost; ending as when the "
                 "window is closed\n");
  displayLost_ = true;
  quit_ = true;
  // Called from inside Xlib, in SDL's event pump or any other call to X: the waits end
  // at once from now on (EventWait), so nothing is pushed to wake them.
}

void SdlPlatform::closeWindow() {
  // The connection may also break while the window goes; then the rest is left as below.
  if (!displayLost_ &&
      !displayWatch_.runSafely([](void* self) { static_cast<SdlPlatform*>(self)->destroyVideo(); },
                               this))
    displayLost_ = true;
  displayWatch_.forget();
  if (displayLost_) {
    // Every X request would now wait for an answer that never comes (destroying the
    // window waits for its DestroyNotify): leave it all to the end of the process.
    static_cast<void>(scaledTexture_.release());
    static_cast<void>(planeTexture_.release());
    static_cast<void>(renderer_.release());
    static_cast<void>(window_.release());
  }
}

void SdlPlatform::destroyVideo() {
  scaledTexture_.reset();
  planeTexture_.reset();
  renderer_.reset();
  window_.reset();
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlPlatform::showPlane(const PixelPlane& plane, const ScreenPalette& palette) {
  if (!window_) {
    std::string why;
    if (videoFailed_ || !openWindow(why)) {
      if (!videoFailed_) std::fprintf(stderr, "plotwhisk: %s\n", why.c_str());
      videoFailed_ = true;
      return false;
    }
  }
  plane_ = &plane;
  palette_ = &palette;
  shown_.forget();
  needsPresent_ = true;
  present();
  return true;
}

bool SdlPlatform::showScreen(const PixelPlane& plane, const ScreenPalette& palette) {
  return showPlane(plane, palette);
}

void SdlPlatform::restoreScreen() {
  flushStdout();
  // A run cut short by a change of its file is followed at once by the file's own.
  if (!changePending_) writeRunEnd();
  if (watch_ != nullptr && plane_ != nullptr && !quit_) {
    // The window stays, with the run's last picture, until the next run draws.
    std::memcpy(keptPlane_.row(0), plane_->row(0), std::size_t{kPlaneWidth} * kPlaneHeight);
    keptPalette_ = *palette_;
    plane_ = &keptPlane_;
    palette_ = &keptPalette_;
    return;
  }
  plane_ = nullptr;
  palette_ = nullptr;
  closeWindow();
}

void SdlPlatform::present() {
  if (!renderer_ || plane_ == nullptr) return;
  SDL_UpdateTexture(planeTexture_.get(), nullptr, shown_.show(*plane_, *palette_).data(),
                    kPlaneWidth * 4);

  // The 4:3 picture, as large as the window allows, centred.
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &outW, &outH);
  const sdl::PictureArea area = sdl::pictureArea(outW, outH);
  const SDL_Rect picture{area.x, area.y, area.w, area.h};

  // Pre-scale by whole multiples that reach the picture's size, then filter down to it. The
  // page scales its canvas by the same rule (web/page.js, layout).
  const int sx = std::clamp((picture.w + kPlaneWidth - 1) / kPlaneWidth, 1, 8);
  const int sy = std::clamp((picture.h + kPlaneHeight - 1) / kPlaneHeight, 1, 8);
  if (sx != scaleX_ || sy != scaleY_ || !scaledTexture_) {
    scaleX_ = sx;
    scaleY_ = sy;
    scaledTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, kPlaneWidth * sx,
                                           kPlaneHeight * sy));
    if (scaledTexture_) SDL_SetTextureScaleMode(scaledTexture_.get(), SDL_ScaleModeLinear);
  }
  SDL_Texture* source = planeTexture_.get();
  if (scaledTexture_ && SDL_SetRenderTarget(renderer_.get(), scaledTexture_.get()) == 0) {
    SDL_RenderCopy(renderer_.get(), planeTexture_.get(), nullptr, nullptr);
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    source = scaledTexture_.get();
  }
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);  // the border colour, value 0
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), source, nullptr, &picture);
  SDL_RenderPresent(renderer_.get());
  needsPresent_ = false;
}

void SdlPlatform::presentIfNeeded() {
  if (plane_ == nullptr) return;
  if (needsPresent_ || shown_.changed(*plane_)) present();
}

// --- Bell ---

void SdlPlatform::bell() {
  if (!audioTried_) {
    audioTried_ = true;
    // Sound is optional: without a device the bell is silent.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_ == 0) return;
    // 150 ms of an 800 Hz square wave at a modest volume; the page sounds the same tone
    // (web/page.js, bell).
    const int samples = want.freq * 150 / 1000;
    const int half = want.freq / 800 / 2;
    beep_.resize(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) beep_[i] = (i / half) % 2 ? 6000 : -6000;
    SDL_PauseAudioDevice(audio_, 0);
  }
  if (audio_ == 0) return;
  const auto bytes = static_cast<Uint32>(beep_.size() * sizeof(int16_t));
  // Bells rung in a burst sound as one tone rather than piling up a long queue.
  if (SDL_GetQueuedAudioSize(audio_) < bytes / 2) SDL_QueueAudio(audio_, beep_.data(), bytes);
}

// --- Events ---

void SdlPlatform::drainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
  lastPump_ = now();
}

void SdlPlatform::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          needsPresent_ = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          pointerMoved(std::nullopt);
          break;
        default:
          break;
      }
      break;
    case SDL_SYSWMEVENT:
      if (displayWatch_.windowDestroyed(event)) {
        if (!quit_)
          std::fprintf(stderr,
                       "plotwhisk: the window was destroyed from outside; ending as when it "
                       "is closed\n");
        quit_ = true;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      scaledTexture_.reset();
      needsPresent_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      handleKey(event.key);
      break;
    case SDL_TEXTINPUT:
      // Text with no key before it.
      hold({sdl::HostKey::Kind::kTextOnly, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, event.text.text,
            false},
           false, HostCtrl::kUp);
      break;
    case SDL_MOUSEMOTION:
      pointerMoved(std::pair{event.motion.x, event.motion.y});
      break;
    default:
      // The stdin feed's wake event needs no work of its own; the watch's does.
      if (event.type == wakeEvent_ + 1 && watchWake_) lookAtWatch();
      break;
  }
}

void SdlPlatform::lookAtWatch() {
  if (watch_->changed()) changePending_ = true;
  watchWake_->rearm(watch_->timeoutMs());
}

void SdlPlatform::pointerMoved(std::optional<std::pair<int, int>> at) {
  std::optional<sdl::PlanePoint> point;
  if (at && window_ && renderer_) {
    // Mouse positions come in window points; the picture is laid out in drawable pixels.
    int windowW = 0, windowH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(window_.get(), &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer_.get(), &outW, &outH);
    if (windowW > 0 && windowH > 0)
      point = sdl::planePointAt(sdl::pictureArea(outW, outH), at->first * outW / windowW,
                                at->second * outH / windowH);
  }
  if (point == pointer_) return;
  pointer_ = point;
  updateTitle();
}

void SdlPlatform::updateTitle() {
  if (!window_) return;
  std::string title = "Plotwhisk";
  if (!runState_.empty()) title += " - " + runState_;
  if (pointer_)
    title += " - x " + std::to_string(pointer_->x) + " y " + std::to_string(pointer_->y);
  if (title == title_) return;
  title_ = title;
  SDL_SetWindowTitle(window_.get(), title_.c_str());
}

bool SdlPlatform::nextRun() {
  if (watch_ == nullptr || quit_) return false;
  if (!window_) {
    // The file could not be run from the start: a blank window (its palette is all black)
    // waits for the next save, its title saying why; and SDL waits on the window system
    // instead of looking for events every millisecond.
    if (!showPlane(keptPlane_, keptPalette_)) return false;
  }
  for (;;) {
    drainEvents();
    if (quit_) return false;
    if (changePending_) {
      changePending_ = false;
      startFresh();            // nothing typed for the last run reaches the next
      scriptShownAt_ = now();  // no frame of the bare start-up screen before the script's
      return true;
    }
    presentIfNeeded();
    SDL_Event event;
    if (eventWait_.wait(event, -1, displayWatch_)) handleEvent(event);
  }
}

void SdlPlatform::handleKey(const SDL_KeyboardEvent& event) {
  const SDL_Scancode scancode = event.keysym.scancode;
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
  const bool down = event.type == SDL_KEYDOWN;
  sdl::HostKey key;
  key.kind = !down          ? sdl::HostKey::Kind::kRelease
             : event.repeat ? sdl::HostKey::Kind::kRepeat
                            : sdl::HostKey::Kind::kPress;
  key.scancode = scancode;
  key.sym = event.keysym.sym;
  key.altGr = (event.keysym.mod & KMOD_RALT) && !(event.keysym.mod & KMOD_LALT);
  if (down) {
    // SDL queues the text a key typed right after its key event: take it with the key.
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        next.type == SDL_TEXTINPUT &&
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1)
      key.text = next.text.text;
  }
  hold(std::move(key), (event.keysym.mod & KMOD_ALT) != 0,
       (event.keysym.mod & KMOD_CTRL) ? HostCtrl::kDown : HostCtrl::kUp);
}

void SdlPlatform::hold(sdl::HostKey key, bool altDown, HostCtrl ctrl) {
  sdl::AltEnterGate::Passed passed = altEnter_.take(std::move(key), altDown);
  if (passed.toggleFullScreen && window_) {
    const bool full = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    needsPresent_ = true;
  }
  for (const sdl::HostKey& k : passed.keys) keys().hold(sdl::toHostKey(k), ctrl);
}

WaitResult SdlPlatform::waitForEvent(Micros deadline, KeySink& sink) {
  flushStdout();  // redirected output is written out before anything waits
  for (;;) {
    // While a script is typed, the host's events are looked at every few milliseconds
    // rather than for every few keys: asking the window system costs more than a line.
    if (!keys().scriptTyping() || now() - lastPump_ >= kScriptPumpInterval) drainEvents();
    switch (keys().deliverToWait(sink)) {
      case KeyInput::Delivered::kScriptKeys:
        // A long script shows its progress now and then, and the close button still works.
        if (runEnds()) return WaitResult::kQuit;
        if (now() - scriptShownAt_ >= kPumpInterval) {
          presentIfNeeded();
          scriptShownAt_ = now();
        }
        return WaitResult::kEvent;
      case KeyInput::Delivered::kPersonKeys:
        return WaitResult::kEvent;
      case KeyInput::Delivered::kNothing:
        break;
    }
    if (runEnds()) return WaitResult::kQuit;
    // Without a window no key can come: a wait for ever would never end.
    if (!window_ && deadline == kForever) return WaitResult::kQuit;
    const Micros t = now();
    if (t >= deadline) return WaitResult::kDeadline;
    presentIfNeeded();
    if (idleHook_) idleHook_();
    int timeoutMs = -1;
    if (deadline != kForever)
      timeoutMs = static_cast<int>(std::min<Micros>((deadline - t + 999) / 1000, 1 << 30));
    SDL_Event event;
    if (eventWait_.wait(event, timeoutMs, displayWatch_)) handleEvent(event);
  }
}

StdinRead SdlPlatform::readStdinByte(KeySink& sink) {
  if (!feed_) feed_ = std::make_unique<sdl::StdinFeed>(wakeEvent_, eventWait_.wakeFd());
  for (;;) {
    uint8_t byte = 0;
    const sdl::StdinFeed::Status status = feed_->next(byte);
    if (status != sdl::StdinFeed::Status::kNothingYet) {
      // Input that never waits still lets the window breathe now and then.
      if (now() - lastPump_ >= kPumpInterval) {
        drainEvents();
        keys().deliverPersonKeys(sink);
        if (runEnds()) return {StdinRead::Kind::kQuit, 0};
        presentIfNeeded();
      }
      if (status == sdl::StdinFeed::Status::kByte) {
        stdinByteRead(byte);
        return {StdinRead::Kind::kByte, byte};
      }
      if (feed_->error() != 0) stdinFailed(feed_->error());
      return {StdinRead::Kind::kEnd, 0};
    }
    flushStdout();  // the input has run dry: whoever feeds it may wait for this output
    drainEvents();
    keys().deliverPersonKeys(sink);
    if (runEnds()) return {StdinRead::Kind::kQuit, 0};
    presentIfNeeded();
    SDL_Event event;
    if (eventWait_.wait(event, -1, displayWatch_)) handleEvent(event);
  }
}

}  // namespace

namespace {

// A hangup (the terminal the window was started from closed) is taken as SIGTERM is: as the
// close button, so the run ends on its ordinary path and writes its snapshot and its GIF,
// leaving no temporary file. It is passed on to the handler by which SDL turns SIGTERM into
// a quit.
void closeOnHangup(int) { kill(getpid(), SIGTERM); }

void takeHangupAsClose() {
  struct sigaction term {};
  struct sigaction hangup {};
  if (sigaction(SIGTERM, nullptr, &term) != 0 || term.sa_handler == SIG_DFL ||
      term.sa_handler == SIG_IGN || sigaction(SIGHUP, nullptr, &hangup) != 0 ||
      hangup.sa_handler != SIG_DFL)
    return;  // SIGTERM ends the program at once or not at all; a hangup ignored stays so
  struct sigaction forward {};
  forward.sa_handler = closeOnHangup;
  sigemptyset(&forward.sa_mask);
  sigaction(SIGHUP, &forward, nullptr);
}

}  // namespace

std::unique_ptr<Backend> openSdlPlatform(const BackendOptions& options, std::string& why) {
  SDL_SetHint(SDL_HINT_APP_NAME, "Plotwhisk");
  // SDL's software renderer, drawing straight into the window (not through an OpenGL
  // texture): it shows the first frame in half the time the OpenGL renderer takes, since
  // it loads no OpenGL at all (Mesa's software OpenGL is most of the memory a window run
  // otherwise takes), and it still presents full screen at 1920x1080 faster than 60 frames
  // a second (tools/measure-present.sh). The same variables in the environment win.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    why = std::string("cannot start SDL: ") + SDL_GetError();
    return nullptr;
  }
  // Two wake events: the stdin feed's, and the watched file's (wakeEvent + 1).
  const Uint32 wakeEvent = SDL_RegisterEvents(2);
  if (wakeEvent == static_cast<Uint32>(-1)) {
    why = "cannot start SDL: no user event left";
    SDL_Quit();
    return nullptr;
  }
  ignoreWriteSignals();
  takeHangupAsClose();
  return std::make_unique<SdlPlatform>(options, wakeEvent);
}

}  // namespace pw
