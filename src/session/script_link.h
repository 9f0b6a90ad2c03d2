#pragma once
// A script carried in a page address, in one of two forms, both of the script's bytes:
//
//   #script=TEXT  the script as text (script_text.h: a byte of 128 to 255 is its code page
//                 437 character in UTF-8), with URL escapes (%XX) for what an address does
//                 not keep as it is: the form encodeURIComponent writes of the text.
//   #z=DATA       the bytes compressed with raw deflate (zlib at level 6, the bytes that a
//                 browser's CompressionStream('deflate-raw') gives) and written in base64url
//                 (RFC 4648, section 5) without padding: about a third of the length.
//
// An address of the older #script= form, which carried each byte of 128 to 255 as one
// escape (%82 for é), reads as before: see decodeScriptLink. Pure, so that it compiles
// natively for the tests and the fuzzers as well as for the page. The compressed form takes
// zlib (the system's natively, one built for the page): it is session/zlib/compressed_link.h.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "session/script.h"

namespace pw {

inline constexpr std::string_view kScriptLinkPrefix = "script=";

// Decodes the escapes of `encoded` (the part after "script="), then reads the bytes:
// - bytes that are well-formed UTF-8 (plain ASCII included) are the script's text;
// - bytes of which none of 128 to 255 belongs to a well-formed UTF-8 sequence are the
//   script's own bytes, as the page wrote its addresses before;
// - a mixture of the two is refused at the first byte that belongs to no sequence.
// Then checks and splits the script's bytes as a script file. A '%' that does not start an
// escape of two hex digits refuses the address, at the line and character where its
// character would have stood (a well-formed UTF-8 sequence before it counts as one
// character). '+' stays '+': it is a sign in the drawing language, not a space.
std::variant<Script, ScriptProblem> decodeScriptLink(std::string_view encoded);

// The #script= text of a script's bytes, which decodeScriptLink reads back: letters,
// digits and the signs that an address fragment keeps as they are (- . _ ~ ! $ & ' ( ) * +
// , ; = : @ / ?) stay readable; every other byte of the text, '%' and the blank included,
// becomes %XX (é: %C3%A9).
std::string encodeScriptLink(std::span<const uint8_t> bytes);

}  // namespace pw
