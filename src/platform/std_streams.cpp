#include "platform/std_streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

void BufferedOutput::write(std::span<const uint8_t> bytes) {
  if (size_ + bytes.size() > buffer_.size()) flush();
  if (bytes.size() > buffer_.size()) {
    writeAll(fd_, bytes);
    return;
  }
  std::copy(bytes.begin(), bytes.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(size_));
  size_ += bytes.size();
}

void BufferedOutput::flush() {
  // A stream that refuses bytes loses them, as an unbuffered write would.
  writeAll(fd_, std::span<const uint8_t>(buffer_.data(), size_));
  size_ = 0;
}

void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace pw
