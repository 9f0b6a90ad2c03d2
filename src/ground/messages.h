#pragma once
// MessageTable: every text the run-time support writes, as one table of ids and texts:
// the run-time errors (id 0x1000 + n), the report fragments (0x80xx), the fatal and
// start-up failures (0x90xx, 0x98xx, 0x9Axx). Ids are unique.

#include <cstdint>
#include <span>
#include <string_view>

namespace pw {

using MessageId = uint16_t;

struct MessageEntry {
  MessageId id;
  std::string_view text;
};

// ORDER MESSAGES: keep the named ids below in step with the table in ground/messages.cpp.
inline constexpr MessageId kMsgHitAnyKey = 0x8007;
inline constexpr MessageId kMsgIn = 0x8008;
inline constexpr MessageId kMsgModule = 0x800B;
inline constexpr MessageId kMsgAtAddress = 0x800C;
inline constexpr MessageId kMsgBreak = 0x800D;
inline constexpr MessageId kMsgOutOfStackSpace = 0x9007;
inline constexpr MessageId kMsgArenaError = 0x9803;
inline constexpr MessageId kMsgFarHeapCorrupt = 0x9804;
inline constexpr MessageId kMsgStackOverflow = 0x9A00;
inline constexpr MessageId kMsgNoFloatingPoint = 0x9A02;
inline constexpr MessageId kMsgDosVersion = 0x9A04;
inline constexpr MessageId kMsgRunTimeErrorPrefix = 0x9AFF;
inline constexpr MessageId kMsgUnprintableError = 0x10FF;

// The stored table: "<<FMSG>>", then each entry as its id (low byte first), its text and a
// NUL byte, without gaps, ended by an entry with id 0xFFFF. messageText reads this form.
inline constexpr std::string_view kMessageTableMarker = "<<FMSG>>";
inline constexpr MessageId kMessageTableEnd = 0xFFFF;

// The entries in table order.
std::span<const MessageEntry> messageTable();
std::span<const uint8_t> storedMessageTable();

// Text of the first entry with `id`; "Unprintable error" for an id not in the table.
std::string_view messageText(MessageId id);

}  // namespace pw
