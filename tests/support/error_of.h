#pragma once
// errorOf: the number of the RunTimeError that an action raises, or 0 when it raises none,
// so that a test states the error it expects in one line.

#include "ground/errors.h"

namespace pw {

template <typename Action>
ErrorNumber errorOf(Action&& action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error.number();
  }
  return 0;
}

}  // namespace pw
