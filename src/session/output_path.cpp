/*
 * Resolves symbolic links by text, one hop at a time, and words the reason when a directory takes
 * no new file; directoryOf keeps the final slash so that a name can be appended directly.
 */
#include "session/output_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "session/printable_name.h"

namespace pw {

bool followLinks(const std::string& path, std::string& target) {
  constexpr int kMaxLinks = 40;  // as the kernel allows in one path
  target = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    // A failed lstat also ends the chain, so a dangling link yields the missing name it points to.
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    // Some file systems, such as /proc, report a link's size as 0.
    std::string next(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = readlink(target.c_str(), next.data(), next.size());
    if (n < 0) return false;
    next.resize(static_cast<std::size_t>(n));
    // From "a/link", the link text "../b" gives "a/../b".
    if (!next.starts_with('/')) next = directoryOf(target) + next;
    target = std::move(next);
  }
  errno = ELOOP;
  return false;
}

std::string newFileFailure(const std::string& directory, int error) {
  std::string shown = directory;
  // "/" alone stays, being the root.
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  if (shown.empty()) shown = ".";
  if (error != EACCES || access(shown.c_str(), X_OK) != 0 || access(shown.c_str(), W_OK) == 0)
    return std::strerror(error);
  return (shown == "." ? std::string("the current directory")
                       : "the directory " + printableName(shown)) +
         " is read-only (" + std::strerror(error) + ")";
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace pw
