#include "backends/window_module/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

namespace pw {

namespace {

// Where the module may be, relative to the directory of the running executable: the
// installed layout (bin/ and lib/plotwhisk/ side by side), then the build tree's.
constexpr std::array<const char*, 2> kModuleDirs = {"../lib/plotwhisk", "lib/plotwhisk"};

std::filesystem::path executableDir() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

std::unique_ptr<Backend> openWindowBackend(const BackendOptions& options, std::string& why) {
  const std::filesystem::path dir = executableDir();
  std::filesystem::path module;
  for (const char* relative : kModuleDirs) {
    std::filesystem::path candidate = (dir / relative / kWindowModuleName).lexically_normal();
    if (access(candidate.c_str(), F_OK) == 0) {
      module = std::move(candidate);
      break;
    }
  }
  if (module.empty()) {
    why = std::string("cannot open the window: its module ") + kWindowModuleName +
          " is not installed (looked in " + (dir / kModuleDirs[0]).lexically_normal().string() +
          "); " + kWithoutWindowHint;
    return nullptr;
  }
  // The module stays loaded until the process ends: SDL keeps threads and handlers.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    why = std::string("cannot load the window library: ") + dlerror() + "; " + kWithoutWindowHint;
    return nullptr;
  }
  auto entry = reinterpret_cast<WindowModuleEntry>(dlsym(handle, kWindowModuleEntry));
  if (entry == nullptr) {
    why = "cannot open the window: " + module.string() + " is not a plotwhisk window module";
    return nullptr;
  }
  return std::unique_ptr<Backend>(entry(kWindowModuleInterface, &options, &why));
}

}  // namespace pw
