#pragma once
// DrawCommands: the drawing language's entry point. executeDrawString runs one typed line
// through the command scanner with the drawing CommandTable; each command moves the
// GraphicsCursor, draws, changes the DrawState or the DrawingColor, or fills a region.
// A bad line raises a RunTimeError after the commands before the fault have taken effect.

#include <string_view>

#include "draw/draw_state.h"
#include "graphics/graphics_screen.h"

namespace pw {

class DrawCommands {
 public:
  // `screen` and `state` must outlive this object.
  DrawCommands(GraphicsScreen& screen, DrawState& state);

  void executeDrawString(std::string_view line);

 private:
  GraphicsScreen& screen_;
  DrawState& state_;
};

}  // namespace pw
