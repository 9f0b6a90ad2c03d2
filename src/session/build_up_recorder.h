#pragma once
// BuildUpRecorder: what the backend (its base, BackendBase) tells whoever records the
// build-up of a drawing (--gif, the page's GIF): the screen each time the prompt starts
// reading a line, which is the screen after the line before it with the next prompt
// printed, and the screen at the end of the run, just before the display mode is restored,
// where --snapshot is taken. The recorder keeps neither reference past the call.

namespace pw {

class PixelPlane;
struct ScreenPalette;

class BuildUpRecorder {
 public:
  virtual void lineInputStarts(const PixelPlane& plane, const ScreenPalette& palette) = 0;
  virtual void runEnds(const PixelPlane& plane, const ScreenPalette& palette) = 0;

 protected:
  ~BuildUpRecorder() = default;
};

}  // namespace pw
