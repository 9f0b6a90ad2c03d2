#include "platform/backends.h"

namespace pw {

// FIXME: stub until the platform room lands.
std::unique_ptr<Platform> openSdlPlatform(const BackendOptions&, std::string& why) {
  why = "the window backend is not built yet";
  return nullptr;
}

}  // namespace pw
