#pragma once
// DrawState: the drawing language's own state, kept from line to line. The scale and the
// three turn factors shape relative moves (draw/move_geometry.h); the prefixes last for
// one line. Machine owns the one instance; the shell resets it beside the graphics resets.

#include <cstdint>

namespace pw {

struct DrawState {
  uint8_t scale = 0;        // 0: unscaled; 1-255: distances times scale/4
  float cosFactor = 0.0f;   // cosine of the turn angle
  float xToYFactor = 0.0f;  // -(sine * AspectRatio)
  float yToXFactor = 0.0f;  // sine / AspectRatio
  uint16_t turnAngle = 0;   // the degrees (0-360) the factors were set from, once turned()
  bool pendingB = false;    // the next move draws nothing
  bool pendingN = false;    // the next move leaves the cursor where it was

  void reset() { *this = DrawState{}; }
  // All three factors 0.0: no turn set since the last reset.
  bool turned() const { return cosFactor != 0.0f || xToYFactor != 0.0f || yToXFactor != 0.0f; }
};

}  // namespace pw
