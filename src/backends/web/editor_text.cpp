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

// A line's code-page bytes as UTF-8; runs of ASCII (below 0x7F, the house glyph) are
// their own UTF-8 and go over whole.
void appendLineAsUtf8(std::string_view line, std::string& text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<uint8_t>(line[i]);
    if (byte < 0x7F) continue;
    text.append(line, start, i - start);
    appendCp437AsUtf8(byte, text);
    start = i + 1;
  }
  text.append(line, start);
}

}  // namespace

std::variant<EditorScript, ScriptProblem> scriptOfEditorText(std::string_view utf8) {
  EditorScript result;
  result.bytes.reserve(utf8.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < utf8.size();) {
    // ASCII but the line end is its own code (printable) or goes through as its byte.
    if (const auto byte = static_cast<uint8_t>(utf8[i]); byte < 0x80 && byte != '\n') {
      result.bytes.push_back(byte);
      ++column;
      ++i;
      continue;
    }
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
  // Characters whose bytes are a byte-order mark's (∩╗┐) open the first line: a mark of its
  // own goes before them, as a record writes it, since a script drops a leading mark.
  const std::string_view start(reinterpret_cast<const char*>(result.bytes.data()),
                               result.bytes.size());
  const std::string_view mark = markBeforeFirstLine(start);
  result.bytes.insert(result.bytes.begin(), mark.begin(), mark.end());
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
    appendLineAsUtf8(script.line(i), text);
  }
  if (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) text.push_back('\n');
  return text;
}

std::string editorTextOfLine(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  appendLineAsUtf8(line, text);
  return text;
}

}  // namespace pw
