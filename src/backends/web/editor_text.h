#pragma once
// The page's editor holds Unicode text; a script is bytes of code page 437, one a
// character. These turn the one into the other, so that the editor's text is typed exactly
// as a script file with the same characters would be, under the same checks.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "session/script.h"

namespace pw {

struct EditorScript {
  std::vector<uint8_t> bytes;  // the text as a script file's bytes, with LF ends
  Script script;
};

// The editor's text (UTF-8) as a script, or where and why it cannot be typed: a character
// with no code in the code page, or what parseScript refuses (a control character, a line
// too long). Line and column count characters from 1, as the editor shows them.
std::variant<EditorScript, ScriptProblem> scriptOfEditorText(std::string_view utf8);

// The text the editor shows for a script file's bytes, already checked as `script`: its
// lines with LF ends, the last one ended when the file ended it.
std::string editorTextOfScript(std::span<const uint8_t> bytes, const Script& script);

// A line the prompt returned, as the editor shows it.
std::string editorTextOfLine(std::string_view line);

}  // namespace pw
