// Fuzz target: script files, from the reader and checker to a whole run that types them
// and records the session. The input is the file.
//
// parseScript is held against a reading of the file format written here from its rules:
// a line ends at LF, CR LF or CR, the last line needs no end, a line holds at most 255
// characters, and only Tab, 32-126 and 128-255 can be typed; the first byte that breaks a
// rule refuses the file at its line and column (both from 1).
//
// A file that passes is typed at the prompt of a whole program, with the session recorded
// in memory. Every line the prompt returned is in the record, each with an LF end, and the
// record is itself a script file that passes; typed again it ends the same way: the same
// status, the same last picture and the same record.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "program/machine.h"
#include "session/record.h"
#include "session/script.h"
#include "session/script_session.h"
#include "support/scripted_platform.h"

namespace {

void check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "script_fuzz: check failed at line %d\n", line);
  std::abort();
}

// The format's rules, read byte by byte: the lines, or where the file is refused.
struct Reading {
  std::vector<std::string> lines;
  std::optional<std::pair<std::size_t, std::size_t>> refusedAt;  // line, column
};

Reading readByRules(std::span<const uint8_t> bytes) {
  Reading r;
  std::string line;
  bool open = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if (b == '\r' || b == '\n') {
      if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      r.lines.push_back(line);
      line.clear();
      open = false;
      continue;
    }
    const bool typeable = b == 9 || (b >= 32 && b <= 126) || b >= 128;
    if (!typeable || line.size() == 255) {
      r.refusedAt = {r.lines.size() + 1, line.size() + 1};
      return r;
    }
    line.push_back(static_cast<char>(b));
    open = true;
  }
  if (open) r.lines.push_back(line);
  return r;
}

// A record kept in memory: a memory file that SessionRecord opens by its /proc name.
class MemoryRecord {
 public:
  MemoryRecord() : fd_(memfd_create("record", 0)) { check(fd_ >= 0); }
  ~MemoryRecord() { close(fd_); }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
  std::string contents() const {
    std::string out;
    char buffer[4096];
    off_t at = 0;
    for (ssize_t n; (n = pread(fd_, buffer, sizeof buffer, at)) > 0; at += n) out.append(buffer, n);
    return out;
  }

 private:
  int fd_;
};

struct RunResult {
  int status = 0;
  std::vector<uint8_t> frame;
  std::string record;
};

// A whole program on the console, typing `script`, its session recorded.
RunResult typeAndRecord(const pw::Script& script) {
  MemoryRecord memory;
  pw::SessionRecord record;
  std::string why;
  check(record.open(memory.path(), why));
  pw::ScriptSession session;
  session.setRecord(&record);
  session.addScript("fuzz", script);
  pw::ScriptedPlatform platform;
  platform.useSession(session);
  auto machine = std::make_unique<pw::Machine>(platform);
  RunResult result;
  result.status = machine->run();
  check(result.status == 0 || result.status == 255);
  check(!record.failed());
  result.frame = platform.lastFrame();
  result.record = memory.contents();
  // A rejected line is the last line recorded, and the column lies within it or just past
  // its end.
  if (const auto rejection = machine->lineRejection()) {
    check(result.status == 255 && result.record.size() >= 2);
    const std::size_t start = result.record.find_last_of('\n', result.record.size() - 2);
    const std::size_t length =
        result.record.size() - 1 - (start == std::string::npos ? 0 : start + 1);
    check(rejection->column >= 1 && rejection->column <= length + 1);
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  const std::span<const uint8_t> bytes(data, size);
  const auto parsed = pw::parseScript(bytes);
  const Reading expected = readByRules(bytes);

  if (const auto* problem = std::get_if<pw::ScriptProblem>(&parsed)) {
    check(expected.refusedAt.has_value());
    check(problem->line == expected.refusedAt->first);
    check(problem->column == expected.refusedAt->second);
    check(!problem->reason.empty());
    return 0;
  }
  const pw::Script& script = std::get<pw::Script>(parsed);
  check(!expected.refusedAt && script.lines == expected.lines);
  if (script.lines.size() > 64) return 0;  // enough for a run; keeps each input quick

  const RunResult first = typeAndRecord(script);
  // Every returned line with its LF end: a script file that passes.
  check(first.record.empty() || first.record.back() == '\n');
  const auto recorded = pw::parseScript(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>(first.record.data()), first.record.size()));
  const auto* replay = std::get_if<pw::Script>(&recorded);
  check(replay != nullptr);
  check(replay->lines.size() <= script.lines.size());

  const RunResult second = typeAndRecord(*replay);
  check(second.status == first.status);
  check(second.frame == first.frame);
  check(second.record == first.record);
  return 0;
}
