// Fuzz target: the web page's script links, decodeScriptLink compiled natively. The input is
// the part of a page address after "script=".
//
// The escapes are decoded here by their rule: "%" and two hex digits (either case) stand
// for one byte, every other character for itself ("+" included). A "%" without two hex
// digits after it refuses the address; when the bytes before it are ASCII, at the line and
// character (from 1) where its byte would have stood, counting LF, CR LF and CR as line
// ends; a UTF-8 byte-order mark that opens the decoded bytes (all three of its bytes) is no
// part of the first line and takes no character. Otherwise, for ASCII bytes, the answer is
// parseScript's for the decoded bytes. Escaping the decoded bytes again, as
// encodeURIComponent does or every byte of them, gives the same answer. A script accepted
// comes back the same from both of its link forms, made of its lines.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "session/script.h"
#include "session/script_link.h"
#include "session/zlib/compressed_link.h"

namespace {

void check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "link_fuzz: check failed at line %d\n", line);
  std::abort();
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The decoded bytes, or (line, column) of a "%" that starts no escape.
struct Decoded {
  std::vector<uint8_t> bytes;
  std::optional<std::pair<std::size_t, std::size_t>> badEscapeAt;
};

Decoded decodeByRule(std::string_view text) {
  Decoded d;
  std::size_t line = 1, column = 1;
  bool afterCr = false;  // the last byte was a CR, which an LF joins
  for (std::size_t i = 0; i < text.size(); ++i) {
    uint8_t byte = static_cast<uint8_t>(text[i]);
    if (text[i] == '%') {
      const int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
      if (high < 0 || low < 0) {
        const bool marked =
            d.bytes.size() >= 3 && d.bytes[0] == 0xEF && d.bytes[1] == 0xBB && d.bytes[2] == 0xBF;
        d.badEscapeAt = {line, line == 1 && marked ? column - 3 : column};
        return d;
      }
      byte = static_cast<uint8_t>(high * 16 + low);
      i += 2;
    }
    d.bytes.push_back(byte);
    if (byte == '\n' && afterCr) {
      afterCr = false;  // the LF of CR LF: the line ended at the CR
    } else if (byte == '\n' || byte == '\r') {
      ++line;
      column = 1;
      afterCr = byte == '\r';
    } else {
      ++column;
      afterCr = false;
    }
  }
  return d;
}

// Escapes bytes as encodeURIComponent does (all: every byte), hex digits in upper case.
std::string escape(std::span<const uint8_t> bytes, bool all) {
  static constexpr std::string_view kKept = "-_.!~*'()";
  std::string out;
  for (const uint8_t b : bytes) {
    const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                       kKept.find(static_cast<char>(b)) != std::string_view::npos;
    if (plain && !all) {
      out.push_back(static_cast<char>(b));
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += {'%', kHex[b >> 4], kHex[b & 15]};
    }
  }
  return out;
}

using Answer = std::variant<pw::Script, pw::ScriptProblem>;

bool sameAnswer(const Answer& a, const Answer& b) {
  if (a.index() != b.index()) return false;
  if (const auto* s = std::get_if<pw::Script>(&a)) return *s == std::get<pw::Script>(b);
  const auto& p = std::get<pw::ScriptProblem>(a);
  const auto& q = std::get<pw::ScriptProblem>(b);
  return p.line == q.line && p.column == q.column && !p.reason.empty() && !q.reason.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Answer answer = pw::decodeScriptLink(text);
  const Decoded decoded = decodeByRule(text);

  const bool ascii = std::ranges::all_of(decoded.bytes, [](uint8_t b) { return b < 0x80; });
  if (decoded.badEscapeAt) {
    const auto* problem = std::get_if<pw::ScriptProblem>(&answer);
    check(problem != nullptr);
    check(!problem->reason.empty());
    if (ascii) {
      check(problem->line == decoded.badEscapeAt->first);
      check(problem->column == decoded.badEscapeAt->second);
    }
    return 0;
  }
  if (ascii) check(sameAnswer(answer, pw::parseScript(decoded.bytes)));
  for (const bool all : {false, true})
    check(sameAnswer(answer, pw::decodeScriptLink(escape(decoded.bytes, all))));
  // (A first line that itself opens with the byte-order mark's bytes would lose them: a
  // mark at the start is skipped.)
  const auto* script = std::get_if<pw::Script>(&answer);
  if (script != nullptr &&
      !(script->lineCount() > 0 && script->line(0).starts_with("\xEF\xBB\xBF"))) {
    std::vector<uint8_t> lines;
    for (std::size_t i = 0; i < script->lineCount(); ++i) {
      lines.insert(lines.end(), script->line(i).begin(), script->line(i).end());
      lines.push_back('\n');
    }
    check(sameAnswer(answer, pw::decodeScriptLink(pw::encodeScriptLink(lines))));
    check(sameAnswer(answer, pw::decodeCompressedLink(pw::encodeCompressedLink(lines))));
  }
  return 0;
}
