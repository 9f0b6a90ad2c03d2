#include "draw/move_geometry.h"

#include <bit>
#include <cmath>

#include "graphics/pixel_ratio.h"

namespace pw {
namespace {

constexpr float kDegreeToRadian = std::bit_cast<float>(kDegreeToRadianBits);

// The sine and cosine of a float argument, correctly rounded to float: computed in double
// (whose error is far below half a float ulp) and rounded once. Checked for every whole
// angle against an independent higher-precision evaluation in the tests.
float sineOf(float r) { return static_cast<float>(std::sin(static_cast<double>(r))); }
float cosineOf(float r) { return static_cast<float>(std::cos(static_cast<double>(r))); }

}  // namespace

void setTurnAngle(DrawState& state, uint16_t degrees) {
  const float r = static_cast<float>(degrees) * kDegreeToRadian;
  const float s = sineOf(r);
  const float c = cosineOf(r);
  state.cosFactor = c;
  const float sAspect = s * kAspectRatio;
  state.xToYFactor = -sAspect;
  state.yToXFactor = s / kAspectRatio;
  state.turnAngle = degrees;
}

}  // namespace pw
