#pragma once
// Shell: the program's main routine. Builds the start-up screen, pauses, then runs the
// prompt loop forever: read a line at "Command> ", show the help pages, end the program,
// or hand the line to the drawing language. Keeps no drawing state of its own.

#include <cstddef>
#include <cstdint>
#include <string>

namespace pw {

class GraphicsScreen;
class TextConsole;
class KeyWaits;
class LineEditor;
class DrawCommands;
class Runtime;
class RunWatch;

class Shell {
 public:
  // All must outlive the shell. The watch hears where each stretch of its text starts.
  Shell(GraphicsScreen& screen, TextConsole& console, KeyWaits& waits, LineEditor& editor,
        DrawCommands& draw, Runtime& runtime, RunWatch& watch);

  [[noreturn]] void runShell();
  // The start-up screen and pause (steps before the prompt loop).
  void buildStartupScreen();
  void showHelp();  // the help pages of shell/help_pages.h
  // setScreenMode as the shell uses it: graphics and text sides together, with the reset
  // of the drawing language's state that pairs with the graphics reset.
  void setScreenMode(int16_t mode);

  // The lines readLine has returned so far in this run.
  std::size_t linesRead() const { return linesRead_; }

 private:
  // One pass of the prompt loop: blank, prompt, read, dispatch.
  void promptOnce();
  // clearScreen's graphics and text sides together, and the drawing state's reset.
  void clearScreen();

  GraphicsScreen& screen_;
  TextConsole& console_;
  KeyWaits& waits_;
  LineEditor& editor_;
  DrawCommands& draw_;
  Runtime& runtime_;
  RunWatch& watch_;
  std::string commandLine_;
  std::size_t linesRead_ = 0;
};

}  // namespace pw
