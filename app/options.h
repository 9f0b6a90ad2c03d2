#pragma once
// The command line of the plotwhisk program: a few platform options and the scripts to
// type at the prompt.

#include <optional>
#include <string>
#include <vector>

namespace pw {

struct Options {
  bool headless = false;
  std::optional<std::string> snapshotPath;
  std::optional<std::string> recordPath;
  std::optional<std::string> gifPath;
  bool gifFramePerCommand = false;  // --gif-step command (line is the default)
  std::optional<std::string> tracePath;
  std::optional<std::string> svgPath;
  // --link: print the page address of this script ("-": standard input) and run nothing.
  std::optional<std::string> linkScript;
  std::optional<std::string> linkBase;  // where the page is published (--link-base)
  std::vector<std::string> scripts;     // in order; "-" is standard input
  bool watch = false;                   // run the one script again each time it is saved
  bool help = false;
  bool version = false;
  std::string error;  // set when the command line is bad
};

Options parseOptions(const std::vector<std::string>& args);

// The page that --link addresses when no --link-base is given: the one that the README's
// command serves from a build on this machine.
inline constexpr const char* kDefaultLinkBase = "http://127.0.0.1:8000/";

inline constexpr const char* kUsage =
    "usage: plotwhisk [--headless] [--snapshot FILE.png] [--svg FILE.svg] [--gif FILE.gif "
    "[--gif-step line|command]] [--trace FILE] [--record FILE | --watch] [--help] [--version] "
    "[SCRIPT...]; plotwhisk --link SCRIPT [--link-base URL]";

}  // namespace pw
