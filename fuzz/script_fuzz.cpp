// Fuzz target: script files, from the reader and checker to a whole run that types them
// and records the session. The input is the file.
//
// The reader is held against a reading of the file format written here from its rules: a
// UTF-8 byte-order mark (EF BB BF) at the very start is dropped, a line ends at LF, CR LF or
// CR, the last line needs no end, a line holds at most 255 characters once each Tab is
// typed as the blanks up to the next multiple of 8, only Tab, 32-126 and 128-255 can be
// typed, and a file holds at most so many bytes; the first byte that breaks
// a rule refuses the file at its line and column (both from 1). The reader must give that
// answer whether the file comes whole (parseScript) or in pieces of any size (a
// ScriptReader, as a file is read), with the real size limit and with a small one, and
// loadScriptFile must give it for the file on disk, in its message; but a file that opens
// with the PNG signature (which no script passes) is read as a picture that holds a script.
//
// A file that passes is typed at the prompt of a whole program, with the session recorded
// in memory. Every line the prompt returned is in the record, each with an LF end, and the
// record is itself a script file that passes; typed again it ends the same way: the same
// status, the same last picture and the same record.
//
// The name a file goes by in messages (printableName of the input) holds no control
// character and reads back, escape by escape, as the name.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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
#include "session/png/script_file.h"
#include "session/png_script.h"
#include "session/printable_name.h"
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

Reading readByRules(std::span<const uint8_t> bytes, std::size_t sizeLimit) {
  Reading r;
  std::string line;
  std::size_t width = 0;  // the prompt's line, Tabs typed as blanks
  bool open = false;
  const bool marked = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if (i == sizeLimit) {
      // (A limit inside the mark counts its bytes before it as characters.)
      r.refusedAt = {r.lines.size() + 1, marked && i < 3 ? i + 1 : line.size() + 1};
      return r;
    }
    if (marked && i < 3) continue;
    if (b == '\r' || b == '\n') {
      if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        if (i + 1 == sizeLimit) {  // the LF is past the limit: the next line's place
          r.refusedAt = {r.lines.size() + 2, 1};
          return r;
        }
        ++i;
      }
      r.lines.push_back(line);
      line.clear();
      width = 0;
      open = false;
      continue;
    }
    const bool typeable = b == 9 || (b >= 32 && b <= 126) || b >= 128;
    const std::size_t next = b == 9 ? width - width % 8 + 8 : width + 1;
    if (!typeable || next > 255) {
      r.refusedAt = {r.lines.size() + 1, line.size() + 1};
      return r;
    }
    width = next;
    line.push_back(static_cast<char>(b));
    open = true;
  }
  if (open) r.lines.push_back(line);
  return r;
}

void checkAnswer(const std::variant<pw::Script, pw::ScriptProblem>& answer,
                 const Reading& expected) {
  if (const auto* problem = std::get_if<pw::ScriptProblem>(&answer)) {
    check(expected.refusedAt.has_value());
    check(problem->line == expected.refusedAt->first);
    check(problem->column == expected.refusedAt->second);
    check(!problem->reason.empty());
    return;
  }
  check(!expected.refusedAt && std::get<pw::Script>(answer).copyLines() == expected.lines);
}

// The file in pieces of sizes drawn from its own bytes, as reads return them.
std::variant<pw::Script, pw::ScriptProblem> readInPieces(std::span<const uint8_t> bytes,
                                                         std::size_t sizeLimit) {
  pw::ScriptReader reader(sizeLimit);
  uint32_t seed = 2166136261u;
  for (uint8_t b : bytes) seed = (seed ^ b) * 16777619u;
  std::size_t at = 0;
  while (at < bytes.size() && !reader.refused()) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t piece = std::min<std::size_t>(bytes.size() - at, 1 + (seed >> 16) % 300);
    const bool going = reader.read(bytes.subspan(at, piece));
    check(going == !reader.refused());
    at += piece;
  }
  return reader.finish();
}

// The file on disk (a memory file, by its /proc name), read by loadScriptFile; the message
// of a refusal names the file, the line and the column.
void checkLoadedFile(std::span<const uint8_t> bytes, const Reading& expected) {
  const int fd = memfd_create("script", 0);
  check(fd >= 0);
  check(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  std::string why;
  const std::optional<pw::Script> loaded = pw::loadScriptFile(path, why);
  close(fd);
  if (pw::startsAsPng(bytes)) {
    check(expected.refusedAt.has_value() && (loaded || why.starts_with(path + ": ")));
    return;
  }
  if (expected.refusedAt) {
    check(!loaded);
    const std::string where = path + ":" + std::to_string(expected.refusedAt->first) + ":" +
                              std::to_string(expected.refusedAt->second) + ": ";
    check(why.starts_with(where) && why.size() > where.size());
    return;
  }
  check(loaded && loaded->copyLines() == expected.lines);
}

// printableName's escapes read back: \n \r \t \\ and \xHH, everything else as it stands.
void checkPrintableName(std::span<const uint8_t> bytes) {
  const std::string name(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string shown = pw::printableName(name);
  std::string back;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto c = static_cast<uint8_t>(shown[i]);
    check(c >= 0x20 && c != 0x7F);
    if (c != '\\') {
      back.push_back(shown[i]);
      continue;
    }
    check(i + 1 < shown.size());
    const char kind = shown[++i];
    if (kind == 'x') {
      check(i + 2 < shown.size());
      back.push_back(static_cast<char>(std::stoi(shown.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      check(kind == 'n' || kind == 'r' || kind == 't' || kind == '\\');
      back.push_back(kind == 'n' ? '\n' : kind == 'r' ? '\r' : kind == 't' ? '\t' : '\\');
    }
  }
  check(back == name);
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
    // Counted as the file counts characters (a Tab as one), the column lies within the
    // script's line or just past its end too.
    const std::optional<pw::ScriptSession::LineSource> source = session.lastLine();
    check(source && source->script && source->scriptLine >= 1);
    const std::size_t fileColumn = session.sourceColumn(rejection->column);
    check(fileColumn >= 1 && fileColumn <= script.line(source->scriptLine - 1).size() + 1);
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  const std::span<const uint8_t> bytes(data, size);
  checkPrintableName(bytes);

  const Reading expected = readByRules(bytes, pw::kScriptSizeLimit);
  const auto parsed = pw::parseScript(bytes);
  checkAnswer(parsed, expected);
  checkAnswer(readInPieces(bytes, pw::kScriptSizeLimit), expected);
  const std::size_t smallLimit = size / 2;
  checkAnswer(readInPieces(bytes, smallLimit), readByRules(bytes, smallLimit));
  checkLoadedFile(bytes, expected);
  const auto* script = std::get_if<pw::Script>(&parsed);
  if (script == nullptr || script->lineCount() > 64)
    return 0;  // enough for a run; keeps each input quick

  const RunResult first = typeAndRecord(*script);
  // Every returned line with its LF end: a script file that passes.
  check(first.record.empty() || first.record.back() == '\n');
  const auto recorded = pw::parseScript(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>(first.record.data()), first.record.size()));
  const auto* replay = std::get_if<pw::Script>(&recorded);
  check(replay != nullptr);
  check(replay->lineCount() <= script->lineCount());

  const RunResult second = typeAndRecord(*replay);
  check(second.status == first.status);
  check(second.frame == first.frame);
  check(second.record == first.record);
  return 0;
}
