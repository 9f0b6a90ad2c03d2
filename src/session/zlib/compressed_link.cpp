#include "session/zlib/compressed_link.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace pw {

namespace {

constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// The level that CompressionStream('deflate-raw') compresses at (zlib's default), so that
// the page and the program write the same address for the same bytes.
constexpr int kLevel = 6;

std::optional<uint8_t> base64UrlValue(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0' + 52);
  if (c == '-') return 62;
  if (c == '_') return 63;
  return std::nullopt;
}

ScriptProblem addressProblem(std::string reason) { return ScriptProblem{0, 0, std::move(reason)}; }

// The bytes of base64url text, or why it is none: a character outside the alphabet, or a
// length that no whole number of bytes gives.
std::variant<std::vector<uint8_t>, ScriptProblem> base64UrlBytes(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  if (text.size() % 4 == 1) return addressProblem("the address's data is cut short");
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3 + 2);
  uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    const std::optional<uint8_t> value = base64UrlValue(c);
    if (!value)
      return addressProblem(
          "the address holds a character that is not of base64url (A-Z, "
          "a-z, 0-9, - and _)");
    bits = bits << 6 | *value;
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<uint8_t>(bits >> held));
    }
  }
  return bytes;
}

// Frees the inflater however decodeCompressedLink leaves.
struct Inflater {
  z_stream stream{};
  bool open = false;
  ~Inflater() {
    if (open) inflateEnd(&stream);
  }
};

}  // namespace

std::variant<Script, ScriptProblem> decodeCompressedLink(std::string_view encoded, bool* endsLine) {
  auto data = base64UrlBytes(encoded);
  if (auto* problem = std::get_if<ScriptProblem>(&data)) return std::move(*problem);
  std::vector<uint8_t>& compressed = std::get<std::vector<uint8_t>>(data);
  Inflater inflater;
  if (inflateInit2(&inflater.stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  inflater.open = true;
  inflater.stream.next_in = compressed.data();
  inflater.stream.avail_in = static_cast<uInt>(compressed.size());
  // The inflated bytes go straight to the script's checks, which stop at a script file's
  // size: a small address that inflates without end is refused there.
  ScriptReader reader;
  if (endsLine) *endsLine = false;
  std::array<uint8_t, 64 * 1024> out;
  for (;;) {
    inflater.stream.next_out = out.data();
    inflater.stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&inflater.stream, Z_NO_FLUSH);
    const std::size_t made = out.size() - inflater.stream.avail_out;
    if (endsLine && made > 0) *endsLine = out[made - 1] == '\n' || out[made - 1] == '\r';
    if (!reader.read({out.data(), made})) break;
    if (result == Z_STREAM_END) {
      if (inflater.stream.avail_in != 0)
        return addressProblem("the address holds data after its compressed script");
      break;
    }
    if (result == Z_BUF_ERROR || (result == Z_OK && made == 0 && inflater.stream.avail_in == 0))
      return addressProblem("the address's compressed script is cut short");
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (result != Z_OK) return addressProblem("the address's compressed script is damaged");
  }
  return reader.finish();
}

std::string encodeCompressedLink(std::span<const uint8_t> bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::bad_alloc();  // its one failure with these arguments
  std::vector<uint8_t> compressed(deflateBound(&stream, bytes.size()));
  stream.next_in = const_cast<uint8_t*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = compressed.data();
  stream.avail_out = static_cast<uInt>(compressed.size());
  deflate(&stream, Z_FINISH);
  compressed.resize(stream.total_out);
  deflateEnd(&stream);

  std::string text;
  text.reserve((compressed.size() * 4 + 2) / 3);
  uint32_t bits = 0;
  int held = 0;
  for (const uint8_t byte : compressed) {
    bits = bits << 8 | byte;
    held += 8;
    while (held >= 6) {
      held -= 6;
      text.push_back(kBase64Url[bits >> held & 63]);
    }
  }
  if (held > 0) text.push_back(kBase64Url[bits << (6 - held) & 63]);
  return text;
}

std::string pageLinkOf(std::string_view base, std::span<const uint8_t> bytes) {
  std::string link(base);
  link += '#';
  link += kCompressedLinkPrefix;
  link += encodeCompressedLink(bytes);
  return link;
}

}  // namespace pw
