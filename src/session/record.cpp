#include "session/record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pw {

SessionRecord::~SessionRecord() {
  if (fd_ >= 0) close(fd_);
}

bool SessionRecord::open(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  path_ = path;
  failed_ = false;
  return true;
}

void SessionRecord::writeLine(std::string_view line) {
  if (fd_ < 0 || failed_) return;
  std::string bytes(line);
  bytes.push_back('\n');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const char* reason = n < 0 ? std::strerror(errno) : "nothing was written";
      std::fprintf(stderr, "plotwhisk: record not complete: cannot write %s: %s\n", path_.c_str(),
                   reason);
      failed_ = true;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace pw
