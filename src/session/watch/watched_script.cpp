/*
 * Reads the watched file once and sorts the outcome into the four kinds of WatchedScript. The open
 * descriptor is checked first, then the first bytes choose between a PNG that carries a script and
 * plain text, which ScriptReader checks piece by piece. Failures gather in `failure`, so that the
 * descriptor is closed at one place before any of them is returned.
 */
#include "session/watch/watched_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <variant>
#include <vector>

#include "session/png_script.h"
#include "session/zlib/png_script_chunk.h"

namespace pw {

namespace {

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
    // ENOTDIR means that a part of the path before the name is no directory, so nothing has the
    // name either. The empty result has the kind kMissing.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return unreadable(std::strerror(errno));
  }
  struct stat st {};
  ScriptReader reader;  // checks the text as it comes, within a script's limits
  std::optional<std::variant<std::vector<uint8_t>, ScriptProblem>> fromPng;
  std::string failure;
  // Asks about the open descriptor, not the path, so the answer holds for the very file that is
  // read below even if the name is replaced meanwhile.
  if (fstat(fd, &st) != 0) {
    failure = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    failure = kDirectoryReason;
  } else if (!S_ISREG(st.st_mode)) {
    failure = kNotRegularReason;
  } else {
    std::vector<uint8_t> buffer(64 * 1024);
    try {
      // A PNG holds the script that drew it: its first bytes tell.
      std::size_t start = 0;
      // A read may give fewer bytes than asked, so it repeats until the signature's length is
      // there or the file ends.
      while (start < sizeof kPngSignature) {
        const ssize_t n = read(fd, buffer.data() + start, sizeof kPngSignature - start);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failure = std::strerror(errno);
        if (n <= 0) break;
        start += static_cast<std::size_t>(n);
      }
      if (!failure.empty()) {
        // said below
      } else if (startsAsPng({buffer.data(), start})) {
        fromPng = readPngScript(fd, start);
      } else if (st.st_size > static_cast<off_t>(kScriptSizeLimit)) {
        failure = scriptTooLargeReason();  // said by its size, before the rest is read
      } else {
        // The bytes already taken for the signature go to the reader first, or the script would
        // lose its start. An empty file has start 0 and skips the loop. When the reader wants no
        // more, the loop ends and finish() gives the result.
        for (bool more = reader.read({buffer.data(), start}) && start > 0; more;) {
          const ssize_t n = read(fd, buffer.data(), buffer.size());
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) {
            failure = std::strerror(errno);
            break;
          }
          more = n > 0 && reader.read({buffer.data(), static_cast<std::size_t>(n)});
        }
      }
    } catch (const std::bad_alloc&) {
      failure = "not enough memory to hold its lines";
    }
  }
  close(fd);
  if (!failure.empty()) return unreadable(std::move(failure));
  std::variant<Script, ScriptProblem> parsed;
  if (!fromPng) {
    parsed = reader.finish();
  } else if (auto* problem = std::get_if<ScriptProblem>(&*fromPng)) {
    if (problem->line == 0) return unreadable(std::move(problem->reason));
    parsed = std::move(*problem);
  } else {
    parsed = parseScript(std::get<std::vector<uint8_t>>(*fromPng));
  }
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
