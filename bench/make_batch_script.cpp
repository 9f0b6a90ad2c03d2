// Writes one of the batch-run scripts of batch_script.h to standard output in binary form.
// Usage: plotwhisk_batch_script [LINES] [mixed|short-moves]
//   no kind: the batch script with fills and scales (10000 lines when none is given);
//   mixed: ordinary mixed drawing lines; short-moves: 255-character lines of 1-pixel moves.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "batch_script.h"

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 10000;
  const std::string_view kind = argc > 2 ? argv[2] : "";
  if (lines < 0 || argc > 3 || (kind != "" && kind != "mixed" && kind != "short-moves")) {
    std::fprintf(stderr, "usage: plotwhisk_batch_script [LINES] [mixed|short-moves]\n");
    return 2;
  }
  const std::string script = kind == "mixed"         ? pw::bench::mixedBatchScript(lines)
                             : kind == "short-moves" ? pw::bench::shortMovesScript(lines)
                                                     : pw::bench::batchScript(lines);
  return std::fwrite(script.data(), 1, script.size(), stdout) == script.size() ? 0 : 1;
}
