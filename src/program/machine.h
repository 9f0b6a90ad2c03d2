#pragma once
// Machine: one whole program. Owns one instance of every state record, each in the room
// that owns it, and wires the rooms together. run() is the outermost frame: the only
// place that handles a RunTimeError or a ProgramEnd (a drawing line only adds its column to
// an error on the way). A test makes a fresh Machine per case.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/key_waits.h"
#include "console/line_editor.h"
#include "console/text_console.h"
#include "draw/draw_commands.h"
#include "draw/draw_state.h"
#include "graphics/graphics_screen.h"
#include "graphics/run_watch.h"
#include "platform/run_observer.h"
#include "program/run_end.h"
#include "runtime/run_time.h"
#include "shell/shell.h"

namespace pw {

class Platform;

class Machine {
 public:
  explicit Machine(Platform& platform);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Start-up, the shell, and the end sequence. Returns the exit status.
  int run();

  // Tells `observer` (which must outlive the run) of every step of the run: each command,
  // each stretch of console text, and the pixels each changed. Before run().
  void observe(RunObserver& observer);

  // After run(): when the program ended with an error raised while the shell executed a
  // line, the error and the 1-based column at which the line was found wrong.
  struct LineRejection {
    ErrorNumber error = 0;
    std::size_t column = 0;
  };
  std::optional<LineRejection> lineRejection() const;

  // The pen as the next line finds it: the graphics cursor, the drawing colour, and the
  // scale and turn of relative moves (DrawState's). For a display beside the picture.
  struct Pen {
    int16_t x = 0;
    int16_t y = 0;
    uint8_t color = 0;
    uint8_t scale = 0;
    float cosFactor = 0.0f;
    float yToXFactor = 0.0f;
  };
  Pen pen() const;

  // After run(): the error the program ended with (0 for none).
  ErrorNumber currentError() const { return runtime_.currentError(); }

  // How the run ended, or is ending: none while it goes on. An error or the break keys are
  // known as soon as they end it, before the exit key wait; after run(), the end always is.
  std::optional<RunEnd> runEnd() const;

 private:
  // Tests and fuzzers drive the rooms one operation at a time through this seam
  // (tests/support/machine_rooms.h); the program itself only runs the whole.
  friend class MachineRooms;

  DrawState drawState_;
  GraphicsScreen screen_;
  TextConsole console_;
  RunWatch watch_;
  KeyWaits waits_;
  LineEditor editor_;
  DrawCommands draw_;
  Runtime runtime_;
  Shell shell_;
  std::optional<std::size_t> rejectedColumn_;  // of the error the run ended with
  std::size_t rejectedLine_ = 0;               // its line, among those the prompt returned
  bool ended_ = false;                         // run() has returned
};

}  // namespace pw
