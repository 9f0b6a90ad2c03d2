/*
 * Checks the message table in two ways: a walk over messageTable() for the rules that hold for
 * each entry, then lookups through messageText() for exact texts and for the fallback given to ids
 * without an entry.
 */
#include "runtime/messages.h"

#include <gtest/gtest.h>

#include <set>

namespace pw {
namespace {

TEST(MessageTable, IdsAreUniqueAndTextsExact) {
  std::set<MessageId> seen;
  for (const MessageEntry& entry : messageTable()) {
    SCOPED_TRACE(entry.id);
    EXPECT_TRUE(seen.insert(entry.id).second) << "duplicate id";
    EXPECT_FALSE(entry.text.empty());
    EXPECT_NE(entry.id, 0xFFFF);  // the end marker of the stored table is no entry
  }

  struct Named {
    MessageId id;
    std::string_view text;
  };
  const Named kNamed[] = {
      {0x1005, "Illegal function call"},
      {0x1006, "Overflow"},
      {0x1007, "Out of memory"},
      {0x100B, "Division by zero"},
      {0x100E, "Out of string space"},
      {0x1039, "Device I/O error"},
      {0x103E, "Input past end of file"},
      {0x10FF, "Unprintable error"},
      {0x8007, "Hit any key to return to system"},
      {0x8008, " in "},
      {0x800B, "module "},
      {0x800C, " at address "},
      {0x800D, "*Break*"},
      {0x9007, "Out of stack space"},
      {0x9803, "DOS memory-arena error"},
      {0x9804, "Far heap corrupt"},
      {0x9A00, "R6000\r\n- stack overflow\r\n"},
      {0x9A02, "R6002\r\n- floating point not loaded\r\n"},
      {0x9A04, "R6004\r\n- DOS 2.10 or later required"},  // no line end
      {0x9AFF, "\r\nrun-time error "},
  };
  for (const Named& n : kNamed) {
    SCOPED_TRACE(n.id);
    // The text alone cannot prove an entry exists, since a missing id also yields a text: 0x10FF
    // would pass the next check through the fallback even if its entry were gone.
    EXPECT_TRUE(seen.count(n.id));
    EXPECT_EQ(messageText(n.id), n.text);
  }
}

TEST(MessageTable, UnknownIdIsUnprintable) {
  // 0x1063 is 0x1000 + 99, an error number without a text; 0xFFFF must fall back too, not match
  // the end marker.
  for (MessageId id : {0x0005, 0x1063, 0x10FE, 0x8000, 0xFFFF}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(messageText(id), "Unprintable error");
  }
}

}  // namespace
}  // namespace pw
