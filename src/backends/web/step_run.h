#pragma once
// StepRun: the steps of the editor's text, for stepping through it on the page, its hints
// and its pixel finder. The text is run on a Machine of its own, on a platform with no
// keyboard (keyboardless_run.h: the screens are those of `plotwhisk --headless SCRIPT`,
// every wait, a help page's among them, ended at once), with a StepHistory attached; the
// page's own run is not touched and needs no observer. Columns are the
// editor's: a Tab is one character, as the editor counts it.
//
// Screens and setters are answered from the history while it kept the pixels of the steps
// asked for; past its budget, the text is run again up to the step asked for, with a
// PixelMap (the last answer is kept, for the queries that follow it at the same step).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/pixel_plane.h"
#include "session/pixel_map.h"
#include "session/script.h"
#include "session/step_history.h"

namespace pw {

class StepRun {
 public:
  // Runs `script` to its end.
  explicit StepRun(Script script, const StepHistory::Limits& limits = {});
  ~StepRun();
  StepRun(const StepRun&) = delete;
  StepRun& operator=(const StepRun&) = delete;

  const StepHistory& history() const { return history_; }
  uint32_t lastStep() const { return history_.stepCount(); }
  // The error the run ended with (0: none) and its message.
  ErrorNumber error() const { return error_; }
  const std::string& message() const { return message_; }
  // A command's text as the editor shows it (UTF-8). REQUIRES: 1 <= step <= lastStep().
  std::string textOf(uint32_t step) const;

  // The screen after `step` (0 to lastStep()).
  const PixelPlane& screenAfter(uint32_t step);
  // The step that last changed pixel (x, y) among steps 1 to `asOf`; 0 for none.
  uint32_t setterAt(uint32_t asOf, int x, int y);
  // One byte a pixel, 1 where `step` changed it and no later step up to `asOf` did; the
  // count of them. REQUIRES: step <= asOf <= lastStep().
  std::size_t remainingPixels(uint32_t step, uint32_t asOf);
  std::span<const uint8_t> mask() const { return mask_; }

  // How often the text was run again for an answer (tests).
  int reruns() const { return reruns_; }

 private:
  // Runs the text again and keeps the screen and the pixel map as step `step` left them.
  void runTo(uint32_t step);

  Script script_;
  StepHistory history_;
  ErrorNumber error_ = 0;
  std::string message_;
  PixelPlane screen_;
  std::vector<uint8_t> mask_;
  // The last answer of a run again.
  uint32_t caughtStep_ = 0;
  bool caught_ = false;
  std::unique_ptr<PixelPlane> caughtScreen_;
  std::unique_ptr<PixelMap> caughtMap_;
  int reruns_ = 0;
};

}  // namespace pw
