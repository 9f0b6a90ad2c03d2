/*
 * Tests a file's first eight bytes with one non-blocking read; an empty pipe or a shorter file
 * counts as no PNG.
 */
#include "session/png_script.h"

#include <fcntl.h>
#include <unistd.h>

namespace pw {

bool fileStartsAsPng(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  uint8_t start[sizeof kPngSignature];
  const ssize_t n = read(fd, start, sizeof start);
  close(fd);
  return n == static_cast<ssize_t>(sizeof start) && startsAsPng(start);
}

}  // namespace pw
