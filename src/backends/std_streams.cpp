/*
 * Tells redirected streams from the console by file type, and gathers output in memory until a
 * block is full, then hands it to a loop over write(). The errno of the first failed write is kept
 * and makes later writes do nothing.
 */
#include "backends/std_streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace pw {

bool streamIsConsole(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return true;
  return !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode));
}

bool writeAll(int fd, std::span<const uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A short write moves the start on: if 4 of 10 bytes are taken, the next call offers the other
    // 6.
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void ignoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void BufferedOutput::write(std::span<const uint8_t> bytes) {
  if (failed()) return;
  held_.insert(held_.end(), bytes.begin(), bytes.end());
  if (held_.size() >= kBlock) flush();
}

void BufferedOutput::flush() {
  if (!failed() && !held_.empty() && !writeAll(fd_, held_)) {
    // failed() reads 0 as no failure, so an errno of 0 is stored as EIO.
    failedErrno_ = errno != 0 ? errno : EIO;
    if (failedErrno_ != EPIPE)
      std::fprintf(stderr,
                   "plotwhisk: %s cut short: %s; the drawing goes on, the rest of its output "
                   "is dropped\n",
                   name_.c_str(), std::strerror(failedErrno_));
  }
  held_.clear();
}

void reportStdinError(int error) {
  std::fprintf(stderr, "plotwhisk: cannot read standard input: %s; it ends there\n",
               std::strerror(error));
}

}  // namespace pw
