#pragma once
// Typed text to code page 437: what a key typed in the user's layout gives the program.

#include <cstdint>
#include <string_view>
#include <vector>

namespace pw {

// The code page 437 codes of the characters of a UTF-8 string, in order. Characters that
// the code page lacks, control characters and malformed bytes give nothing.
std::vector<uint8_t> utf8ToCp437(std::string_view utf8);

}  // namespace pw
