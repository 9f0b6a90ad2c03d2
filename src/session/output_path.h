#pragma once
// The paths of the files a run writes (the snapshot, the animation): links followed to the
// file they name. (OutputFiles tells two paths apart when they name one file.)

#include <string>

namespace pw {

// The path that a chain of symbolic links starting at `path` ends at, whether or not a
// file is there; `path` itself when it is no link. A relative link is read from the
// directory of the link. False with errno set (ELOOP for a chain that does not end).
bool followLinks(const std::string& path, std::string& target);

// The directory part of `path` with its final '/' ("" for a bare name).
std::string directoryOf(const std::string& path);

}  // namespace pw
