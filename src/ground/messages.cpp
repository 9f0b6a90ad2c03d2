#include "ground/messages.h"

#include <array>
#include <optional>

namespace pw {

namespace {

using namespace std::string_view_literals;

// ORDER MESSAGES
constexpr std::array kMessages = {
    MessageEntry{0x1005, "Illegal function call"sv},
    MessageEntry{0x1006, "Overflow"sv},
    MessageEntry{0x1007, "Out of memory"sv},
    MessageEntry{0x100B, "Division by zero"sv},
    MessageEntry{0x100E, "Out of string space"sv},
    MessageEntry{0x1039, "Device I/O error"sv},
    MessageEntry{0x103E, "Input past end of file"sv},
    MessageEntry{kMsgUnprintableError, "Unprintable error"sv},
    MessageEntry{kMsgHitAnyKey, "Hit any key to return to system"sv},
    MessageEntry{kMsgIn, " in "sv},
    MessageEntry{kMsgModule, "module "sv},
    MessageEntry{kMsgAtAddress, " at address "sv},
    MessageEntry{kMsgBreak, "*Break*"sv},
    MessageEntry{kMsgOutOfStackSpace, "Out of stack space"sv},
    MessageEntry{kMsgArenaError, "DOS memory-arena error"sv},
    MessageEntry{kMsgFarHeapCorrupt, "Far heap corrupt"sv},
    MessageEntry{kMsgStackOverflow, "R6000\r\n- stack overflow\r\n"sv},
    MessageEntry{kMsgNoFloatingPoint, "R6002\r\n- floating point not loaded\r\n"sv},
    MessageEntry{kMsgDosVersion, "R6004\r\n- DOS 2.10 or later required"sv},
    MessageEntry{kMsgRunTimeErrorPrefix, "\r\nrun-time error "sv},
};

// Texts are plain ASCII without NUL, which ends a text in the stored table; 0xFFFF ends
// the table itself.
constexpr bool entriesAreStorable() {
  for (const MessageEntry& entry : kMessages) {
    if (entry.id == kMessageTableEnd) return false;
    for (char ch : entry.text)
      if (const auto byte = static_cast<unsigned char>(ch); byte == 0 || byte > 127) return false;
  }
  return true;
}
static_assert(entriesAreStorable());

constexpr std::size_t imageSize() {
  std::size_t size = kMessageTableMarker.size();
  for (const MessageEntry& entry : kMessages) size += 2 + entry.text.size() + 1;
  return size + 3;  // the end entry: id 0xFFFF and an empty text
}

// The stored form: the marker, then each entry as its id (low byte first), its text and a
// NUL, then the end entry.
constexpr std::array<uint8_t, imageSize()> buildImage() {
  std::array<uint8_t, imageSize()> image{};
  std::size_t at = 0;
  auto put = [&](std::string_view bytes) {
    for (char ch : bytes) image[at++] = static_cast<uint8_t>(ch);
  };
  auto putEntry = [&](MessageId id, std::string_view text) {
    image[at++] = static_cast<uint8_t>(id & 0xFF);
    image[at++] = static_cast<uint8_t>(id >> 8);
    put(text);
    image[at++] = 0;
  };
  put(kMessageTableMarker);
  for (const MessageEntry& entry : kMessages) putEntry(entry.id, entry.text);
  putEntry(kMessageTableEnd, ""sv);
  return image;
}

constexpr std::array<uint8_t, imageSize()> kImage = buildImage();

// The text of the first entry with `id` in the stored table; none when it is not there.
std::optional<std::string_view> findText(MessageId id) {
  std::size_t at = kMessageTableMarker.size();
  for (;;) {
    const auto entryId = static_cast<MessageId>(kImage[at] | kImage[at + 1] << 8);
    if (entryId == kMessageTableEnd) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(&kImage[at + 2]);
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    if (entryId == id) return std::string_view(text, length);
    at += 2 + length + 1;
  }
}

}  // namespace

std::span<const MessageEntry> messageTable() { return kMessages; }

std::span<const uint8_t> storedMessageTable() { return kImage; }

std::string_view messageText(MessageId id) {
  if (const std::optional<std::string_view> text = findText(id)) return *text;
  return *findText(kMsgUnprintableError);
}

}  // namespace pw
