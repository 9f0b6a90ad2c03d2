#include "session/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "session/output_lock.h"
#include "session/output_path.h"

namespace pw {

namespace {

// The mode a new file gets: 0666 less the umask. (Reading the umask means setting it; no
// other thread of the program makes files.)
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacedFile::~ReplacedFile() { discard(); }

void ReplacedFile::holdStopSignals() {
  if (holding_) return;
  sigset_t stops;
  sigemptyset(&stops);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signal);
  holding_ = sigprocmask(SIG_BLOCK, &stops, &oldMask_) == 0;
}

void ReplacedFile::releaseStopSignals() {
  // A signal that came meanwhile is delivered here, once no temporary file is left.
  if (holding_) sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
  holding_ = false;
}

void ReplacedFile::discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  releaseStopSignals();
}

bool ReplacedFile::open(const std::string& path, std::string& why, Hold hold) {
  discard();
  error_ = 0;
  if (!followLinks(path, target_)) {
    why = std::strerror(errno);
    return false;
  }
  struct stat existing {};
  replaces_ = stat(target_.c_str(), &existing) == 0;
  if (replaces_ && !S_ISREG(existing.st_mode)) {
    // The rename would put the file in the place of a device, a pipe or a socket of that
    // name (as root, /dev/null itself).
    why = S_ISDIR(existing.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    return false;
  }
  mode_ = replaces_ ? existing.st_mode & 0777 : newFileMode();
  owner_ = existing.st_uid;
  group_ = existing.st_gid;
  // A short name of its own, so that a target name near the length limit leaves room.
  std::string name = directoryOf(target_) + ".plotwhisk-XXXXXX";
  holdStopSignals();
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    why = newFileFailure(directoryOf(target_), errno);
    releaseStopSignals();
    return false;
  }
  temporary_ = std::move(name);
  file_ = fdopen(fd, "w+b");
  if (file_ == nullptr) {
    why = std::strerror(errno);
    close(fd);
    discard();
    return false;
  }
  if (hold == Hold::kWhileCommitting) releaseStopSignals();  // (held while it was made)
  return true;
}

bool ReplacedFile::write(std::span<const uint8_t> bytes) {
  if (error_ != 0 || file_ == nullptr) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
  error_ = errno != 0 ? errno : EIO;
  return false;
}

bool ReplacedFile::rewind() {
  if (error_ != 0 || file_ == nullptr) return false;
  if (std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0) return true;
  error_ = errno != 0 ? errno : EIO;
  return false;
}

bool ReplacedFile::commit(std::string& why, OutputLock* lock) {
  const auto fail = [&](int error) {
    why = std::strerror(error != 0 ? error : EIO);
    discard();
    return false;
  };
  if (file_ == nullptr) return fail(EBADF);
  if (error_ != 0) return fail(error_);
  holdStopSignals();
  const int fd = fileno(file_);
  if (std::fflush(file_) != 0 || fchmod(fd, mode_) != 0 || fsync(fd) != 0) return fail(errno);
  struct stat made {};
  // Only root may give a file away; anyone else keeps the new file as their own.
  if (replaces_ && fstat(fd, &made) == 0 && (made.st_uid != owner_ || made.st_gid != group_))
    static_cast<void>(fchown(fd, owner_, group_));
  if (lock != nullptr) lock->lockReplacement(fd);
  const int closed = std::fclose(std::exchange(file_, nullptr));
  const bool renamed = closed == 0 && rename(temporary_.c_str(), target_.c_str()) == 0;
  const int error = errno;
  if (lock != nullptr) lock->replacementDone(renamed);
  if (!renamed) return fail(error);
  temporary_.clear();
  releaseStopSignals();
  return true;
}

}  // namespace pw
