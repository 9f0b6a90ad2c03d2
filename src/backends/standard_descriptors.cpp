#include "backends/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pw {

bool openClosedStandardDescriptors(std::string& why) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one: the ones below it are open by now.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened == fd) continue;
    why = std::string("cannot open /dev/null for a closed standard descriptor: ") +
          (opened < 0 ? std::strerror(errno) : "it was given another number");
    if (opened >= 0) close(opened);
    return false;
  }
  return true;
}

}  // namespace pw
