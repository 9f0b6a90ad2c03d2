#pragma once
// The three standard descriptors, before the program opens any file. A program started
// with one of them closed (`>&-`, `2>&-`, `<&-`) would otherwise give that number to the
// first file it opens, the record say, and its transcript or its messages would go into
// that file.

#include <string>

namespace pw {

// Opens each of descriptors 0 to 2 that is closed on the null device (reading for 0,
// writing for 1 and 2), which then counts as the console, as a closed one did. False with
// `why` set when the null device cannot be opened.
bool openClosedStandardDescriptors(std::string& why);

}  // namespace pw
