#pragma once
// Point: a pair of signed 16-bit coordinates, physical unless a name says otherwise.

#include <cstdint>

namespace pw {

struct Point {
  int16_t x = 0;
  int16_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace pw
