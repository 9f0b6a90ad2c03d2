#include "session/script_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace pw {

namespace {

// Every byte of `fd` to its end; false with errno's text in `why` when a read fails.
bool readAll(int fd, std::vector<uint8_t>& bytes, std::string& why) {
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
}

}  // namespace

std::string scriptDisplayName(const std::string& argument) {
  return argument == "-" ? "<stdin>" : argument;
}

std::optional<Script> loadScriptFile(const std::string& argument, std::string& why) {
  const std::string name = scriptDisplayName(argument);
  std::vector<uint8_t> bytes;
  std::string reason;
  bool read = false;
  if (argument == "-") {
    read = readAll(STDIN_FILENO, bytes, reason);
  } else {
    const int fd = open(argument.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      reason = std::strerror(errno);
    } else {
      read = readAll(fd, bytes, reason);
      close(fd);
    }
  }
  if (!read) {
    why = name + ": " + reason;
    return std::nullopt;
  }
  std::variant<Script, ScriptProblem> parsed = parseScript(bytes);
  if (const ScriptProblem* problem = std::get_if<ScriptProblem>(&parsed)) {
    why = name + ":" + std::to_string(problem->line) + ":" + std::to_string(problem->column) +
          ": " + problem->reason;
    return std::nullopt;
  }
  return std::get<Script>(std::move(parsed));
}

}  // namespace pw
