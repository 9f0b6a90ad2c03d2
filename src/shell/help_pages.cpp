#include "shell/shell.h"

namespace pw {

// FIXME: the six help pages and their blanking lists.
void Shell::showHelp() {}

}  // namespace pw
