#include "backends/sdl/sdl_keymap.h"

namespace pw::sdl {

std::optional<pc::Set1Code> set1Code(SDL_Scancode scancode) {
  return pc::set1Code(static_cast<uint16_t>(scancode));
}

pw::HostKey toHostKey(const HostKey& key) {
  pw::HostKey host;
  host.kind = key.kind;
  host.usage = static_cast<uint16_t>(key.scancode);
  // SDL names a printable key by its character (SDLK_a is 'a', SDLK_LEFTBRACKET is '[').
  if (key.sym >= 0x20 && key.sym < 0x7F) host.layoutChar = static_cast<char>(key.sym);
  host.text = key.text;
  host.altGr = key.altGr;
  return host;
}

std::vector<ScanEvent> toScanEvents(const HostKey& key, const KeyContext& context) {
  return pw::toScanEvents(toHostKey(key), context);
}

}  // namespace pw::sdl
