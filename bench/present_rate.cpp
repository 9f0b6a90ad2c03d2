// present_rate: how many full-screen frames a second the window backend shows, with the
// renderer that SDL's hints pick (SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION). It
// opens the backend's window, sets it to WIDTHxHEIGHT, and changes every pixel of the
// plane before each wait, so that every wait presents a whole new frame. Each wait also
// waits 1 ms for events, as a wait at the prompt would, so the rate is a floor.
//   present_rate [WIDTH HEIGHT FRAMES]   (run under an X server: tools/measure-present.sh)

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "backends/backends.h"
#include "graphics/pixel_plane.h"

namespace {

struct NoKeys final : pw::KeySink {
  bool keyboardHook(uint8_t) override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
  const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
  const int frames = argc > 3 ? std::atoi(argv[3]) : 300;
  std::string why;
  std::unique_ptr<pw::Backend> platform = pw::openSdlPlatform({}, why);
  if (!platform) {
    std::fprintf(stderr, "present_rate: %s\n", why.c_str());
    return 1;
  }
  auto plane = std::make_unique<pw::PixelPlane>();
  pw::ScreenPalette palette;
  palette.loadDefault();
  if (!platform->enterGraphicsMode(*plane, palette)) return 1;
  // The backend's one window (its id is not known from outside: look for it).
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 16 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
  if (window == nullptr) return 1;
  SDL_SetWindowSize(window, width, height);
  NoKeys sink;
  for (int i = 0; i < 20; ++i) platform->waitForEvent(platform->now() + 10'000, sink);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(SDL_GetRenderer(window), &info);

  const auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    plane->fill(static_cast<uint8_t>(f % 16));
    plane->set(f % pw::kPlaneWidth, 100, static_cast<uint8_t>((f + 1) % 16));
    platform->waitForEvent(platform->now() + 1000, sink);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double rate = frames / seconds;
  std::printf(
      "%s renderer, window %dx%d: %d frames in %.2f s, %.0f frames/s (%.2f ms a frame), "
      "%.2fx the 60 frames/s target\n",
      info.name, w, h, frames, seconds, rate, 1000 * seconds / frames, rate / 60);
  platform->restoreDisplayMode();
  return 0;
}
