// The page's program: runs Plotwhisk on the web backend, tells the page how each run ended,
// and starts again when the page asks. The page reaches the backend through the exported
// functions below, with the handle it is given at start.

#include <emscripten.h>

#include <memory>
#include <string>

#include "backends/web/web_platform.h"
#include "program/machine.h"

namespace {

EM_JS(void, pageAttach, (pw::WebPlatform * platform), { Module.pwAttach(platform); });
EM_JS(void, pageRunStarts, (), { Module.pwRunStarts(); });
EM_JS(void, pageRunEnded, (int status), { Module.pwRunEnded(status); });
EM_ASYNC_JS(void, pageWaitForRestart, (), { await Module.pwWaitForRestart(); });

}  // namespace

extern "C" {

// The reason a script cannot be typed ("line L, character C: ..."), or "" when it is queued.
// The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* pw_type_script(pw::WebPlatform* platform, const uint8_t* bytes,
                                                int size) {
  return platform->typeScript({bytes, static_cast<std::size_t>(size)}).c_str();
}

EMSCRIPTEN_KEEPALIVE const char* pw_type_script_link(pw::WebPlatform* platform,
                                                     const char* encoded) {
  return platform->typeScriptLink(encoded).c_str();
}

}  // extern "C"

int main() {
  auto platform = std::make_unique<pw::WebPlatform>();
  pageAttach(platform.get());
  for (;;) {
    platform->beginRun();
    pageRunStarts();
    int status = 0;
    {
      auto machine = std::make_unique<pw::Machine>(*platform);
      status = machine->run();
    }
    pageRunEnded(status);
    pageWaitForRestart();
  }
}
