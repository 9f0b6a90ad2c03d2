// Fuzz target: the script a PNG holds, read from untrusted pictures (a file opened or
// dropped on the page, a PNG named as a script). The input is the file's bytes. The reader
// ends with a script or a reason, never a crash, a hang, a read out of bounds or memory set
// aside for more than the file holds, from the bytes at hand (pngScriptOfBytes, the page's
// way) and from a file (readPngScript, the native program's, through a memory file), and
// both ways give the same answer.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <variant>
#include <vector>

#include "session/png_script.h"
#include "session/zlib/png_script_chunk.h"

namespace {

void check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "png_fuzz: check failed at line %d\n", line);
  std::abort();
}

using Read = std::variant<std::vector<uint8_t>, pw::ScriptProblem>;

// readPngScript over a memory file holding `bytes`, its signature already read.
Read readFromFile(std::span<const uint8_t> bytes) {
  const int fd = memfd_create("png_fuzz", 0);
  check(fd >= 0);
  check(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  check(lseek(fd, 8, SEEK_SET) == 8);
  Read read = pw::readPngScript(fd, 8);
  close(fd);
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const Read walked = pw::pngScriptOfBytes(file);
  if (!pw::startsAsPng(file)) {
    check(std::holds_alternative<pw::ScriptProblem>(walked));
    return 0;
  }
  const Read read = readFromFile(file);
  check(walked.index() == read.index());
  if (const auto* script = std::get_if<std::vector<uint8_t>>(&walked))
    check(*script == std::get<std::vector<uint8_t>>(read));
  else
    check(std::get<pw::ScriptProblem>(walked).reason == std::get<pw::ScriptProblem>(read).reason);
  return 0;
}
