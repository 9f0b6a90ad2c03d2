/*
 * Reads the watched file whole into memory, then parses it and reports the outcome as a
 * WatchedScript. Nothing is parsed unless the read reached the end of the file, so a partial read
 * never passes for a script. Each failure after the open is kept in `failure` until the descriptor
 * is closed.
 */
#include "session/watched_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace pw {

namespace {

// The most bytes a watched file may hold: 1 GiB, far more than anyone types.
constexpr std::size_t kWatchedScriptSizeLimit = std::size_t{1} << 30;

WatchedScript unreadable(std::string reason) {
  WatchedScript result;
  result.kind = WatchedScript::Kind::kUnreadable;
  result.reason = std::move(reason);
  return result;
}

}  // namespace

WatchedScript loadWatchedScript(const std::string& path) {
  // O_NONBLOCK: opening a pipe with no writer would otherwise wait for one.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // Either error means that nothing has the name, which the empty result says by its default
    // kind, kMissing.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return unreadable(std::strerror(errno));
  }
  struct stat st {};
  std::vector<uint8_t> bytes;
  std::string failure;
  if (fstat(fd, &st) != 0) {
    failure = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    failure = "is a directory, not a script";
  } else if (!S_ISREG(st.st_mode)) {
    failure = "is not a regular file (a pipe or a device may never end)";
  } else {
    uint8_t buffer[64 * 1024];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        failure = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      bytes.insert(bytes.end(), buffer, buffer + n);
      // Counts the bytes really read, so a file that grows during the read is stopped too. Exactly
      // 1 GiB passes; the check follows the insert, so at most one buffer of 64 KiB is held beyond
      // that.
      if (bytes.size() > kWatchedScriptSizeLimit) {
        failure = "longer than the most a script may hold";
        break;
      }
    }
  }
  close(fd);
  if (!failure.empty()) return unreadable(std::move(failure));
  std::variant<Script, ScriptProblem> parsed = parseScript(bytes);
  WatchedScript result;
  if (ScriptProblem* problem = std::get_if<ScriptProblem>(&parsed)) {
    result.kind = WatchedScript::Kind::kRefused;
    result.problem = std::move(*problem);
  } else {
    result.kind = WatchedScript::Kind::kScript;
    result.script = std::get<Script>(std::move(parsed));
  }
  return result;
}

}  // namespace pw
