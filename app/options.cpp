#include "options.h"

#include <algorithm>

#include "session/printable_name.h"

namespace pw {

namespace {

// `--name VALUE` or `--name=VALUE`. Returns false when `arg` is not this option; sets
// `error` when its value is missing. A value that looks like an option means the name was
// forgotten. Each names the one file a run writes for it, so it is given once.
bool takeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::optional<std::string>& value, std::string& error) {
  const std::string& arg = args[i];
  std::string given;
  if (arg == name) {
    if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0 || args[i + 1].empty()) {
      error = name + " needs a file name";
      return true;
    }
    given = args[++i];
  } else if (arg.rfind(name + "=", 0) == 0) {
    given = arg.substr(name.size() + 1);
    if (given.empty()) error = name + " needs a file name";
  } else {
    return false;
  }
  if (value) {
    error = name + " is given twice (" + printableName(*value) + " and " + printableName(given) +
            "), and a run writes one";
    return true;
  }
  value = std::move(given);
  // "-" is no file: standard output carries the program's own text, and a file named "-"
  // is written as ./-.
  if (value == "-")
    error = name +
            " needs a file name, not '-' (standard output carries the program's text; "
            "write ./- for a file named -)";
  return true;
}

// --watch runs one file again and again: it takes exactly one, which can be read again (not
// standard input), and no record or GIF, whose lines and frames would run on from one run
// into the next.
void checkWatch(Options& options) {
  if (options.recordPath)
    options.error = "--watch and --record cannot be used together (each save starts afresh)";
  else if (options.gifPath)
    options.error = "--watch and --gif cannot be used together (each save starts afresh)";
  else if (options.tracePath)
    options.error = "--watch and --trace cannot be used together (each save starts afresh)";
  else if (options.scripts.size() != 1)
    options.error = "--watch needs exactly one script file to watch";
  else if (options.scripts[0] == "-")
    options.error = "--watch cannot watch standard input (-)";
}

// --link prints an address and runs nothing: it takes a script ("-" is standard input, read
// as a script) and the page's address, and no option of a run.
void checkLink(Options& options) {
  if (!options.linkScript) {
    if (options.linkBase) options.error = "--link-base is for --link";
    return;
  }
  if (options.headless || options.snapshotPath || options.recordPath || options.gifPath ||
      options.svgPath || options.tracePath || options.watch || !options.scripts.empty()) {
    options.error = "--link prints the script's link and runs nothing: it takes only --link-base";
    return;
  }
  if (options.linkBase) {
    const std::string& base = *options.linkBase;
    const bool plain = std::ranges::none_of(base, [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte <= ' ' || byte == 0x7F || c == '#';
    });
    if (!plain)
      options.error = "--link-base '" + printableName(base) +
                      "' is not a page's address: it holds a blank, a control character or '#'";
  }
}

// `--name VALUE` or `--name=VALUE` for an option whose value is no file (any text, "-" too).
bool takeText(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
              const char* what, std::optional<std::string>& value, std::string& error) {
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0 || args[i + 1].empty()) {
      error = name + " needs " + what;
      return true;
    }
    value = args[++i];
  } else if (arg.rfind(name + "=", 0) == 0) {
    value = arg.substr(name.size() + 1);
    if (value->empty()) error = name + " needs " + what;
  } else {
    return false;
  }
  return true;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options options;
  std::optional<std::string> gifStep;
  bool onlyScripts = false;  // after "--" every argument names a script
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (onlyScripts || arg == "-" || (!arg.empty() && arg[0] != '-')) {
      if (arg == "-" && std::ranges::find(options.scripts, "-") != options.scripts.end()) {
        options.error = "'-' is named twice, and standard input can be read only once";
        return options;
      }
      options.scripts.push_back(arg);
    } else if (arg == "--") {
      onlyScripts = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--watch") {
      options.watch = true;
    } else if (arg.rfind("--watch=", 0) == 0 && arg.size() > 8) {
      options.watch = true;  // the file named the way the other options name theirs
      options.scripts.push_back(arg.substr(8));
    } else if (takeValue(args, i, "--snapshot", options.snapshotPath, options.error) ||
               takeValue(args, i, "--record", options.recordPath, options.error) ||
               takeValue(args, i, "--gif", options.gifPath, options.error) ||
               takeValue(args, i, "--trace", options.tracePath, options.error) ||
               takeValue(args, i, "--svg", options.svgPath, options.error) ||
               takeText(args, i, "--link-base", "the page's address", options.linkBase,
                        options.error) ||
               takeText(args, i, "--link", "a script", options.linkScript, options.error)) {
      if (!options.error.empty()) return options;
    } else if (arg == "--gif-step" || arg.rfind("--gif-step=", 0) == 0) {
      if (arg != "--gif-step") {
        gifStep = arg.substr(11);
      } else if (i + 1 < args.size()) {
        gifStep = args[++i];
      } else {
        options.error = "--gif-step needs line or command";
        return options;
      }
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg.empty()) {
      options.error = "an empty argument names no script";
      return options;
    } else {
      options.error = "unknown option '" + printableName(arg) + "'";
      return options;
    }
  }
  if (gifStep) {
    if (*gifStep == "command") {
      options.gifFramePerCommand = true;
    } else if (*gifStep != "line") {
      options.error = "--gif-step takes line or command, not '" + printableName(*gifStep) + "'";
      return options;
    }
    if (!options.gifPath) {
      options.error = "--gif-step needs --gif FILE.gif";
      return options;
    }
  }
  if (options.watch) checkWatch(options);
  if (options.error.empty()) checkLink(options);
  return options;
}

}  // namespace pw
