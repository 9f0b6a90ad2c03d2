/*
 * Loads a script from standard input or a named file in pieces of up to 64 KiB, so its raw bytes
 * are not held whole beside the parsed lines. readInto passes each piece to a ScriptReader, whose
 * finish gives the script or the problem. Failures of the system, of memory and of the contents
 * all end as one message in `why`.
 */
#include "session/script_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "session/printable_name.h"

namespace pw {

namespace {

// Feeds every byte of `fd` to `reader` until its end or the reader refuses the file;
// false with errno's text in `why` when a read fails.
bool readInto(int fd, ScriptReader& reader, std::string& why) {
  std::vector<uint8_t> buffer(64 * 1024);
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      return false;
    }
    // A refusal returns true as well: the reading itself worked, and finish reports the problem.
    if (n == 0 || !reader.read({buffer.data(), static_cast<std::size_t>(n)})) return true;
  }
}

}  // namespace

std::string scriptDisplayName(const std::string& argument) {
  return argument == "-" ? "<stdin>" : printableName(argument);
}

std::optional<Script> loadScriptFile(const std::string& argument, std::string& why) {
  const std::string name = scriptDisplayName(argument);
  std::string reason;
  std::optional<std::variant<Script, ScriptProblem>> parsed;
  try {
    ScriptReader reader;
    bool read = false;
    if (argument == "-") {
      read = readInto(STDIN_FILENO, reader, reason);
    } else {
      const int fd = open(argument.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) {
        reason = std::strerror(errno);
      } else {
        read = readInto(fd, reader, reason);
        close(fd);
      }
    }
    if (read) parsed = reader.finish();
  } catch (const std::bad_alloc&) {
    reason = "not enough memory to hold its lines";
  }
  // Empty after a failed open, a failed read or a lack of memory; each has set `reason`.
  if (!parsed) {
    why = name + ": " + reason;
    return std::nullopt;
  }
  if (const ScriptProblem* problem = std::get_if<ScriptProblem>(&*parsed)) {
    why = name + ":" + std::to_string(problem->line) + ":" + std::to_string(problem->column) +
          ": " + problem->reason;
    return std::nullopt;
  }
  return std::get<Script>(std::move(*parsed));
}

}  // namespace pw
