/*
 * Keeps the program's fixed texts in one compile-time table and finds them by id. The texts are
 * views of string literals, so a returned view stays valid for the whole run.
 */
#include "runtime/messages.h"

#include <array>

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

}  // namespace

std::span<const MessageEntry> messageTable() { return kMessages; }

// Scans from the top, so the first entry with the id wins: run-time error 11 has id 0x100B and
// gives "Division by zero".
std::string_view messageText(MessageId id) {
  for (const MessageEntry& entry : kMessages)
    if (entry.id == id) return entry.text;
  // An id without an entry gets the "Unprintable error" text. The call goes one level deep because
  // that entry is in the table; without it the recursion would not end.
  return messageText(kMsgUnprintableError);
}

}  // namespace pw
