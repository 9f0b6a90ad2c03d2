#include "session/script.h"

#include <cstdio>

namespace pw {

namespace {

std::string badByteReason(uint8_t byte) {
  char text[80];
  std::snprintf(text, sizeof text, "byte %u (0x%02X) cannot be typed at the prompt", byte, byte);
  return text;
}

}  // namespace

std::variant<Script, ScriptProblem> parseScript(std::span<const uint8_t> bytes) {
  Script script;
  std::string line;
  bool lineOpen = false;  // bytes have been seen since the last line end
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t byte = bytes[i];
    if (byte == '\n' || byte == '\r') {
      if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;  // CR LF
      script.lines.push_back(std::move(line));
      line.clear();
      lineOpen = false;
      continue;
    }
    const std::size_t lineNumber = script.lines.size() + 1;
    if (!isScriptByte(byte)) return ScriptProblem{lineNumber, line.size() + 1, badByteReason(byte)};
    if (line.size() == kScriptLineLimit)
      return ScriptProblem{lineNumber, line.size() + 1,
                           "line longer than 255 characters, the most the prompt takes"};
    line.push_back(static_cast<char>(byte));
    lineOpen = true;
  }
  if (lineOpen) script.lines.push_back(std::move(line));
  return script;
}

}  // namespace pw
