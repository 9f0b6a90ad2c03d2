#pragma once
// Arithmetic of the drawing language and of coordinates: signed 16-bit two's complement
// that wraps modulo 65536. Every sum, difference, product and negation is computed in a
// wider unsigned type and narrowed, so nothing depends on signed overflow.

#include <cstdint>

namespace pw {

constexpr int16_t wrap16(int32_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v)));
}
constexpr int16_t wrapAdd(int16_t a, int16_t b) {
  return static_cast<int16_t>(
      static_cast<uint16_t>(static_cast<uint16_t>(a) + static_cast<uint16_t>(b)));
}
constexpr int16_t wrapSub(int16_t a, int16_t b) {
  return static_cast<int16_t>(
      static_cast<uint16_t>(static_cast<uint16_t>(a) - static_cast<uint16_t>(b)));
}
// Products go through uint32_t: two uint16_t promote to int, and 65535*65535 overflows int.
constexpr int16_t wrapMul(int16_t a, int16_t b) {
  return static_cast<int16_t>(
      static_cast<uint16_t>(uint32_t{static_cast<uint16_t>(a)} * static_cast<uint16_t>(b)));
}
constexpr int16_t wrapNeg(int16_t a) { return wrapSub(0, a); }

static_assert(wrapAdd(32767, 1) == -32768);
static_assert(wrapSub(-32768, 1) == 32767);
static_assert(wrapMul(-200, 255) == 14536);
static_assert(wrapNeg(-32768) == -32768);
static_assert(wrap16(40000) == 40000 - 65536);

}  // namespace pw
