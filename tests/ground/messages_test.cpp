#include "ground/messages.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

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
    EXPECT_TRUE(seen.count(n.id));
    EXPECT_EQ(messageText(n.id), n.text);
  }
}

// The stored form, byte by byte: the 8-byte marker, then each entry as its id (low byte
// first), its text and a NUL, without gaps, up to the entry with id 0xFFFF.
TEST(MessageTable, StoredForm) {
  const std::span<const uint8_t> image = storedMessageTable();
  const std::string bytes(image.begin(), image.end());
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(0, 8), "<<FMSG>>");
  // The first entry, error 5: 05 10 "Illegal function call" 00.
  EXPECT_EQ(bytes.substr(8, 2 + 21 + 1), std::string("\x05\x10Illegal function call", 23) + '\0');

  std::size_t at = 8;
  std::size_t entries = 0;
  for (;;) {
    ASSERT_LE(at + 2, bytes.size());
    const unsigned id = image[at] | image[at + 1] << 8;
    const std::size_t nul = bytes.find('\0', at + 2);
    ASSERT_NE(nul, std::string::npos);
    const std::string text = bytes.substr(at + 2, nul - at - 2);
    at = nul + 1;
    if (id == 0xFFFF) break;
    SCOPED_TRACE(id);
    ASSERT_LT(entries, messageTable().size());
    EXPECT_EQ(id, messageTable()[entries].id);
    EXPECT_EQ(text, messageTable()[entries].text);
    EXPECT_EQ(messageText(static_cast<MessageId>(id)), text);
    ++entries;
  }
  EXPECT_EQ(entries, messageTable().size());
  EXPECT_EQ(at, bytes.size());  // nothing after the end entry
}

TEST(MessageTable, UnknownIdIsUnprintable) {
  for (MessageId id : {0x0005, 0x1063, 0x10FE, 0x8000, 0xFFFF}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(messageText(id), "Unprintable error");
  }
}

}  // namespace
}  // namespace pw
