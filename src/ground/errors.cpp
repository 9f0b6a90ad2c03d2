/*
 * Each early end becomes a thrown value, so destructors run on the way to the handler.
 */
#include "ground/errors.h"

namespace pw {

void raiseError(ErrorNumber number) { throw RunTimeError(number); }
void endProgram() { throw ProgramEnd{EndReason::kExit}; }
void breakProgram() { throw ProgramEnd{EndReason::kBreak}; }
void windowClosed() { throw ProgramEnd{EndReason::kWindowClosed}; }

}  // namespace pw
