#include "draw/draw_commands.h"

#include "runtime/errors.h"

namespace pw {

DrawCommands::DrawCommands(GraphicsScreen& screen, DrawState& state)
    : screen_(screen), state_(state) {}

// FIXME: stub until the drawing-language room lands: only blank lines are accepted.
void DrawCommands::executeDrawString(std::string_view line) {
  for (char ch : line)
    if (ch != ' ' && ch != '\t') raiseError(kIllegalFunctionCall);
}

}  // namespace pw
