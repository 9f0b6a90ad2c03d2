#include "session/png/script_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <variant>
#include <vector>

#include "session/png_script.h"
#include "session/printable_name.h"
#include "session/zlib/png_script_chunk.h"

namespace pw {

namespace {

// Reads into `buffer` until it is full or the file ends; the count read, or -1 with errno.
ssize_t readFully(int fd, uint8_t* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

using Parsed = std::variant<Script, ScriptProblem>;

// A regular file tells its size: a text longer than a script may be is refused before the
// rest of it is read (`alreadyRead` bytes of it are), since reading it up to the limit
// would take about a gigabyte. False with the reason in `why`.
bool withinSizeLimit(int fd, std::size_t alreadyRead, std::string& why) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return true;
  // (Standard input may be read from partway.)
  const off_t at = lseek(fd, 0, SEEK_CUR);
  const off_t from = at < 0 ? 0 : at - static_cast<off_t>(alreadyRead);
  if (st.st_size - from <= static_cast<off_t>(kScriptSizeLimit)) return true;
  why = scriptTooLargeReason();
  return false;
}

// A named script, opened without waiting (a pipe with no writer would hold open() until
// one came), made to wait in reads again. A pipe that has nothing to read yet, a moment
// after it is opened, is said on standard error and waited for, which holds no signal
// back. False with errno's text in `why` when that fails.
bool awaitScript(int fd, const std::string& name, std::string& why) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (S_ISFIFO(st.st_mode)) {
    constexpr int kMomentMs = 200;  // a writer that is just starting says nothing
    pollfd pipe = {fd, POLLIN, 0};
    int ready;
    do ready = poll(&pipe, 1, kMomentMs);
    while (ready < 0 && errno == EINTR);
    if (ready == 0) {
      std::fprintf(stderr,
                   "plotwhisk: %s: a pipe with nothing to read yet; waiting for its writer\n",
                   name.c_str());
      do ready = poll(&pipe, 1, -1);
      while (ready < 0 && errno == EINTR);
    }
    if (ready < 0) {
      why = std::strerror(errno);
      return false;
    }
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

// The script of the file open on `fd`: its text, or the script of a PNG. `bytes`, if
// given, gets the script's bytes. False with errno's text in `why` when a read fails.
bool readScript(int fd, Parsed& parsed, std::vector<uint8_t>* bytes, std::string& why) {
  std::vector<uint8_t> buffer(64 * 1024);
  ssize_t n = readFully(fd, buffer.data(), sizeof kPngSignature);
  if (n < 0) {
    why = std::strerror(errno);
    return false;
  }
  if (startsAsPng({buffer.data(), static_cast<std::size_t>(n)})) {
    auto script = readPngScript(fd, static_cast<std::size_t>(n));
    if (auto* problem = std::get_if<ScriptProblem>(&script)) {
      parsed = std::move(*problem);
      return true;
    }
    auto& scriptBytes = std::get<std::vector<uint8_t>>(script);
    parsed = parseScript(scriptBytes);
    if (bytes != nullptr) *bytes = std::move(scriptBytes);
    return true;
  }
  if (!withinSizeLimit(fd, static_cast<std::size_t>(n), why)) return false;
  ScriptReader reader;
  for (;;) {
    const std::span<const uint8_t> got(buffer.data(), static_cast<std::size_t>(n));
    if (bytes != nullptr && bytes->size() + got.size() <= kScriptSizeLimit)
      bytes->insert(bytes->end(), got.begin(), got.end());
    if (n == 0 || !reader.read(got)) break;
    do n = read(fd, buffer.data(), buffer.size());
    while (n < 0 && errno == EINTR);
    if (n < 0) {
      why = std::strerror(errno);
      return false;
    }
  }
  parsed = reader.finish();
  return true;
}

std::optional<Script> load(const std::string& argument, std::vector<uint8_t>* bytes,
                           std::string& why) {
  const std::string name = scriptDisplayName(argument);
  std::string reason;
  std::optional<Parsed> parsed;
  try {
    bool read = false;
    Parsed result;
    if (argument == "-") {
      read = readScript(STDIN_FILENO, result, bytes, reason);
    } else {
      const int fd = open(argument.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (fd < 0) {
        reason = std::strerror(errno);
      } else {
        read = awaitScript(fd, name, reason) && readScript(fd, result, bytes, reason);
        close(fd);
      }
    }
    if (read) parsed = std::move(result);
  } catch (const std::bad_alloc&) {
    reason = "not enough memory to hold its lines";
  }
  if (!parsed) {
    why = name + ": " + reason;
    return std::nullopt;
  }
  if (const ScriptProblem* problem = std::get_if<ScriptProblem>(&*parsed)) {
    // Line 0: the file as a whole (a PNG with no script, or a damaged one).
    why = problem->line == 0 ? name + ": " + problem->reason
                             : name + ":" + std::to_string(problem->line) + ":" +
                                   std::to_string(problem->column) + ": " + problem->reason;
    return std::nullopt;
  }
  return std::get<Script>(std::move(*parsed));
}

}  // namespace

std::string scriptDisplayName(const std::string& argument) {
  return argument == "-" ? "<stdin>" : printableName(argument);
}

std::optional<Script> loadScriptFile(const std::string& argument, std::string& why) {
  return load(argument, nullptr, why);
}

std::optional<ScriptWithBytes> loadScriptFileBytes(const std::string& argument, std::string& why) {
  ScriptWithBytes loaded;
  std::optional<Script> script = load(argument, &loaded.bytes, why);
  if (!script) return std::nullopt;
  loaded.script = std::move(*script);
  return loaded;
}

}  // namespace pw
