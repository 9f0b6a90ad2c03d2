#include "platform/backends.h"

namespace pw {

// FIXME: stub until the platform room lands.
std::unique_ptr<Platform> openHeadlessPlatform(const BackendOptions&, std::string& why) {
  why = "the headless backend is not built yet";
  return nullptr;
}

}  // namespace pw
