#include "draw/macro_scanner.h"

#include "ground/wrap16.h"

namespace pw {
namespace {

constexpr bool isBlank(uint8_t c) { return c == ' ' || c == '\t'; }
constexpr bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
constexpr bool isUpperLetter(uint8_t c) { return c >= 'A' && c <= 'Z'; }

// Kind bytes of a value reference run from 0 to 8 (2 integer, 3 string, 4 single, 8 double).
constexpr uint8_t kFirstBadReferenceKind = 9;
constexpr std::size_t kValueReferenceBytes = 3;

}  // namespace

std::size_t MacroScanner::stopColumn() const {
  std::size_t end = position_;
  while (end > 0 && isBlank(static_cast<uint8_t>(text_[end - 1]))) --end;
  return end == 0 ? 1 : end;
}

uint8_t MacroScanner::requireChar() {
  std::optional<uint8_t> c = nextChar();
  if (!c) raiseError(kIllegalFunctionCall);
  return *c;
}

CommandArgument MacroScanner::parseValue(uint8_t first) {
  // Signs nest; each minus negates once, so an even number of them cancels (negation is its
  // own inverse at 16 bits, -32768 included). Reading them in a loop keeps the depth flat.
  bool negate = false;
  uint8_t c = first;
  while (c == '+' || c == '-') {
    if (c == '-') negate = !negate;
    c = requireChar();
  }
  if (c == '=') readValueReference();

  int16_t value = 0;
  int digits = 0;
  for (;;) {
    if (c == ';') break;  // the one separator a number swallows
    if (!isDigit(c)) {    // ',' included: it stays for the caller
      unreadChar();
      break;
    }
    value = wrapAdd(wrapMul(value, 10), static_cast<int16_t>(c - '0'));
    ++digits;
    std::optional<uint8_t> next = nextChar();
    if (!next) break;
    // A fifth digit is accepted only as the last non-blank character.
    if (digits == 5) raiseError(kIllegalFunctionCall);
    c = *next;
  }
  return {negate ? wrapNeg(value) : value, digits > 0};
}

CommandArgument MacroScanner::readCommandArgument() {
  std::optional<uint8_t> d = nextChar();
  if (!d) return {1, false};
  if (isUpperLetter(*d)) {  // the letter starts the next command
    unreadChar();
    return {1, false};
  }
  CommandArgument argument = parseValue(*d);
  if (!argument.given) argument.value = 1;
  return argument;
}

void MacroScanner::readValueReference() {
  // The form check looks at the raw byte: no blank is skipped, nothing is folded.
  if (remaining() < kValueReferenceBytes ||
      static_cast<uint8_t>(text_[position_]) >= kFirstBadReferenceKind)
    raiseError(kIllegalFunctionCall);
  position_ += kValueReferenceBytes;
  // No host variable is ever made available to a command line, so no reference resolves;
  // nothing is read from the address the bytes name.
  raiseError(kIllegalFunctionCall);
}

void MacroScanner::executeReferencedString() { readValueReference(); }

}  // namespace pw
