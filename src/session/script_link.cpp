#include "session/script_link.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "session/script_text.h"

namespace pw {

namespace {

std::optional<uint8_t> hexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

std::string_view asText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The line and character (from 1) at which the character after `bytes` would stand. A
// well-formed UTF-8 sequence is one character; a byte-order mark at the start is no part of
// the first line, as in a script file.
ScriptProblem problemAfter(const std::vector<uint8_t>& bytes, std::string reason) {
  const std::string_view text = asText(bytes);
  std::size_t line = 1, column = 1;
  const bool marked =
      bytes.size() >= sizeof kByteOrderMark &&
      std::equal(std::begin(kByteOrderMark), std::end(kByteOrderMark), bytes.begin());
  for (std::size_t i = marked ? sizeof kByteOrderMark : 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || bytes[i] == '\r') {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      ++line;
      column = 1;
      continue;
    }
    if (const std::size_t length = utf8SequenceLength(text, i); length > 0) i += length - 1;
    ++column;
  }
  return ScriptProblem{line, column, std::move(reason)};
}

// How the decoded bytes of an address are to be read.
enum class LinkForm { kText, kBytes, kMixed };

// kText when every byte of 128 to 255 belongs to a well-formed UTF-8 sequence; kBytes when
// none does; otherwise kMixed, with `firstStray` the index of the first that does not.
LinkForm formOf(const std::vector<uint8_t>& bytes, std::size_t& firstStray) {
  const std::string_view text = asText(bytes);
  bool sequences = false, strays = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] < 0x80) continue;
    if (const std::size_t length = utf8SequenceLength(text, i); length > 0) {
      sequences = true;
      i += length - 1;
    } else if (!strays) {
      strays = true;
      firstStray = i;
    }
  }
  if (!strays) return LinkForm::kText;
  return sequences ? LinkForm::kMixed : LinkForm::kBytes;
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
    const std::optional<uint8_t> high =
        i + 1 < encoded.size() ? hexDigit(encoded[i + 1]) : std::nullopt;
    const std::optional<uint8_t> low =
        i + 2 < encoded.size() ? hexDigit(encoded[i + 2]) : std::nullopt;
    if (!high || !low)
      return problemAfter(bytes, "'%' in the address is not followed by two hex digits");
    bytes.push_back(static_cast<uint8_t>(*high << 4 | *low));
    i += 2;
  }
  std::size_t firstStray = 0;
  switch (formOf(bytes, firstStray)) {
    case LinkForm::kBytes:
      return parseScript(bytes);
    case LinkForm::kMixed:
      bytes.resize(firstStray);
      return problemAfter(bytes,
                          "the address mixes UTF-8 characters with bytes that are not UTF-8");
    case LinkForm::kText:
      break;
  }
  auto text = scriptBytesOfUtf8(asText(bytes));
  if (auto* problem = std::get_if<ScriptProblem>(&text)) return std::move(*problem);
  return parseScript(std::get<std::vector<uint8_t>>(text));
}

std::string encodeScriptLink(std::span<const uint8_t> bytes) {
  constexpr std::string_view kKept = "-._~!$&'()*+,;=:@/?";
  constexpr char kHex[] = "0123456789ABCDEF";
  const std::string text = utf8OfScriptBytes(bytes);
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    const bool alphanumeric = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                              (byte >= 'a' && byte <= 'z');
    if (alphanumeric || (byte < 0x80 && kKept.find(c) != kKept.npos)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
  return out;
}

}  // namespace pw
