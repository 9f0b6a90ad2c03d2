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

  // The page's calls (the program sleeps meanwhile). Each returns "" or the reason, as
  // "line L, column C: REASON"; texts stay valid until the next call.
  // `utf8` is the editor's new text: when `startRun`, it is run afresh (a text that cannot
  // be typed stops the run and starts none); otherwise its link and file are made.
  const std::string& edit(std::string_view utf8, bool startRun);
  // Abandons the run still going, if any, and starts none: the editor's text is changing
  // and will be given to edit once it is still.
  void stop();
  // The link (the part after "#script=") and the script file bytes of the last text given
  // to edit without a run that could be typed.
  const std::string& link() const { return link_; }
  const std::string& fileBytes() const { return bytes_; }
  // A script file's bytes, or an address's escaped script, checked and turned into the
  // editor's text (text()); nothing runs.
  const std::string& open(std::string_view bytes);
  const std::string& openLink(std::string_view encoded);
  const std::string& text() const { return text_; }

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

  WebPlatform platform_;
  std::unique_ptr<Machine> machine_;
  std::optional<Script> pending_;  // the next run's script
  bool abandon_ = false;
  bool lineStarted_ = false;  // the prompt has started reading a line in this run
  bool readingLine_ = false;  // ... and reads one now
  std::optional<Phase> toldPhase_;
  std::optional<Machine::Pen> toldPen_;
  std::string answer_, link_, bytes_, text_;
};

}  // namespace pw
