#pragma once
// The keys of a PC keyboard by name: each host key (its USB usage, which SDL's scan codes
// are, and its name as a browser's KeyboardEvent.code gives it) with its set-1 make code.
// One table for every backend.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pw::pc {

// The set-1 make code of a key and whether it comes after 0xE0.
struct Set1Code {
  uint8_t code = 0;
  bool extended = false;
  friend bool operator==(const Set1Code&, const Set1Code&) = default;
};

// USB keyboard usages that the key map treats on their own.
enum class KeyUsage : uint16_t {
  kUnknown = 0,
  kEnter = 40,
  kEscape = 41,
  kBackspace = 42,
  kTab = 43,
  kPrintScreen = 70,
  kPause = 72,
  kNumLock = 83,
  kPadDivide = 84,
  kPadMultiply = 85,
  kPadMinus = 86,
  kPadPlus = 87,
  kPadEnter = 88,
  kPad1 = 89,  // the pad's digits run 1 ... 9, 0, then the point
  kPadPeriod = 99,
};

struct NamedKey {
  uint16_t usage;
  std::string_view code;  // empty for a key a browser names as another (the ISO hash key)
  Set1Code set1;
};

// Every key of a PC keyboard except Pause, which sends a sequence of its own.
std::optional<Set1Code> set1Code(uint16_t usage);
// The usage of a key by its KeyboardEvent.code name; kUnknown for names not in the table
// (Pause has its usage here).
uint16_t usageOfCode(std::string_view code);
// The whole table, for tests.
std::span<const NamedKey> namedKeys();

}  // namespace pw::pc
