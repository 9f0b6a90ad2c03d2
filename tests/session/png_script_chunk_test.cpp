#include "session/zlib/png_script_chunk.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "graphics/pixel_plane.h"
#include "session/png/snapshot.h"
#include "session/png_script.h"

namespace pw {
namespace {

std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A snapshot's PNG of a small drawing that holds `script`.
std::vector<uint8_t> snapshotHolding(const std::vector<uint8_t>& script) {
  auto plane = std::make_unique<PixelPlane>();
  for (int x = 100; x < 300; ++x) plane->set(x, 200, 14);
  ScreenPalette palette;
  palette.loadDefault();
  std::vector<uint8_t> png;
  std::string why;
  const bool encoded = encodeSnapshotPng(
      [&](std::span<const uint8_t> b) {
        png.insert(png.end(), b.begin(), b.end());
        return true;
      },
      *plane, palette, script, why);
  EXPECT_TRUE(encoded) << why;
  return png;
}

// Where the script's chunk type stands in the file.
std::size_t scriptChunkType(const std::vector<uint8_t>& png) {
  const std::string_view type = "iTXt";
  return static_cast<std::size_t>(std::search(png.begin(), png.end(), type.begin(), type.end()) -
                                  png.begin());
}

std::string reasonOf(const std::variant<std::vector<uint8_t>, ScriptProblem>& result) {
  return std::holds_alternative<ScriptProblem>(result) ? std::get<ScriptProblem>(result).reason
                                                       : "a script";
}

TEST(PngScriptChunk, ReadsTheScriptOfASnapshotAsLibpngReadsIt) {
  // é and ░ are bytes 0x82 and 0xB0: the chunk holds them as UTF-8, read back as the bytes.
  const std::vector<uint8_t> script = {'C', '1',  '4',  ' ',  'R',  '4',
                                       '0', '\n', 0x82, 0xB0, '\n', '\n'};
  const std::vector<uint8_t> png = snapshotHolding(script);
  const auto read = pngScriptOfBytes(png);
  ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(read)) << reasonOf(read);
  EXPECT_EQ(std::get<std::vector<uint8_t>>(read), script);

  // Read from a file, as a PNG named as a script is, it gives the same bytes.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(png.data(), 1, png.size(), file), png.size());
  std::fflush(file);
  ASSERT_EQ(lseek(fileno(file), 0, SEEK_SET), 0);
  const auto native = readPngScript(fileno(file), 0);
  std::fclose(file);
  ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(native)) << reasonOf(native);
  EXPECT_EQ(std::get<std::vector<uint8_t>>(native), script);
}

TEST(PngScriptChunk, RefusesAPictureWithoutItsScriptAndOneDamagedOrCutShort) {
  const std::vector<uint8_t> png = snapshotHolding(bytesOf("U10\nR10\n"));
  const std::size_t type = scriptChunkType(png);
  ASSERT_LT(type, png.size());

  // Another chunk type in its place: a picture as other programs write them.
  std::vector<uint8_t> without = png;
  without[type] = 'z';
  EXPECT_EQ(
      reasonOf(pngScriptOfBytes(without)),
      "the PNG holds no script (no \"Plotwhisk script\" text: only a picture saved by Save PNG "
      "or plotwhisk --snapshot holds one)");

  // A byte of its compressed text changed: its CRC no longer matches.
  std::vector<uint8_t> damaged = png;
  damaged[type + 4 + std::string_view("Plotwhisk script").size() + 8] ^= 0x55;
  EXPECT_EQ(reasonOf(pngScriptOfBytes(damaged)),
            "cannot read the PNG: its \"Plotwhisk script\" text is damaged");

  // Cut inside the chunk, and a file that is no PNG at all.
  const std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(type + 10));
  EXPECT_EQ(reasonOf(pngScriptOfBytes(cut)),
            "cannot read the PNG: the file ends inside the picture");
  EXPECT_EQ(reasonOf(pngScriptOfBytes(bytesOf("U10\n"))),
            "cannot read the PNG: the file is not a PNG");
}

TEST(PngScriptChunk, ACharacterNoScriptByteStandsForIsRefusedAtItsPlace) {
  // The writer puts a script's bytes in as code page 437 characters, so make the text by
  // hand: an iTXt chunk, uncompressed, whose second line holds €, which no byte stands for.
  std::vector<uint8_t> png = snapshotHolding(bytesOf("U1\n"));
  const std::size_t type = scriptChunkType(png);
  const std::size_t length = static_cast<std::size_t>(png[type - 4]) << 24 | png[type - 3] << 16 |
                             png[type - 2] << 8 | png[type - 1];
  std::string data =
      std::string("Plotwhisk script") + '\0' + '\0' + '\0' + '\0' + '\0' + "U1\nR\xE2\x82\xAC\n";
  std::vector<uint8_t> chunk = {0, 0, 0, static_cast<uint8_t>(data.size()), 'i', 'T', 'X', 't'};
  chunk.insert(chunk.end(), data.begin(), data.end());
  const uLong crc =
      crc32(crc32(0, chunk.data() + 4, 4), chunk.data() + 8, static_cast<uInt>(data.size()));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(crc >> shift));
  png.erase(png.begin() + static_cast<std::ptrdiff_t>(type - 4),
            png.begin() + static_cast<std::ptrdiff_t>(type + 8 + length));
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(type - 4), chunk.begin(), chunk.end());
  const auto read = pngScriptOfBytes(png);
  ASSERT_TRUE(std::holds_alternative<ScriptProblem>(read));
  EXPECT_EQ(std::get<ScriptProblem>(read).line, 2u);
  EXPECT_EQ(std::get<ScriptProblem>(read).column, 2u);
}

// The peak of the memory the process has held, in KiB.
long peakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(PngScriptChunk, AChunkLongerThanTheFileIsRefusedWithoutSettingItsLengthAside) {
  // A snapshot cut inside its script's chunk, whose length now says 2 GiB less a byte.
  // (libpng, which read such pictures before, set that much memory aside first.)
  std::vector<uint8_t> png = snapshotHolding(bytesOf("U10\n"));
  const std::size_t type = scriptChunkType(png);
  ASSERT_LT(type, png.size());
  for (std::size_t i = 0; i < 4; ++i) png[type - 4 + i] = i == 0 ? 0x7F : 0xFF;
  png.resize(type + 24);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(png.data(), 1, png.size(), file), png.size());
  std::fflush(file);
  ASSERT_EQ(lseek(fileno(file), 8, SEEK_SET), 8);
  const long before = peakKiB();
  const auto read = readPngScript(fileno(file), 8);
  std::fclose(file);
  EXPECT_EQ(reasonOf(read), "cannot read the PNG: the file ends inside the picture");
  EXPECT_LT(peakKiB() - before, 64 * 1024);
}

}  // namespace
}  // namespace pw
