#pragma once
// Playground: the page's program. The editor's text is the script: every change of it runs
// it again from a fresh start (a new Machine; the run still going is abandoned), and each
// line a person returns at the prompt after the script's end joins the editor's text, so
// the text always redraws the picture. The page hears the run's state (the start-up pause,
// drawing, at the prompt, waiting for a key), the pen after each line, and how the run
// ended (RunEnd's fields), with the line and column of a rejected line.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/web/web_platform.h"
#include "backends/web/web_run_observer.h"
#include "program/machine.h"
#include "session/line_listener.h"
#include "session/script.h"

namespace pw {

class Playground final : public LineListener, public WebRunObserver {
 public:
  Playground();

  // Runs the scripts the page asks for, one fresh run after another. Never returns.
  [[noreturn]] void run();

  // The page's calls (the program sleeps meanwhile). Those that check a text return false
  // when it cannot be typed, with problem() saying where and why; texts stay valid until
  // the next call.
  // `utf8` is the editor's new text: when `startRun`, it is run afresh (a text that cannot
  // be typed stops the run and starts none); otherwise its link and file are made.
  bool edit(std::string_view utf8, bool startRun);
  // Abandons the run still going, if any, and starts none: the editor's text is changing
  // and will be given to edit once it is still.
  void stop();
  // The link (the address's part after '#': "z=" and the compressed bytes) and the script
  // file bytes of the last text given to edit without a run that could be typed.
  const std::string& link() const { return link_; }
  const std::string& fileBytes() const { return bytes_; }
  // A script file's bytes (or a PNG's, which holds its script), or an address's script
  // (its part after '#': "z=..." or "script=..."), checked and turned into the editor's
  // text (text()); nothing runs.
  bool open(std::string_view bytes);
  bool openLink(std::string_view fragment);
  const std::string& text() const { return text_; }
  // Where and why the last text checked cannot be typed (line and column from 1, counting
  // the editor's characters).
  const ScriptProblem& problem() const { return problem_; }
  // The picture as it stands, as --snapshot writes it (false, with nothing made, before
  // the first run has set the screen or when the encoder fails).
  bool snapshot();
  const std::vector<uint8_t>& snapshotBytes() const { return png_; }
  // The picture as --svg writes it (false before the first run has set the screen).
  bool svg();
  const std::string& svgText() const { return svg_; }
  // Text and keys that reach the picture without key events (an input method, a soft
  // keyboard): see WebPlatform::typeText and pressKey.
  void typeText(std::string_view utf8) { platform_.typeText(utf8); }
  void pressKey(std::string_view code) { platform_.pressKey(code); }

  // --- LineListener ---
  void lineInputStarts() override;
  void lineReturned(std::string_view line, std::optional<ScriptLineOrigin> origin) override;
  // --- WebRunObserver ---
  void pageTakesOver(bool typingScript) override;
  bool runAbandoned() const override { return abandon_; }

 private:
  enum class Phase { kStartupPause, kDrawing, kPrompt, kKeyWait, kEnded };
  void tellPhase(Phase phase);
  void tellPen();
  // Column `typedColumn` of the last line returned, counted as the editor's text counts
  // characters when the script typed it (a Tab is one); 0 stays 0.
  std::size_t sourceColumn(std::size_t typedColumn) const;

  WebPlatform platform_;
  std::unique_ptr<Machine> machine_;
  std::optional<Script> pending_;  // the next run's script
  bool abandon_ = false;
  bool lineStarted_ = false;                   // the prompt has started reading a line in this run
  bool readingLine_ = false;                   // ... and reads one now
  std::optional<std::string> lastScriptLine_;  // the last line returned, as the script held it
  std::optional<Phase> toldPhase_;
  std::optional<Machine::Pen> toldPen_;
  ScriptProblem problem_;
  std::string link_, bytes_, text_, svg_;
  std::string returnedLines_;  // this run's, each with an LF end (the record's form)
  std::vector<uint8_t> png_;
};

}  // namespace pw
