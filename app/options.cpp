#include "options.h"

namespace pw {

Options parseOptions(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--snapshot") {
      // A name that looks like an option means the name was forgotten.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        options.error = "--snapshot needs a file name";
        return options;
      }
      options.snapshotPath = args[++i];
    } else if (arg.rfind("--snapshot=", 0) == 0) {
      options.snapshotPath = arg.substr(11);
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      options.error = "unknown option '" + arg + "'";
      return options;
    }
  }
  if (options.snapshotPath && options.snapshotPath->empty())
    options.error = "--snapshot needs a file name";
  return options;
}

}  // namespace pw
