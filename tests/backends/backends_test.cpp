// The backends as the core sees them. The window backend runs on SDL's "dummy" video
// driver, chosen explicitly, with key events pushed into SDL's queue as a window system
// would put them there.

#include "backends/backends.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/pixel_plane.h"
#include "support/key_strokes.h"
#include "support/recording_sink.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// Standard input replaced by a pipe holding `bytes` (then its end) for one test.
class RedirectedStdin {
 public:
  explicit RedirectedStdin(const std::string& bytes) {
    saved_ = dup(STDIN_FILENO);
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    if (write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
    close(fds[1]);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
  }
  ~RedirectedStdin() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_ = -1;
};

// An environment variable set (or unset, for null) for one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(HeadlessBackend, RefusesAConsoleStandardInput) {
  const int saved = dup(STDIN_FILENO);
  const int null = open("/dev/null", O_RDONLY);
  dup2(null, STDIN_FILENO);
  std::string why;
  EXPECT_EQ(openHeadlessPlatform({}, why), nullptr);
  EXPECT_NE(why.find("standard input"), std::string::npos) << why;
  dup2(saved, STDIN_FILENO);
  close(saved);
  close(null);
}

TEST(HeadlessBackend, WaitsEndAtOnceAndTheClockJumpsToTheDeadline) {
  RedirectedStdin in("ab\r");
  std::string why;
  std::unique_ptr<Backend> p = openHeadlessPlatform({}, why);
  ASSERT_NE(p, nullptr) << why;
  RecordingSink sink;
  EXPECT_FALSE(p->hasKeyboard());
  EXPECT_FALSE(p->stdinIsConsole());
  const Micros start = p->now();
  EXPECT_EQ(p->waitForEvent(start + 5'000'000, sink), WaitResult::kDeadline);
  EXPECT_GE(p->now(), start + 5'000'000);                         // a five-second pause is over...
  EXPECT_LT(p->now(), start + 6'000'000);                         // ...and took no real time
  EXPECT_EQ(p->waitForEvent(kForever, sink), WaitResult::kQuit);  // no key will ever come
  std::string read;
  for (StdinRead r = p->readStdinByte(sink); r.kind == StdinRead::Kind::kByte;
       r = p->readStdinByte(sink))
    read.push_back(static_cast<char>(r.byte));
  EXPECT_EQ(read, "ab\r");
  EXPECT_EQ(p->readStdinByte(sink).kind, StdinRead::Kind::kEnd);  // and it stays ended
  EXPECT_TRUE(sink.codes.empty());
}

TEST(HeadlessBackend, WritesTheSnapshotWhenTheDisplayIsRestored) {
  RedirectedStdin in("");
  const fs::path dir =
      fs::temp_directory_path() / ("plotwhisk-headless-" + std::to_string(getpid()));
  fs::create_directories(dir);
  auto plane = std::make_unique<PixelPlane>();
  ScreenPalette palette;
  palette.loadDefault();
  std::string why;

  BackendOptions good{(dir / "ok.png").string()};
  std::unique_ptr<Backend> p = openHeadlessPlatform(good, why);
  ASSERT_NE(p, nullptr) << why;
  ASSERT_TRUE(p->enterGraphicsMode(*plane, palette));
  EXPECT_TRUE(p->displayActive());
  EXPECT_FALSE(fs::exists(dir / "ok.png"));  // only at the end
  p->restoreDisplayMode();
  EXPECT_FALSE(p->displayActive());
  EXPECT_TRUE(fs::exists(dir / "ok.png"));
  EXPECT_FALSE(p->snapshotFailed());

  BackendOptions bad{(dir / "missing/no.png").string()};
  p = openHeadlessPlatform(bad, why);
  ASSERT_TRUE(p->enterGraphicsMode(*plane, palette));
  testing::internal::CaptureStderr();
  p->restoreDisplayMode();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(p->snapshotFailed());
  EXPECT_NE(err.find("missing/no.png"), std::string::npos) << err;
  fs::remove_all(dir);
}

// SDL events as the X11 driver queues them for one key: the key event, then its text.
// What a key event does: a press, the host's repeat of a key held down, a release.
enum class KeyMotion { kPress, kRepeat, kRelease };

void pushKey(KeyMotion motion, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod,
             const char* text = nullptr) {
  const bool down = motion != KeyMotion::kRelease;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = motion == KeyMotion::kRepeat;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  if (text) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::snprintf(t.text.text, sizeof t.text.text, "%s", text);
    ASSERT_EQ(SDL_PushEvent(&t), 1);
  }
}

class SdlBackend : public testing::Test {
 protected:
  void SetUp() override {
    plane_ = std::make_unique<PixelPlane>();
    palette_.loadDefault();
    std::string why;
    platform_ = openSdlPlatform({}, why);
    ASSERT_NE(platform_, nullptr) << why;
    ASSERT_TRUE(platform_->enterGraphicsMode(*plane_, palette_));
  }
  void TearDown() override { platform_.reset(); }

  // Waits until the pushed events are delivered (the deadline only guards a failure).
  WaitResult waitOnce() { return platform_->waitForEvent(platform_->now() + 2'000'000, sink_); }

  ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
  ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
  std::unique_ptr<PixelPlane> plane_;
  ScreenPalette palette_;
  std::unique_ptr<Backend> platform_;
  RecordingSink sink_;
};

TEST_F(SdlBackend, KeyEventsAndTheirTextBecomeScanCodesAndKeys) {
  pushKey(KeyMotion::kPress, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE);
  pushKey(KeyMotion::kPress, SDL_SCANCODE_U, SDLK_u, KMOD_LSHIFT, "U");
  pushKey(KeyMotion::kRelease, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE);
  pushKey(KeyMotion::kRelease, SDL_SCANCODE_U, SDLK_u, KMOD_NONE);
  pushKey(KeyMotion::kPress, SDL_SCANCODE_1, SDLK_1, KMOD_NONE, "1");
  pushKey(KeyMotion::kRepeat, SDL_SCANCODE_1, SDLK_1, KMOD_NONE, "1");
  pushKey(KeyMotion::kRelease, SDL_SCANCODE_1, SDLK_1, KMOD_NONE);
  pushKey(KeyMotion::kPress, SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE);
  ASSERT_EQ(waitOnce(), WaitResult::kEvent);
  EXPECT_EQ(sink_.codes,
            (std::vector<uint8_t>{0x2A, 0x16, 0xAA, 0x96, 0x02, 0x02, 0x82, 0xE0, 0x4B}));
  EXPECT_EQ(platform_->takeKey(), (BufferedKey{'U', 0x16}));
  EXPECT_EQ(platform_->takeKey(), (BufferedKey{'1', 0x02}));
  EXPECT_EQ(platform_->takeKey(), (BufferedKey{'1', 0x02}));  // the auto-repeat
  EXPECT_EQ(platform_->takeKey(), (BufferedKey{0, pc::kLeft}));
  EXPECT_FALSE(platform_->keyWaiting());
}

TEST_F(SdlBackend, CtrlLettersUseTheKeyboardServicesCtrl) {
  pushKey(KeyMotion::kPress, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE);
  pushKey(KeyMotion::kPress, SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL);
  pushKey(KeyMotion::kPress, SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL);
  pushKey(KeyMotion::kRelease, SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL);
  ASSERT_EQ(waitOnce(), WaitResult::kEvent);
  EXPECT_EQ(sink_.codes, (std::vector<uint8_t>{0x1D, 0x2E, 0xE0, 0x46, 0xE0, 0xC6}));
  EXPECT_TRUE(platform_->shiftState().ctrl);
  EXPECT_EQ(platform_->takeKey(), (BufferedKey{3, 0x2E}));
  EXPECT_EQ(platform_->takeKey(), (BufferedKey{0, 0}));  // Ctrl+Break
}

TEST_F(SdlBackend, AltEnterNeverReachesTheProgram) {
  pushKey(KeyMotion::kPress, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE);
  pushKey(KeyMotion::kPress, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  pushKey(KeyMotion::kRepeat, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  pushKey(KeyMotion::kRelease, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE);
  pushKey(KeyMotion::kRelease, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE);
  pushKey(KeyMotion::kPress, SDL_SCANCODE_RETURN, SDLK_RETURN,
          KMOD_NONE);  // a plain Enter afterwards
  ASSERT_EQ(waitOnce(), WaitResult::kEvent);
  // Neither the Alt press nor its release: only the plain Enter.
  EXPECT_EQ(sink_.codes, (std::vector<uint8_t>{0x1C}));
  EXPECT_EQ(platform_->takeKey(), (BufferedKey{13, pc::kEnter}));
  EXPECT_FALSE(platform_->keyWaiting());

  // Alt alone reaches the program once it is released.
  sink_.codes.clear();
  pushKey(KeyMotion::kPress, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE);
  pushKey(KeyMotion::kRelease, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE);
  ASSERT_EQ(waitOnce(), WaitResult::kEvent);
  EXPECT_EQ(sink_.codes, (std::vector<uint8_t>{0x38, 0xB8}));
}

TEST_F(SdlBackend, KeysWaitInTheBackendWhileTheBufferIsFull) {
  constexpr int kTyped = 20;  // more than the buffer holds
  for (int i = 0; i < kTyped; ++i) {
    pushKey(KeyMotion::kPress, SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a");
    pushKey(KeyMotion::kRelease, SDL_SCANCODE_A, SDLK_a, KMOD_NONE);
  }
  ASSERT_EQ(waitOnce(), WaitResult::kEvent);
  EXPECT_TRUE(platform_->keyWaiting());
  int taken = 0;
  // Each wait hands on what now fits; a wait on a full buffer hands on one more press
  // (a key wait must see it), so nothing is lost as long as keys are taken.
  for (int round = 0; round < 10 && taken < kTyped; ++round) {
    while (platform_->takeKey()) ++taken;
    platform_->waitForEvent(platform_->now() + 50'000, sink_);
  }
  while (platform_->takeKey()) ++taken;
  EXPECT_EQ(taken, kTyped);
}

TEST_F(SdlBackend, ClosingTheWindowEndsEveryWait) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  EXPECT_EQ(platform_->waitForEvent(kForever, sink_), WaitResult::kQuit);
  EXPECT_EQ(platform_->waitForEvent(platform_->now() + 1'000'000, sink_), WaitResult::kQuit);
}

TEST_F(SdlBackend, AWaitWithNothingToDoBlocksUntilItsDeadline) {
  const Micros start = platform_->now();
  EXPECT_EQ(platform_->waitForEvent(start + 120'000, sink_), WaitResult::kDeadline);
  EXPECT_GE(platform_->now(), start + 120'000);
  EXPECT_TRUE(sink_.codes.empty());
}

TEST(SdlBackendNoDisplay, NoWindowWithoutADisplayUnlessTheDriverIsChosen) {
  ScopedEnv video("SDL_VIDEODRIVER", nullptr);
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  auto plane = std::make_unique<PixelPlane>();
  ScreenPalette palette;
  palette.loadDefault();
  std::string why;
  std::unique_ptr<Backend> p = openSdlPlatform({}, why);
  ASSERT_NE(p, nullptr) << why;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(p->enterGraphicsMode(*plane, palette));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
  EXPECT_FALSE(p->hasKeyboard());
  RecordingSink sink;
  EXPECT_EQ(p->waitForEvent(kForever, sink), WaitResult::kQuit);  // nobody could end it
}

}  // namespace
}  // namespace pw
