#include "backends/web/editor_text.h"

#include <cstdio>
#include <optional>

#include "ground/cp437.h"

namespace pw {

namespace {

std::string noCodeReason(char32_t c) {
  char text[96];
  std::snprintf(text, sizeof text, "character U+%04X has no code in code page 437: no key types it",
                static_cast<unsigned>(c));
  return text;
}

}  // namespace

std::variant<EditorScript, ScriptProblem> scriptOfEditorText(std::string_view utf8) {
  EditorScript result;
  result.bytes.reserve(utf8.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> c = nextUtf8Character(utf8, i);
    if (!c) return ScriptProblem{line, column, "the text is not well-formed UTF-8"};
    if (*c == '\n') {
      ++line;
      column = 1;
      result.bytes.push_back('\n');
      continue;
    }
    // Control characters go through as their bytes: parseScript says which it refuses.
    std::optional<uint8_t> code =
        *c < 0x20 || *c == 0x7F ? static_cast<uint8_t>(*c) : cp437OfCharacter(*c);
    if (!code) return ScriptProblem{line, column, noCodeReason(*c)};
    result.bytes.push_back(*code);
    ++column;
  }
  auto parsed = parseScript(result.bytes);
  if (auto* problem = std::get_if<ScriptProblem>(&parsed)) return std::move(*problem);
  result.script = std::move(std::get<Script>(parsed));
  return result;
}

std::string editorTextOfScript(std::span<const uint8_t> bytes, const Script& script) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < script.lineCount(); ++i) {
    if (i > 0) text.push_back('\n');
    for (const char byte : script.line(i)) appendCp437AsUtf8(static_cast<uint8_t>(byte), text);
  }
  if (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) text.push_back('\n');
  return text;
}

std::string editorTextOfLine(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  for (const char byte : line) appendCp437AsUtf8(static_cast<uint8_t>(byte), text);
  return text;
}

}  // namespace pw
