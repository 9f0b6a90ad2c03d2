#pragma once
// The window backend lives in a module of its own (plotwhisk-sdl.so), opened only when a
// window is wanted, so that a headless run never loads SDL and the X11, Wayland, audio and
// D-Bus libraries behind it. The program finds the module relative to its own executable:
// in lib/plotwhisk/ beside the installed bin/, or in lib/plotwhisk/ of the build tree.

#include <memory>
#include <string>

#include "backends/backends.h"

namespace pw {

// The module's one exported function: opens the window backend as openSdlPlatform does.
// The module and the program come from the same build; a module whose interface number
// differs refuses to open.
inline constexpr int kWindowModuleInterface = 3;
inline constexpr const char* kWindowModuleName = "plotwhisk-sdl.so";
inline constexpr const char* kWindowModuleEntry = "plotwhisk_open_window_backend";
using WindowModuleEntry = Backend* (*)(int interface, const BackendOptions* options,
                                       std::string* why);

// Loads the module and opens the window backend from it. Returns null with `why` set when
// the module or the window library cannot be loaded, or the backend cannot start.
std::unique_ptr<Backend> openWindowBackend(const BackendOptions& options, std::string& why);

}  // namespace pw
