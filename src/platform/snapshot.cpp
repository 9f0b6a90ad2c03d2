#include "platform/snapshot.h"

namespace pw {

// FIXME: stub until the platform room lands.
bool writeSnapshotPng(const std::string&, const PixelPlane&, const ScreenPalette&,
                      std::string& why) {
  why = "snapshots are not written yet";
  return false;
}

}  // namespace pw
