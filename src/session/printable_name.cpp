/*
 * Builds the shown name in one pass, copying printable ASCII directly and asking shownSequence
 * about each byte from 0x80 up. A sequence it accepts is copied whole; a byte it turns down
 * becomes an escape, as control characters and the backslash do. One byte of the name can so grow
 * to four characters.
 */
#include "session/printable_name.h"

#include <cstdint>
#include <cstdio>

namespace pw {

namespace {

// The length of the UTF-8 sequence at the start of `rest` when it is well formed and
// stands for a character a terminal shows (not a C1 control); 0 otherwise.
std::size_t shownSequence(std::string_view rest) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(rest[i]); };
  const uint8_t lead = byte(0);
  std::size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (rest.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3F);
  }
  // Indexed by length: E0 80 AF decodes to 0x2F, below the 0x800 that three bytes must reach, so
  // it is refused.
  constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool overlong = code < kShortest[length];
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // C2 9B decodes to 0x9B and is refused here, though its encoding is well formed.
  const bool control = code < 0xA0;  // the C1 controls, U+0080 to U+009F
  if (overlong || surrogate || control || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string printableName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const uint8_t byte = static_cast<uint8_t>(name[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown.push_back(name[i++]);
      continue;
    }
    if (byte >= 0x80) {
      if (const std::size_t length = shownSequence(name.substr(i))) {
        shown.append(name.substr(i, length));
        i += length;
        continue;
      }
    }
    switch (byte) {
      case '\n':
        shown += "\\n";
        break;
      case '\r':
        shown += "\\r";
        break;
      case '\t':
        shown += "\\t";
        break;
      case '\\':
        shown += "\\\\";
        break;
      default: {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", byte);
        shown += escape;
      }
    }
    // Only one byte is passed over, so C3 41 gives \xC3 and then a plain A.
    ++i;
  }
  return shown;
}

}  // namespace pw
