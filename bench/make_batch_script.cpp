// Writes the batch-run script of batch_script.h to standard output in binary form.
// Usage: plotwhisk_batch_script [LINES]   (10000 lines when none is given)

#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch_script.h"

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 10000;
  if (lines < 0) {
    std::fprintf(stderr, "usage: plotwhisk_batch_script [LINES]\n");
    return 2;
  }
  const std::string script = pw::bench::batchScript(lines);
  return std::fwrite(script.data(), 1, script.size(), stdout) == script.size() ? 0 : 1;
}
