#include "session/snapshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "session/printable_name.h"
#include "session/replaced_file.h"
#include "session/snapshot_png.h"

namespace pw {

bool writeSnapshotPng(const std::string& path, const PixelPlane& plane,
                      const ScreenPalette& palette, std::string& why) {
  // A symbolic link is written through: the file it names is replaced, or made when it
  // does not exist yet (a dangling link), and the link stays. Messages still name the
  // path as given.
  const std::string shown = printableName(path);
  ReplacedFile out;
  std::string reason;
  if (!out.open(path, reason)) {
    why = "cannot write " + shown + ": " + reason;
    return false;
  }
  int writeErrno = 0;  // of a write that failed
  const PngSink toFile = [&](std::span<const uint8_t> bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.file()) == bytes.size()) return true;
    writeErrno = errno != 0 ? errno : EIO;
    return false;
  };
  std::string encodeError;
  if (!encodeSnapshotPng(plane, palette, toFile, encodeError)) {
    // A full disk or the file-size limit shows as the reason the system gave, not as
    // libpng's "Write Error".
    why = writeErrno != 0 ? "cannot write " + shown + ": " + std::strerror(writeErrno)
                          : "cannot encode " + shown + ": " + encodeError;
    return false;
  }
  if (!out.commit(reason)) {
    why = "cannot write " + shown + ": " + reason;
    return false;
  }
  return true;
}

bool writeEndSnapshot(const std::optional<std::string>& path, const PixelPlane& plane,
                      const ScreenPalette& palette) {
  if (!path) return true;
  std::string why;
  if (writeSnapshotPng(*path, plane, palette, why)) return true;
  std::fprintf(stderr, "plotwhisk: snapshot not written: %s\n", why.c_str());
  return false;
}

}  // namespace pw
