/*
 * Sets the screen up once, then reads command lines and acts on them without end. Each pass shows
 * the help, ends the program or hands the line to the drawing commands. The code location in the
 * runtime is shared state: it is set just before the calls it stands for, so that an error report
 * names the right call site, and a new call site needs the same order.
 */
#include "shell/shell.h"

#include <string_view>

#include "console/key_waits.h"
#include "console/line_editor.h"
#include "console/text_console.h"
#include "draw/draw_commands.h"
#include "graphics/graphics_screen.h"
#include "graphics/run_watch.h"
#include "ground/errors.h"
#include "runtime/run_time.h"
#include "shell/help_pages.h"
#include "shell/shell_locations.h"
#include "shell/startup_layout.h"

namespace pw {

using namespace std::string_view_literals;

namespace {

constexpr std::string_view kTitle = "Plotwhisk 2.0";
constexpr std::string_view kCredit = "by Plotwhisk authors";
constexpr std::string_view kRightsHolder = "(C) Copyright 2026 Plotwhisk";
constexpr std::string_view kReservation = "All rights reserved";
constexpr std::string_view kHint = "Enter 'HELP' to get help";
constexpr std::string_view kPromptBlanks = "                        ";
constexpr std::string_view kPrompt = "Command> ";

// The banner rows 2 to 4 and the hint have fixed widths: the prompt row's blanking (24
// cells) exactly covers the hint.
static_assert(kCredit.size() == 20 && kRightsHolder.size() == 28 && kReservation.size() == 19);
static_assert(kHint.size() == 24 && kPromptBlanks.size() == 24 && kPrompt.size() == 9);

}  // namespace

Shell::Shell(GraphicsScreen& screen, TextConsole& console, KeyWaits& waits, LineEditor& editor,
             DrawCommands& draw, Runtime& runtime, RunWatch& watch)
    : screen_(screen),
      console_(console),
      waits_(waits),
      editor_(editor),
      draw_(draw),
      runtime_(runtime),
      watch_(watch) {}

void Shell::setScreenMode(int16_t mode) {
  // Read before the mode is set, because the call below can change the answer. Text and drawing
  // state are reset only when no graphics mode was active before.
  const bool wasActive = screen_.modeActive();
  screen_.setScreenMode(mode);
  if (!wasActive) {
    console_.resetTextState();
    draw_.resetDrawState();
  }
}

void Shell::clearScreen() {
  // The text side is cleared only if the graphics side reports true; the drawing state is reset in
  // either case.
  if (screen_.clearScreen(console_.textColor())) console_.clearScreenText();
  draw_.resetDrawState();
}

void Shell::showHelp() { pw::showHelp(console_, waits_, runtime_, watch_); }

void Shell::buildStartupScreen() {
  watch_.consoleStarts(ConsoleText::kStartupScreen);
  runtime_.setCodeLocation(kAfterSetScreenMode);
  setScreenMode(9);
  runtime_.setCodeLocation(kAfterClearScreen);
  clearScreen();
  runtime_.setCodeLocation(kAfterBanner);
  console_.setTextColor(2);
  console_.printLine(kTitle);
  console_.setTextColor(3);
  console_.printLine(kCredit);
  console_.printLine(kRightsHolder);
  console_.printLine(kReservation);
  console_.setTextColor(4);
  console_.printLine(kHint);
  runtime_.setCodeLocation(kAfterDrawBox);
  // Drawn before the viewport is set, since the frame lies one pixel outside it and its corners
  // are physical coordinates.
  screen_.drawBox(kFrame.topLeft(), kFrame.bottomRight(), kFrameColor);
  runtime_.setCodeLocation(kAfterSetViewport);
  screen_.setViewport(kDrawingArea.topLeft(), kDrawingArea.bottomRight());
  draw_.resetDrawState();
  runtime_.setCodeLocation(kAfterStartupPause);
  waits_.waitForKey(5);
}

void Shell::promptOnce() {
  watch_.promptStarts();
  runtime_.setCodeLocation(kAfterPromptBlanks);
  console_.locateCursor(5, 1);
  console_.printLine(kPromptBlanks);
  // Printing the blanks moves the cursor, so it is put back for the prompt to start in column 1.
  console_.locateCursor(5, 1);
  runtime_.setCodeLocation(kAfterReadLine);
  commandLine_.assign(editor_.readLine(kPrompt));
  // Counted before the line is acted on, so help and exit lines count too.
  ++linesRead_;

  // Exact comparisons: same length, same bytes, case significant. (As string views, the
  // lengths are compared first, so an ordinary line costs no byte comparison.)
  const std::string_view line = commandLine_;
  // Only all-lowercase and all-uppercase words match: "Help", or "help" with a blank after it,
  // goes to the drawing commands.
  if (line == "help"sv || line == "HELP"sv) {
    runtime_.setCodeLocation(kAfterShowHelp);
    showHelp();
    // The help leaves colour 15 behind; 4 is the colour set before the hint at start-up.
    console_.setTextColor(4);
  } else if (line == "exit"sv || line == "EXIT"sv) {
    endProgram();
  } else {
    runtime_.setCodeLocation(kAfterExecuteDrawString);
    draw_.executeDrawString(commandLine_);
  }
}

// The loop has no way out of its own, which agrees with the [[noreturn]] in the header.
void Shell::runShell() {
  buildStartupScreen();
  for (;;) promptOnce();
}

}  // namespace pw
