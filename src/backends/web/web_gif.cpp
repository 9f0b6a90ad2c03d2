#include "backends/web/web_gif.h"

#include <emscripten.h>

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "backends/web/editor_text.h"
#include "backends/web/keyboardless_run.h"
#include "session/gif/gif_build_up.h"

namespace pw {

namespace {

// The editor's text's GIF, or why there is none.
ScriptGif* offer(std::string_view utf8) {
  auto parsed = scriptOfEditorText(utf8);
  if (auto* problem = std::get_if<ScriptProblem>(&parsed))
    return new ScriptGif{{},
                         "the text cannot be typed (line " + std::to_string(problem->line) +
                             ", column " + std::to_string(problem->column) + ": " +
                             problem->reason + ")."};
  return new ScriptGif(gifOfScript(std::move(std::get<EditorScript>(parsed).script)));
}

}  // namespace

ScriptGif gifOfScript(Script script) {
  ScriptGif gif;
  const std::size_t lines = script.lineCount();
  auto animation = std::make_unique<BuildUpAnimation>(
      [&gif](std::span<const uint8_t> bytes) {
        gif.bytes.insert(gif.bytes.end(), bytes.begin(), bytes.end());
        return true;
      },
      FramePace::every(linesPerFrame(lines)));
  RunListeners listeners;
  listeners.buildUp = animation.get();
  runWithoutKeyboard(std::move(script), listeners, {});
  if (animation->failed() || !animation->ended()) {
    gif.bytes.clear();
    gif.refusal = "the GIF could not be made: " + animation->error();
  }
  return gif;
}

}  // namespace pw

// The page's calls. A GIF is handed over as an object the page reads and then frees.
extern "C" {

// The GIF of the editor's text (UTF-8), checked and typed as a run of it is.
EMSCRIPTEN_KEEPALIVE pw::ScriptGif* pw_gif_of_text(const char* utf8, int size) {
  return pw::offer({utf8, static_cast<std::size_t>(size)});
}

EMSCRIPTEN_KEEPALIVE const uint8_t* pw_gif_bytes(const pw::ScriptGif* gif) {
  return gif->bytes.data();
}
EMSCRIPTEN_KEEPALIVE int pw_gif_size(const pw::ScriptGif* gif) {
  return static_cast<int>(gif->bytes.size());
}
EMSCRIPTEN_KEEPALIVE const char* pw_gif_refusal(const pw::ScriptGif* gif) {
  return gif->refusal.c_str();
}
EMSCRIPTEN_KEEPALIVE void pw_gif_free(pw::ScriptGif* gif) { delete gif; }

}  // extern "C"
