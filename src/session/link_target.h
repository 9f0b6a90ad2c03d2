#pragma once
// Where a path leads when its symbolic links are followed, whether or not a file is there
// yet: the outputs are written through links (the file a link names is replaced or made,
// and the link stays), so their checks look where the writes will go.

#include <string>

namespace pw {

// The path that the chain of symbolic links starting at `path` ends at; `path` itself when
// it is no link. A relative link is read from the directory of the link. False with errno
// set (ELOOP for a chain that does not end) when the chain cannot be followed.
bool followLinks(const std::string& path, std::string& target);

// The directory part of `path` with its last slash ("" for a name without one).
std::string directoryPart(const std::string& path);

}  // namespace pw
