#include "session/script_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

// A named pipe: what a writer has sent already, or, when nothing writes to it yet, a line on
// standard error that says so and a wait for a writer, which holds no signal back. `fd`
// does not wait in reads yet. False with errno's text in `why` when a read fails.
bool startPipe(int fd, const std::string& name, ScriptReader& reader, std::string& why) {
  uint8_t buffer[4096];
  ssize_t n;
  do n = read(fd, buffer, sizeof buffer);
  while (n < 0 && errno == EINTR);
  if (n > 0) {
    reader.read({buffer, static_cast<std::size_t>(n)});
    return true;
  }
  if (n < 0 && errno == EAGAIN) return true;  // a writer, which has sent nothing yet
  if (n < 0) {
    why = std::strerror(errno);
    return false;
  }
  // The end at once: no writer has the pipe open.
  std::fprintf(stderr, "plotwhisk: %s: a pipe that nothing writes to yet; waiting for a writer\n",
               name.c_str());
  pollfd writer = {fd, POLLIN, 0};
  while (poll(&writer, 1, -1) < 0) {
    if (errno == EINTR) continue;
    why = std::strerror(errno);
    return false;
  }
  return true;
}

// A regular file tells its size: one longer than a script may be is refused before a
// byte of it is read, since reading it up to the limit would take about a gigabyte.
// False with the reason in `why`.
bool withinSizeLimit(int fd, std::string& why) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return true;
  const off_t at = lseek(fd, 0, SEEK_CUR);  // standard input may be read from partway
  if (st.st_size - std::max<off_t>(at, 0) <= static_cast<off_t>(kScriptSizeLimit)) return true;
  why = scriptTooLargeReason();
  return false;
}

// The script file open at `fd`, opened without waiting (a pipe with no writer would hold
// open() until one came), read to its end or its first refused byte.
bool readFile(int fd, const std::string& name, ScriptReader& reader, std::string& why) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (!withinSizeLimit(fd, why)) return false;
  if (S_ISFIFO(st.st_mode) && !startPipe(fd, name, reader, why)) return false;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return reader.refused() || readInto(fd, reader, why);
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
      read = withinSizeLimit(STDIN_FILENO, reason) && readInto(STDIN_FILENO, reader, reason);
    } else {
      const int fd = open(argument.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (fd < 0) {
        reason = std::strerror(errno);
      } else {
        read = readFile(fd, name, reader, reason);
        close(fd);
      }
    }
    if (read) parsed = reader.finish();
  } catch (const std::bad_alloc&) {
    reason = "not enough memory to hold its lines";
  }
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
