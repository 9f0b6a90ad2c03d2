#pragma once
// Script files: drawing lines kept in a text file, typed at the prompt as keys. parseScript
// checks a whole file before anything runs and splits it into lines. Pure: it reads no
// file, so every backend (the web page too) and the fuzzers can use it.
//
// A line ends at LF, CR LF or CR; the last line needs no end. A line holds at most 255
// characters (the most the prompt takes), each a byte that a key can type: Tab (9), the
// printable ASCII characters 32 to 126, and 128 to 255, which stand for their code-page-437
// characters. Any other byte refuses the file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace pw {

inline constexpr std::size_t kScriptLineLimit = 255;

// Where and why a script file was refused; line and column count from 1.
struct ScriptProblem {
  std::size_t line = 0;
  std::size_t column = 0;
  std::string reason;
  friend bool operator==(const ScriptProblem&, const ScriptProblem&) = default;
};

struct Script {
  std::vector<std::string> lines;  // each line's bytes without its end
  friend bool operator==(const Script&, const Script&) = default;
};

std::variant<Script, ScriptProblem> parseScript(std::span<const uint8_t> bytes);

// Whether a key can type `byte` into a script line.
constexpr bool isScriptByte(uint8_t byte) { return byte == 9 || (byte >= 32 && byte != 127); }

}  // namespace pw
