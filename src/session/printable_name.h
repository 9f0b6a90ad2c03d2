#pragma once
// How messages show a name that came from the user (a file name, an argument): as it is,
// except for what a terminal would act on instead of showing. Control characters (C0, DEL
// and the C1 range), bytes that are no UTF-8 and the backslash are written as escapes:
// \n, \r, \t, \\ and \xHH. So "plotwhisk: NAME: ..." stays one line, and a name cannot
// move the cursor, recolour the terminal or retitle its window.

#include <string>
#include <string_view>

namespace pw {

std::string printableName(std::string_view name);

}  // namespace pw
