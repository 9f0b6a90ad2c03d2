#include "session/output_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "session/output_path.h"

namespace pw {

namespace {

constexpr const char* kInUse = "in use: another plotwhisk run is writing it";

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

OutputLock::~OutputLock() {
  if (replacement_ >= 0) close(replacement_);
  if (fd_ < 0) return;
  // The empty file made to hold the lock goes, unless a picture or another file took the
  // name meanwhile.
  struct stat held {};
  struct stat named {};
  if (made_ && fstat(fd_, &held) == 0 && held.st_size == 0 && stat(target_.c_str(), &named) == 0 &&
      sameFile(held, named))
    unlink(target_.c_str());
  close(fd_);
}

bool OutputLock::take(const std::string& path, std::string& why) {
  if (!followLinks(path, target_)) {
    why = std::strerror(errno);
    return false;
  }
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // Another run may replace the file between its opening and its locking here: the lock
  // counts only on the file that has the name once it is locked.
  for (int attempt = 0; attempt < 16; ++attempt) {
    bool made = false;
    int fd = open(target_.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {
      fd = open(target_.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
      made = fd >= 0;
      if (fd < 0 && errno == EEXIST) continue;  // made meanwhile: lock that one
    }
    if (fd < 0) {
      why = std::string("cannot lock it: ") + std::strerror(errno);
      return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      why = errno == EWOULDBLOCK ? kInUse : std::string("cannot lock it: ") + std::strerror(errno);
      close(fd);
      return false;
    }
    struct stat held {};
    struct stat named {};
    if (fstat(fd, &held) == 0 && stat(target_.c_str(), &named) == 0 && sameFile(held, named)) {
      fd_ = fd;
      made_ = made;
      return true;
    }
    close(fd);
  }
  why = kInUse;  // the name kept changing hands
  return false;
}

void OutputLock::lockReplacement(int fd) {
  if (fd_ < 0) return;
  // A file just made, which no other run has open: the lock is free.
  replacement_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (replacement_ >= 0 && flock(replacement_, LOCK_EX | LOCK_NB) != 0) {
    close(replacement_);
    replacement_ = -1;
  }
}

void OutputLock::replacementDone(bool renamed) {
  if (replacement_ < 0) return;
  if (!renamed) {
    close(replacement_);
  } else {
    close(fd_);
    fd_ = replacement_;
    made_ = false;
  }
  replacement_ = -1;
}

}  // namespace pw
