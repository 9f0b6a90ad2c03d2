#pragma once
// The compressed form of a script's page address (#z=, see session/script_link.h): the
// script's bytes compressed with raw deflate through zlib and written in base64url.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "session/script.h"

namespace pw {

inline constexpr std::string_view kCompressedLinkPrefix = "z=";

// Decodes the part after "z=": base64url (padding '=' at the end allowed), inflated, then
// checked and split as a script file, within a script file's size. An address that is not
// base64url, data that do not inflate, or data after the compressed stream refuse it with
// line and column 0, since no line of the script is to blame. With `endsLine`, it is told
// whether the script's last byte ends a line (the page's editor keeps that line end).
std::variant<Script, ScriptProblem> decodeCompressedLink(std::string_view encoded,
                                                         bool* endsLine = nullptr);

// The #z= data of a script's bytes, which decodeCompressedLink reads back.
std::string encodeCompressedLink(std::span<const uint8_t> bytes);

// The whole address of a script for the page published at `base`: base + "#z=" + data.
std::string pageLinkOf(std::string_view base, std::span<const uint8_t> bytes);

}  // namespace pw
