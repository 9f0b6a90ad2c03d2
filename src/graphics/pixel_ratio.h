#pragma once
// AspectRatio: the height of the display's pixels to their width, 187/256 in single
// precision. The drawing language's turns correct for it.

namespace pw {

inline constexpr float kAspectRatio = 187 / 256.0f;
static_assert(kAspectRatio == 0.73046875f);

}  // namespace pw
