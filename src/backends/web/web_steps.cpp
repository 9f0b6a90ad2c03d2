// The page's calls for the steps of the editor's text (step_run.h): a StepRun is made for a
// text, read through these while it is current, and freed by the page when the text
// changes. Each call is quick but the first, which runs the text.

#include <emscripten.h>

#include <string>
#include <variant>

#include "backends/shown_frame.h"
#include "backends/web/editor_text.h"
#include "backends/web/step_run.h"

namespace pw {

namespace {

// A StepRun with what the page reads from it.
struct PageSteps {
  explicit PageSteps(Script script) : run(std::move(script)) { palette.loadDefault(); }
  StepRun run;
  ScreenPalette palette;
  ShownFrame frame{PixelOrder::kRgbaBytes};
  int32_t fields[13] = {};
};

}  // namespace

}  // namespace pw

extern "C" {

// The steps of the editor's text (UTF-8), or null when the text cannot be typed.
EMSCRIPTEN_KEEPALIVE pw::PageSteps* pw_steps_of_text(const char* utf8, int size) {
  auto result = pw::scriptOfEditorText({utf8, static_cast<std::size_t>(size)});
  if (std::holds_alternative<pw::ScriptProblem>(result)) return nullptr;
  return new pw::PageSteps(std::move(std::get<pw::EditorScript>(result).script));
}
EMSCRIPTEN_KEEPALIVE void pw_steps_free(pw::PageSteps* steps) { delete steps; }

EMSCRIPTEN_KEEPALIVE int pw_steps_count(pw::PageSteps* steps) {
  return static_cast<int>(steps->run.lastStep());
}
EMSCRIPTEN_KEEPALIVE int pw_steps_command_count(pw::PageSteps* steps) {
  return static_cast<int>(steps->run.history().commandSteps().size());
}
// The steps that are commands, in order (pw_steps_command_count of them).
EMSCRIPTEN_KEEPALIVE const uint32_t* pw_steps_commands(pw::PageSteps* steps) {
  return steps->run.history().commandSteps().data();
}
// The fields of a step, 13 numbers: what (-1 a command, else the console's ConsoleText),
// line, column, end column, the pen before (x, y) and after (x, y), colour, scale, turn
// (-1: none), help page, error.
EMSCRIPTEN_KEEPALIVE const int32_t* pw_steps_fields(pw::PageSteps* steps, int step) {
  const pw::StepHistory& history = steps->run.history();
  const pw::StepHistory::Step& s = history.step(static_cast<uint32_t>(step));
  const pw::PenPosition before = history.penBefore(static_cast<uint32_t>(step));
  int32_t* f = steps->fields;
  f[0] = s.console ? static_cast<int32_t>(*s.console) : -1;
  f[1] = static_cast<int32_t>(s.line);
  f[2] = s.column;
  f[3] = s.endColumn;
  f[4] = before.x;
  f[5] = before.y;
  f[6] = s.penAfter.x;
  f[7] = s.penAfter.y;
  f[8] = s.color;
  f[9] = s.scale;
  f[10] = s.turn ? *s.turn : -1;
  f[11] = s.page;
  f[12] = s.error;
  return f;
}
// The screen after `step` (0 to pw_steps_count) as the bytes R, G, B, A of 640x350 pixels.
EMSCRIPTEN_KEEPALIVE const uint8_t* pw_steps_screen(pw::PageSteps* steps, int step) {
  const pw::PixelPlane& plane = steps->run.screenAfter(static_cast<uint32_t>(step));
  return reinterpret_cast<const uint8_t*>(steps->frame.show(plane, steps->palette).data());
}
// Pixel (x, y) as of step `asOf`: two numbers, the step that last changed it among steps 1 to
// `asOf` (0 for none) and its colour index then.
EMSCRIPTEN_KEEPALIVE const int32_t* pw_steps_pixel(pw::PageSteps* steps, int asOf, int x, int y) {
  const auto step = static_cast<uint32_t>(asOf);
  steps->fields[0] = static_cast<int32_t>(steps->run.setterAt(step, x, y));
  steps->fields[1] = steps->run.screenAfter(step).row(y)[x];
  return steps->fields;
}
// The pixels `step` changed that still show after `asOf`: their count, and a byte a pixel
// (pw_steps_mask) that is 1 for each.
EMSCRIPTEN_KEEPALIVE int pw_steps_remaining(pw::PageSteps* steps, int step, int asOf) {
  return static_cast<int>(
      steps->run.remainingPixels(static_cast<uint32_t>(step), static_cast<uint32_t>(asOf)));
}
EMSCRIPTEN_KEEPALIVE const uint8_t* pw_steps_mask(pw::PageSteps* steps) {
  return steps->run.mask().data();
}

}  // extern "C"
