// The window module's exported entry: the window backend, opened for app/main.cpp.

#include "backends/window_module/window_module.h"

extern "C" __attribute__((visibility("default"))) pw::Backend* plotwhisk_open_window_backend(
    int interface, const pw::BackendOptions* options, std::string* why) {
  if (interface != pw::kWindowModuleInterface) {
    *why = "the window module " + std::string(pw::kWindowModuleName) +
           " belongs to another build of plotwhisk";
    return nullptr;
  }
  return pw::openSdlPlatform(*options, *why).release();
}
