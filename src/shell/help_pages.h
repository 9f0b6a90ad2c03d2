#pragma once
// The help pages: six fixed texts written in colour 15 over the drawing area, from column 2
// of text rows 7 and below. Each page is held until a key is pressed, then blanked row by
// row; the key stays in the keyboard buffer for the next prompt. Nothing under the pages is
// saved: the cells they write are painted whole.

namespace pw {

class TextConsole;
class KeyWaits;
class Runtime;
class RunWatch;

// Shows the six pages in turn. Its calls are the shell's outermost calls while it runs, so
// an error report names the help page's call site. On return the TextColor is 15 and the
// TextCursor stands at row 7, column 2. The watch hears of each page as it is written (with
// the blanking of the page before it) and of the last page's blanking.
void showHelp(TextConsole& console, KeyWaits& waits, Runtime& runtime, RunWatch& watch);

}  // namespace pw
