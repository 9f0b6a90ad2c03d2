#include "session/output_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace pw {

bool followLinks(const std::string& path, std::string& target) {
  constexpr int kMaxLinks = 40;  // as the kernel allows in one path
  target = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string next(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = readlink(target.c_str(), next.data(), next.size());
    if (n < 0) return false;
    next.resize(static_cast<std::size_t>(n));
    if (!next.starts_with('/')) next = directoryOf(target) + next;
    target = std::move(next);
  }
  errno = ELOOP;
  return false;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

// The file's directory with every link and "." or ".." resolved, and its own name.
std::string canonicalName(const std::string& path) {
  std::string target;
  if (!followLinks(path, target)) target = path;
  const std::string directory = directoryOf(target);
  char resolved[PATH_MAX];
  if (realpath(directory.empty() ? "." : directory.c_str(), resolved) == nullptr) return target;
  return std::string(resolved) + "/" + target.substr(directory.size());
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return canonicalName(a) == canonicalName(b);
}

}  // namespace pw
