/*
 * Tells redirected streams from the console by file type and sends bytes with write(2). Buffered
 * output leaves through writeAll, and after one failure later writes are dropped.
 */
#include "platform/std_streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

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
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void ignoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  // Past the file-size limit, write() then fails with EFBIG instead of the signal ending the
  // process.
  std::signal(SIGXFSZ, SIG_IGN);
}

void BufferedOutput::write(std::span<const uint8_t> bytes) {
  if (failed_) return;
  held_.insert(held_.end(), bytes.begin(), bytes.end());
  if (held_.size() >= kBlock) flush();
}

void BufferedOutput::flush() {
  if (!failed_ && !held_.empty()) failed_ = !writeAll(fd_, held_);
  // Cleared after a failure too, so refused bytes are not sent again.
  held_.clear();
}

}  // namespace pw
