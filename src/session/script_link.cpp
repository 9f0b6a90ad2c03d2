/*
 * Turns a script into the text of an address fragment and back. Decoding undoes the %XX escapes
 * into a byte buffer, which then goes to parseScript; a malformed escape ends decoding with a
 * ScriptProblem placed by the bytes decoded so far. Encoding escapes whatever bytes it is given
 * and does not check them as a script.
 */
#include "session/script_link.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

namespace pw {

namespace {

std::optional<uint8_t> hexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

// The line and character (from 1) at which the byte after `bytes` would stand. A
// byte-order mark at the start is no part of the first line, as in a script file.
ScriptProblem problemAfter(const std::vector<uint8_t>& bytes, std::string reason) {
  std::size_t line = 1, column = 1;
  const bool marked =
      bytes.size() >= sizeof kByteOrderMark &&
      std::equal(std::begin(kByteOrderMark), std::end(kByteOrderMark), bytes.begin());
  for (std::size_t i = marked ? sizeof kByteOrderMark : 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || bytes[i] == '\r') {
      // CR LF is one line end, so its LF is stepped over; a lone CR or a lone LF ends a line as
      // well.
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return ScriptProblem{line, column, std::move(reason)};
}

}  // namespace

std::variant<Script, ScriptProblem> decodeScriptLink(std::string_view encoded) {
  std::vector<uint8_t> bytes;
  bytes.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      bytes.push_back(static_cast<uint8_t>(encoded[i]));
      continue;
    }
    // The bounds test comes before each digit is read, so an address ending in "%" or "%4" is
    // refused, not read past its end.
    const std::optional<uint8_t> high =
        i + 1 < encoded.size() ? hexDigit(encoded[i + 1]) : std::nullopt;
    const std::optional<uint8_t> low =
        i + 2 < encoded.size() ? hexDigit(encoded[i + 2]) : std::nullopt;
    if (!high || !low)
      return problemAfter(bytes, "'%' in the address is not followed by two hex digits");
    bytes.push_back(static_cast<uint8_t>(*high << 4 | *low));
    i += 2;
  }
  return parseScript(bytes);
}

std::string encodeScriptLink(std::span<const uint8_t> bytes) {
  // '%' must stay out of this list: the text %41 is written as %2541 and reads back as %41, not as
  // A.
  constexpr std::string_view kKept = "-._~!$&'()*+,;=:@/?";
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (const uint8_t byte : bytes) {
    const bool alphanumeric = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                              (byte >= 'a' && byte <= 'z');
    if (alphanumeric || (byte < 0x80 && kKept.find(static_cast<char>(byte)) != kKept.npos)) {
      out.push_back(static_cast<char>(byte));
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
  return out;
}

}  // namespace pw
