/*
 * Takes a record through stages: open locks a regular file but leaves its old bytes, the first
 * writeLine empties it, and later calls add to it. whole_ grows only once a line and its LF are
 * fully written, so it is both the length that fail cuts back to and the sign that no line is in
 * yet. After a failure, writeLine does nothing until another open succeeds.
 */
#include "session/record.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "session/output_path.h"
#include "session/printable_name.h"
#include "session/script.h"

namespace pw {

SessionRecord::~SessionRecord() {
  if (fd_ >= 0) close(fd_);
}

bool SessionRecord::open(const std::string& path, std::string& why) {
  // Not truncated here: another run may hold the lock, and its record must stay whole.
  // A file that is made here is known, so that a run that never starts can take it away.
  constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
  bool created = false;
  int fd = ::open(path.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT) {
    // O_EXCL makes `created` certain: a file that another process makes between the two opens
    // gives EEXIST, and is not this run's to remove.
    fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
      fd = ::open(path.c_str(), kFlags);  // made meanwhile
    } else if (fd < 0) {
      const int error = errno;
      std::string target;
      why = newFileFailure(directoryOf(followLinks(path, target) ? target : path), error);
      return false;
    }
  }
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    why = errno == EWOULDBLOCK ? "in use: another plotwhisk run is recording to it"
                               : std::string("cannot lock it: ") + std::strerror(errno);
    close(fd);
    return false;
  }
  // The earlier descriptor is closed only now, so a failed open leaves the current record in use.
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  path_ = path;
  regular_ = regular;
  created_ = created;
  // A pipe or a device has no old contents to cut, so writeLine skips its ftruncate.
  emptied_ = !regular;
  whole_ = 0;
  failed_ = false;
  return true;
}

void SessionRecord::removeIfUnused() {
  if (fd_ < 0 || !created_ || whole_ > 0 || failed_) return;
  unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
}

void SessionRecord::fail(const char* reason) {
  std::fprintf(stderr, "plotwhisk: record not complete: cannot write %s: %s\n",
               printableName(path_).c_str(), reason);
  failed_ = true;
  // Only whole lines stay; a torn one would be read as another line.
  if (regular_ && emptied_) static_cast<void>(ftruncate(fd_, whole_));
}

void SessionRecord::writeLine(std::string_view line) {
  if (fd_ < 0 || failed_) return;
  if (!emptied_) {
    if (ftruncate(fd_, 0) != 0) return fail(std::strerror(errno));
    emptied_ = true;
  }
  std::string bytes(whole_ == 0 ? markBeforeFirstLine(line) : std::string_view());
  bytes += line;
  bytes.push_back('\n');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? std::strerror(errno) : "nothing was written");
    done += static_cast<std::size_t>(n);
  }
  // With no mark, the lines "AB" and "C" bring this to 3, then 5; a third line torn after two
  // bytes is cut back to 5.
  whole_ += static_cast<off_t>(bytes.size());
}

}  // namespace pw
