#pragma once
// toColorIndex: a colour argument of a drawing operation narrowed to a colour index (0-15).
// It never fails.

#include <cstdint>

namespace pw {

// The low 8 bits when they are 15 or less, else 15.
constexpr uint8_t toColorIndex(int16_t n) {
  const uint8_t low = static_cast<uint8_t>(static_cast<uint16_t>(n) & 0xFF);
  return low <= 15 ? low : 15;
}

}  // namespace pw
