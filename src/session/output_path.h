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

// Why no new file could be made in `directory` (as directoryOf gives it) when making one
// failed with `error`: a directory that may be searched but not written in is said to be
// read-only, where the system's "Permission denied" alone reads as if the file itself
// were protected; any other error is the system's reason.
std::string newFileFailure(const std::string& directory, int error);

}  // namespace pw
