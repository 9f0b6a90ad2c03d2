#include "session/output_files.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "session/output_path.h"
#include "session/printable_name.h"
#include "session/replaced_file.h"

namespace pw {

namespace {

using Identity = OutputFiles::Identity;

// `resolved` keeps its default here; device and inode alone tell existing files apart, so hard
// links to one file match.
Identity identityOf(const struct stat& st) {
  Identity identity;
  identity.device = st.st_dev;
  identity.inode = st.st_ino;
  return identity;
}

// The identity of `path`, or false with errno set: the file's own when it exists, else
// where its links lead, made absolute through its directory, which must exist.
bool identityOfPath(const std::string& path, Identity& identity) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    identity = identityOf(st);
    return true;
  }
  // ENOENT also covers a link whose target does not exist yet, hence the walk along the links
  // below. Other errors go back to the caller in errno.
  if (errno != ENOENT) return false;
  std::string target;
  if (!followLinks(path, target)) return false;
  const std::string directory = directoryOf(target);
  char resolved[PATH_MAX];
  // An empty directory part means the current one: "a.gif" in /tmp becomes "/tmp/a.gif", the same
  // as its absolute spelling.
  if (realpath(directory.empty() ? "." : directory.c_str(), resolved) == nullptr) return false;
  identity = {};
  identity.resolved = std::string(resolved) + "/" + target.substr(directory.size());
  return true;
}

// Terminals and /dev/null are character devices, so they are not recorded as streams.
bool isFileOrPipe(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode); }

}  // namespace

void OutputFiles::addScript(const std::string& argument) {
  struct stat st {};
  const bool found =
      argument == "-" ? fstat(STDIN_FILENO, &st) == 0 : stat(argument.c_str(), &st) == 0;
  // A script that cannot be found has no identity to compare and is left out without a message.
  if (!found) return;
  const std::string name = argument == "-" ? "read from standard input" : printableName(argument);
  known_.push_back({identityOf(st), Use::kScript, "the script " + name});
}

std::optional<std::string> OutputFiles::addStream(int fd, const char* name, const char* what) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !isFileOrPipe(st)) return std::nullopt;
  const Identity identity = identityOf(st);
  if (fd == STDOUT_FILENO) {
    // (Standard error is left alone: the refusal would go there itself. Standard output
    // and standard error may share a file.)
    for (const Known& known : known_)
      if (known.identity == identity && (known.use == Use::kScript || known.readDuringRun))
        return std::string(name) + " goes to " + known.what + ", which the run would write into";
  }
  known_.push_back({identity, Use::kStream, what, fd == STDIN_FILENO});
  return std::nullopt;
}

std::optional<std::string> OutputFiles::addStandardStreams(StdinUse stdinUse) {
  if (stdinUse == StdinUse::kDuringRun)
    addStream(STDIN_FILENO, "standard input", "the file standard input is read from");
  if (auto refused =
          addStream(STDOUT_FILENO, "standard output", "the file standard output goes to"))
    return refused;
  return addStream(STDERR_FILENO, "standard error", "the file standard error goes to");
}

// Returns the reason for a refusal, or nullopt once the output is recorded. A refused path leaves
// known_ as it was.
std::optional<std::string> OutputFiles::claim(const std::string& option, const std::string& path,
                                              OutputWrite write, ScriptOverlap overlap) {
  const std::string shown = printableName(path);
  const auto refusal = [&](const std::string& reason) { return shown + ": " + reason; };
  Identity identity;
  if (!identityOfPath(path, identity)) return refusal(std::strerror(errno));
  struct stat st {};
  // Applies to both kinds of write, while the probe below runs only for kReplacedAtEnd. A failing
  // stat is no refusal, as the file may not exist yet.
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return refusal(std::strerror(EISDIR));
  if (write == OutputWrite::kReplacedAtEnd) {
    // Made and removed at once: the same checks as the write at the end, which then finds
    // the same directory (or says why it cannot, status 3).
    ReplacedFile probe;
    std::string why;
    if (!probe.open(path, why)) return refusal(why);
  }
  const std::string self = option + " " + shown;
  for (const Known& known : known_) {
    if (known.identity != identity) continue;
    // Goes on instead of accepting, because the same file may also be known as a stream or another
    // output.
    if (known.use == Use::kScript && overlap == ScriptOverlap::kAllowed) continue;
    if (known.use == Use::kOutput) return known.what + " and " + self + " name the same file";
    return self + " names " + known.what + ", which it would overwrite";
  }
  known_.push_back({identity, Use::kOutput, self});
  return std::nullopt;
}

}  // namespace pw
