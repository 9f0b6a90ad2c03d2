#include "session/zlib/png_script_chunk.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "session/png_script.h"
#include "session/script_text.h"

namespace pw {

namespace {

// A script file may hold 1 GiB, and its UTF-8 text takes up to three bytes a byte.
constexpr uint64_t kMostText = 3 * uint64_t{kScriptSizeLimit} + 1;

uint32_t bigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

ScriptProblem unreadable(std::string why) {
  return ScriptProblem{0, 0, "cannot read the PNG: " + std::move(why)};
}

// Frees the inflater however inflateText leaves.
struct Inflater {
  z_stream stream{};
  bool open = false;
  ~Inflater() {
    if (open) inflateEnd(&stream);
  }
};

// The zlib stream `data` inflated into `text`; false when it is damaged, cut short or
// larger than a script's text may be.
bool inflateText(std::span<const uint8_t> data, std::string& text) {
  Inflater inflater;
  if (inflateInit(&inflater.stream) != Z_OK) throw std::bad_alloc();
  inflater.open = true;
  inflater.stream.next_in = const_cast<uint8_t*>(data.data());
  inflater.stream.avail_in = static_cast<uInt>(data.size());
  std::string out(64 * 1024, '\0');
  for (;;) {
    inflater.stream.next_out = reinterpret_cast<Bytef*>(out.data());
    inflater.stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&inflater.stream, Z_NO_FLUSH);
    const std::size_t made = out.size() - inflater.stream.avail_out;
    if (text.size() + made > kMostText) return false;
    text.append(out, 0, made);
    if (result == Z_STREAM_END) return true;
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (result != Z_OK) return false;  // damaged, or cut short (Z_BUF_ERROR)
    if (made == 0 && inflater.stream.avail_in == 0) return false;
  }
}

// The text of an iTXt chunk's data: keyword, NUL, compression flag and method, language
// tag, NUL, translated keyword, NUL, then the text (compressed when the flag is 1). False
// when the chunk is not the script's; `damaged` when it is but cannot be read.
bool scriptTextOf(std::span<const uint8_t> data, std::string& text, bool& damaged) {
  const std::string_view chunk(reinterpret_cast<const char*>(data.data()), data.size());
  const std::string_view keyword(kPngScriptKeyword);
  if (chunk.size() < keyword.size() + 3 || chunk.substr(0, keyword.size()) != keyword ||
      chunk[keyword.size()] != '\0')
    return false;
  const std::size_t flags = keyword.size() + 1;
  const std::size_t language = chunk.find('\0', flags + 2);
  const std::size_t translated =
      language == chunk.npos ? chunk.npos : chunk.find('\0', language + 1);
  damaged = translated == chunk.npos || data[flags] > 1 || data[flags + 1] != 0;
  if (damaged) return true;
  const std::span<const uint8_t> body = data.subspan(translated + 1);
  if (data[flags] == 0)
    text.assign(chunk.substr(translated + 1));
  else
    damaged = !inflateText(body, text);
  return true;
}

// The rest of the PNG on `fd` after its first `alreadyRead` bytes, appended to `file`.
// False with the reason in `why`.
bool readRest(int fd, std::size_t alreadyRead, std::vector<uint8_t>& file, std::string& why) {
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const off_t at = lseek(fd, 0, SEEK_CUR);
    const off_t from = at < 0 ? 0 : at - static_cast<off_t>(alreadyRead);
    if (static_cast<uint64_t>(st.st_size - from) > kMostPngBytes) {
      why = "the file is larger than 2 GiB, the most a picture with a script may take";
      return false;
    }
    file.reserve(static_cast<std::size_t>(st.st_size - from));
  }
  uint8_t buffer[64 * 1024];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    if (file.size() + static_cast<std::size_t>(n) > kMostPngBytes) {
      why = "the file is larger than 2 GiB, the most a picture with a script may take";
      return false;
    }
    file.insert(file.end(), buffer, buffer + n);
  }
}

}  // namespace

std::variant<std::vector<uint8_t>, ScriptProblem> readPngScript(int fd, std::size_t alreadyRead) {
  std::vector<uint8_t> file(kPngSignature,
                            kPngSignature + std::min(alreadyRead, sizeof kPngSignature));
  std::string why;
  if (!readRest(fd, alreadyRead, file, why)) return unreadable(std::move(why));
  return pngScriptOfBytes(file);
}

std::variant<std::vector<uint8_t>, ScriptProblem> pngScriptOfBytes(std::span<const uint8_t> file) {
  if (!startsAsPng(file)) return unreadable("the file is not a PNG");
  for (std::size_t at = sizeof kPngSignature;;) {
    if (file.size() - at < 12) return unreadable("the file ends inside the picture");
    const uint32_t length = bigEndian32(&file[at]);
    const uint8_t* type = &file[at + 4];
    if (length > 0x7FFFFFFF || file.size() - at - 12 < length)
      return unreadable("the file ends inside the picture");
    const std::span<const uint8_t> data = file.subspan(at + 8, length);
    if (std::memcmp(type, "iTXt", 4) == 0) {
      std::string text;
      bool damaged = false;
      if (scriptTextOf(data, text, damaged)) {
        const uint32_t crc = static_cast<uint32_t>(
            crc32(crc32(0, type, 4), data.data(), static_cast<uInt>(data.size())));
        if (damaged || crc != bigEndian32(&file[at + 8 + length]))
          return unreadable("its \"" + std::string(kPngScriptKeyword) + "\" text is damaged");
        return scriptBytesOfUtf8(text);
      }
    }
    if (std::memcmp(type, "IEND", 4) == 0) break;
    at += 12 + length;
  }
  return ScriptProblem{0, 0,
                       std::string("the PNG holds no script (no \"") + kPngScriptKeyword +
                           "\" text: only a picture saved by Save PNG or plotwhisk --snapshot "
                           "holds one)"};
}

}  // namespace pw
