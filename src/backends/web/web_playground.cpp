// The page's program: the playground's fresh runs, and the functions the page calls while
// the program sleeps (with the handle it is given at start).

#include "backends/web/web_playground.h"

#include <emscripten.h>

#include <cmath>
#include <variant>

#include "backends/web/editor_text.h"
#include "graphics/pixel_ratio.h"
#include "program/run_end.h"
#include "session/png/snapshot.h"
#include "session/png_script.h"
#include "session/script_link.h"
#include "session/svg_picture.h"
#include "session/zlib/compressed_link.h"
#include "session/zlib/png_script_chunk.h"

namespace pw {

namespace {

// Calls into the page's script (web/src/page/main.js).
EM_JS(void, pageAttach, (pw::Playground * playground), { Module.pwAttach(playground); });
EM_JS(void, pageRunStarts, (), { Module.pwRunStarts(); });
// A run's end goes as an object of its fields (RunEnd's); a phase has one only when the run
// is coming to its end (an error's or the break keys' key wait).
EM_JS(void, pagePhase, (int phase, int error, const char* message, int line, int column), {
  Module.pwPhase(phase, error ? {error, message : UTF8ToString(message), line, column} : null);
});
EM_JS(void, pageRunEnded, (int status, int error, const char* message, int line, int column),
      { Module.pwRunEnded({status, error, message : UTF8ToString(message), line, column}); });
EM_JS(void, pagePen, (int x, int y, int color, int scale, double turn),
      { Module.pwPen(x, y, color, scale, turn); });
EM_JS(void, pageAppendLine, (const char* text), { Module.pwAppendLine(UTF8ToString(text)); });
EM_JS(void, pagePlaygroundWake, (), { Module.pwWake(); });
EM_ASYNC_JS(void, pageIdle, (), { await Module.pwSleep(-1); });

// The turn of relative moves in degrees, counter-clockwise, from DrawState's factors (the
// sine is yToXFactor times the aspect ratio); 0 when unturned.
double turnDegrees(const Machine::Pen& pen) {
  // Both factors must be zero: a quarter turn has a zero cosine too, but its nonzero sine factor
  // goes on to atan2 and gives 90 or -90.
  if (pen.cosFactor == 0.0f && pen.yToXFactor == 0.0f) return 0.0;
  const double sine = static_cast<double>(pen.yToXFactor) * kAspectRatio;
  return std::atan2(sine, static_cast<double>(pen.cosFactor)) * 180.0 / 3.14159265358979323846;
}

bool samePen(const Machine::Pen& a, const Machine::Pen& b) {
  return a.x == b.x && a.y == b.y && a.color == b.color && a.scale == b.scale &&
         a.cosFactor == b.cosFactor && a.yToXFactor == b.yToXFactor;
}

bool isExitWord(std::string_view line) { return line == "exit" || line == "EXIT"; }

// A link's text ends with a line end when its last byte, escaped or not, is one.
bool linkEndsLine(std::string_view encoded) {
  if (!encoded.empty() && (encoded.back() == '\n' || encoded.back() == '\r')) return true;
  // The size test comes first, as size() - 3 would wrap on a shorter text. "CLS%0D" has '%' third
  // from the end and counts; "%250A", an escaped percent sign followed by 0A, has '5' there and
  // does not.
  if (encoded.size() < 3 || encoded[encoded.size() - 3] != '%') return false;
  const std::string_view hex = encoded.substr(encoded.size() - 2);
  return hex == "0A" || hex == "0a" || hex == "0D" || hex == "0d";
}

}  // namespace

Playground::Playground() {
  platform_.setObserver(this);
  RunListeners listeners;
  listeners.lines = this;
  platform_.setListeners(listeners);
  pageAttach(this);
}

void Playground::run() {
  for (;;) {
    while (!pending_) pageIdle();
    Script script = std::move(*pending_);
    pending_.reset();
    abandon_ = false;
    lineStarted_ = readingLine_ = false;
    returnedLines_.clear();
    lastScriptLine_.reset();
    toldPhase_.reset();
    toldPen_.reset();
    platform_.beginRun();
    platform_.queueScript(std::move(script));
    pageRunStarts();
    machine_ = std::make_unique<Machine>(platform_);
    machine_->run();
    if (!abandon_) {
      tellPen();
      const RunEnd end = *machine_->runEnd();
      const std::string message(end.message);
      pageRunEnded(end.status, end.error, message.c_str(), static_cast<int>(end.line),
                   static_cast<int>(sourceColumn(end.column)));
    }
    machine_.reset();
  }
}

bool Playground::edit(std::string_view utf8, bool startRun) {
  auto result = scriptOfEditorText(utf8);
  const bool typeable = !std::holds_alternative<ScriptProblem>(result);
  if (!typeable) {
    problem_ = std::get<ScriptProblem>(std::move(result));
    if (startRun) pending_.reset();
  } else {
    EditorScript& script = std::get<EditorScript>(result);
    if (startRun) {
      pending_ = std::move(script.script);
    } else {  // the link and the file are made only when asked for: a run wants neither
      link_ = std::string(kCompressedLinkPrefix) + encodeCompressedLink(script.bytes);
      bytes_.assign(script.bytes.begin(), script.bytes.end());
    }
  }
  if (startRun) {
    if (machine_) abandon_ = true;
    pagePlaygroundWake();
  }
  return typeable;
}

void Playground::stop() {
  pending_.reset();
  if (machine_) abandon_ = true;
  // Ends the sleep of an abandoned run's wait. When nothing is running, run() finds no pending
  // script and goes back to sleep.
  pagePlaygroundWake();
}

bool Playground::open(std::string_view bytes) {
  std::span<const uint8_t> raw(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::vector<uint8_t> held;  // the script a PNG holds
  if (startsAsPng(raw)) {
    auto fromPng = pngScriptOfBytes(raw);
    if (auto* problem = std::get_if<ScriptProblem>(&fromPng)) {
      problem_ = std::move(*problem);
      return false;
    }
    held = std::move(std::get<std::vector<uint8_t>>(fromPng));
    raw = held;
  }
  auto parsed = parseScript(raw);
  if (auto* problem = std::get_if<ScriptProblem>(&parsed)) {
    problem_ = std::move(*problem);
    return false;
  }
  text_ = editorTextOfScript(raw, std::get<Script>(parsed));
  return true;
}

bool Playground::openLink(std::string_view fragment) {
  bool endsLine = false;
  std::variant<Script, ScriptProblem> decoded;
  if (fragment.starts_with(kCompressedLinkPrefix)) {
    decoded = decodeCompressedLink(fragment.substr(kCompressedLinkPrefix.size()), &endsLine);
  } else if (fragment.starts_with(kScriptLinkPrefix)) {
    const std::string_view encoded = fragment.substr(kScriptLinkPrefix.size());
    decoded = decodeScriptLink(encoded);
    endsLine = linkEndsLine(encoded);
  } else {
    decoded = ScriptProblem{0, 0, "the address carries no script (#z= or #script=)"};
  }
  if (auto* problem = std::get_if<ScriptProblem>(&decoded)) {
    problem_ = std::move(*problem);
    return false;
  }
  const uint8_t lineEnd = '\n';
  text_ = editorTextOfScript(std::span<const uint8_t>(&lineEnd, endsLine ? 1 : 0),
                             std::get<Script>(decoded));
  return true;
}

bool Playground::snapshot() {
  png_.clear();
  const PixelPlane* plane = platform_.picture();
  if (plane == nullptr) return false;
  const PngSink toBytes = [this](std::span<const uint8_t> bytes) {
    png_.insert(png_.end(), bytes.begin(), bytes.end());
    return true;
  };
  std::string why;
  const std::span<const uint8_t> script(reinterpret_cast<const uint8_t*>(returnedLines_.data()),
                                        returnedLines_.size());
  if (encodeSnapshotPng(toBytes, *plane, *platform_.picturePalette(), script, why)) return true;
  png_.clear();
  return false;
}

bool Playground::svg() {
  svg_.clear();
  const PixelPlane* plane = platform_.picture();
  if (plane == nullptr) return false;
  svg_ = svgOfScreen(*plane, *platform_.picturePalette());
  return true;
}

// lineStarted_ stays set for the rest of the run, while readingLine_ falls at each returned line;
// together they tell the start-up pause from a later key wait.
void Playground::lineInputStarts() { lineStarted_ = readingLine_ = true; }

void Playground::lineReturned(std::string_view line, std::optional<ScriptLineOrigin> origin) {
  readingLine_ = false;
  // As --snapshot keeps them, for the PNG to hold the script that drew it.
  returnedLines_ += line;
  returnedLines_ += '\n';
  // A rejected line's column counts the characters of the editor's line, a Tab as one.
  lastScriptLine_ = origin ? std::optional<std::string>(origin->text) : std::nullopt;
  // A person's line joins the editor's text, as a record takes it, except "exit": the
  // text is a script to go on from, and an "exit" at its end would end every later run.
  if (!origin && !isExitWord(line)) pageAppendLine(editorTextOfLine(line).c_str());
}

void Playground::pageTakesOver(bool typingScript) {
  tellPen();
  if (machine_ && machine_->currentError() != 0)
    tellPhase(Phase::kKeyWait);  // the end's
  else if (lineStarted_ && !readingLine_)
    tellPhase(Phase::kKeyWait);  // a help page, also one of a script's lines
  else if (typingScript)
    tellPhase(Phase::kDrawing);
  else if (!lineStarted_)
    tellPhase(Phase::kStartupPause);
  else
    tellPhase(Phase::kPrompt);
}

void Playground::tellPhase(Phase phase) {
  if (toldPhase_ == phase) return;
  toldPhase_ = phase;
  // An end known before the run is over: an error's or the break keys' exit key wait.
  const RunEnd end = machine_ ? machine_->runEnd().value_or(RunEnd{}) : RunEnd{};
  const std::string message(end.message);
  pagePhase(static_cast<int>(phase), end.error, message.c_str(), static_cast<int>(end.line),
            static_cast<int>(sourceColumn(end.column)));
}

std::size_t Playground::sourceColumn(std::size_t typedColumn) const {
  return lastScriptLine_ && typedColumn != 0 ? scriptColumnOf(*lastScriptLine_, typedColumn)
                                             : typedColumn;
}

void Playground::tellPen() {
  if (!machine_) return;
  const Machine::Pen pen = machine_->pen();
  if (toldPen_ && samePen(*toldPen_, pen)) return;
  toldPen_ = pen;
  pagePen(pen.x, pen.y, pen.color, pen.scale, turnDegrees(pen));
}

}  // namespace pw

extern "C" {

// 1 when the text can be typed; else 0, and pw_problem_* say where and why.
EMSCRIPTEN_KEEPALIVE int pw_edit(pw::Playground* playground, const char* utf8, int size,
                                 int startRun) {
  return playground->edit({utf8, static_cast<std::size_t>(size)}, startRun != 0) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void pw_stop(pw::Playground* playground) { playground->stop(); }
EMSCRIPTEN_KEEPALIVE const char* pw_link(pw::Playground* playground) {
  return playground->link().c_str();
}
EMSCRIPTEN_KEEPALIVE const char* pw_file_bytes(pw::Playground* playground) {
  return playground->fileBytes().data();
}
EMSCRIPTEN_KEEPALIVE int pw_file_size(pw::Playground* playground) {
  return static_cast<int>(playground->fileBytes().size());
}
EMSCRIPTEN_KEEPALIVE int pw_open(pw::Playground* playground, const char* bytes, int size) {
  return playground->open({bytes, static_cast<std::size_t>(size)}) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int pw_open_link(pw::Playground* playground, const char* fragment) {
  return playground->openLink(fragment) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char* pw_text(pw::Playground* playground) {
  return playground->text().c_str();
}
EMSCRIPTEN_KEEPALIVE int pw_text_size(pw::Playground* playground) {
  return static_cast<int>(playground->text().size());
}
EMSCRIPTEN_KEEPALIVE int pw_problem_line(pw::Playground* playground) {
  return static_cast<int>(playground->problem().line);
}
EMSCRIPTEN_KEEPALIVE int pw_problem_column(pw::Playground* playground) {
  return static_cast<int>(playground->problem().column);
}
EMSCRIPTEN_KEEPALIVE const char* pw_problem_reason(pw::Playground* playground) {
  return playground->problem().reason.c_str();
}
// The PNG of the picture (pw_snapshot_bytes, pw_snapshot_size), or 0 when there is none.
EMSCRIPTEN_KEEPALIVE int pw_snapshot(pw::Playground* playground) {
  return playground->snapshot() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* pw_snapshot_bytes(pw::Playground* playground) {
  return playground->snapshotBytes().data();
}
EMSCRIPTEN_KEEPALIVE int pw_snapshot_size(pw::Playground* playground) {
  return static_cast<int>(playground->snapshotBytes().size());
}
// The SVG of the picture (pw_svg_text, pw_svg_size), or 0 when there is none.
EMSCRIPTEN_KEEPALIVE int pw_svg(pw::Playground* playground) { return playground->svg() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* pw_svg_text(pw::Playground* playground) {
  return playground->svgText().data();
}
EMSCRIPTEN_KEEPALIVE int pw_svg_size(pw::Playground* playground) {
  return static_cast<int>(playground->svgText().size());
}
EMSCRIPTEN_KEEPALIVE void pw_type_text(pw::Playground* playground, const char* utf8, int size) {
  playground->typeText({utf8, static_cast<std::size_t>(size)});
}
EMSCRIPTEN_KEEPALIVE void pw_press_key(pw::Playground* playground, const char* code) {
  playground->pressKey(code);
}

}  // extern "C"

// run() never returns, so the playground, and with it the page's handle, lasts as long as the
// program.
int main() {
  auto playground = std::make_unique<pw::Playground>();
  playground->run();
}
