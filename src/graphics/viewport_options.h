#pragma once
// ViewportOptions: what setViewport paints, and how it measures view coordinates. A colour
// left out paints nothing: ViewportOptions().filledWith(4).borderedWith(15).

#include <cstdint>
#include <optional>

#include "graphics/viewport.h"

namespace pw {

struct ViewportOptions {
  std::optional<int16_t> fillColor;    // the whole new viewport
  std::optional<int16_t> borderColor;  // an outline one pixel outside it
  ViewCoordinates coordinates = ViewCoordinates::kFromViewportCorner;

  ViewportOptions& filledWith(int16_t colour) {
    fillColor = colour;
    return *this;
  }
  ViewportOptions& borderedWith(int16_t colour) {
    borderColor = colour;
    return *this;
  }
  ViewportOptions& measuredAs(ViewCoordinates from) {
    coordinates = from;
    return *this;
  }
};

}  // namespace pw
