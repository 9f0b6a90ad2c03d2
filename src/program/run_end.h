#pragma once
// RunEnd: how a run ended, as the Machine tells it to every backend and the page: the exit
// status, the error it ended with and that error's message, and where a line that the
// drawing language rejected was found wrong. Each shows it its own way (app/'s line on
// standard error, the window's title, the page's status and its mark in the editor); none
// rebuilds it from the report on the screen.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ground/errors.h"

namespace pw {

struct RunEnd {
  uint8_t status = 0;  // the exit status
  // The CurrentError the run ended with: 0 after "exit", a closed window or a start-up
  // failure told by its text alone; kBreakError after the break keys.
  ErrorNumber error = 0;
  std::string_view message;  // the error's text in the message table; empty for 0
  // A rejected line: its number among the lines the prompt returned in the run, and the
  // column at which it was found wrong, both from 1; both 0 for any other end.
  std::size_t line = 0;
  std::size_t column = 0;

  bool lineRejected() const { return line != 0; }
};

}  // namespace pw
