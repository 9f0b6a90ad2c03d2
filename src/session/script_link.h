#pragma once
// A script carried in a page address: `#script=` followed by the script's bytes with
// URL escapes (%XX; encodeURIComponent writes them). Pure, so that it compiles natively
// for the tests and the fuzzers as well as for the page.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "session/script.h"

namespace pw {

inline constexpr std::string_view kScriptLinkPrefix = "script=";

// Decodes the escapes of `encoded` (the part after "script="), then checks and splits the
// bytes as a script file. A '%' that does not start an escape of two hex digits refuses the
// address, at the line and character where its byte would have been. '+' stays '+': it is
// a sign in the drawing language, not a space.
std::variant<Script, ScriptProblem> decodeScriptLink(std::string_view encoded);

// The escaped form of a script's bytes, which decodeScriptLink reads back. Letters, digits
// and the signs that an address fragment keeps as they are (- . _ ~ ! $ & ' ( ) * + , ; =
// : @ / ?) stay readable; every other byte, '%' and the blank included, becomes %XX.
std::string encodeScriptLink(std::span<const uint8_t> bytes);

}  // namespace pw
