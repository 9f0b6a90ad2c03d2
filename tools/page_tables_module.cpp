// Writes the program's tables that the page's editor needs as a JavaScript module on
// standard output: for each character that a key types (cp437OfCharacter), its code page
// 437 byte, and the default palette's 16 colours. The web build runs it and bundles the
// module with the editor, so the editor takes the same characters and shows the same
// colours as the program, from the one copy of each table in the program's source.

#include <cstdio>
#include <optional>

#include "graphics/pixel_plane.h"
#include "ground/cp437.h"

int main() {
  std::printf(
      "// Made by tools/page_tables_module.cpp from the program's tables at build time.\n"
      "// Each character that a key types (its code point) and its code page 437 byte.\n"
      "export const CODE_PAGE = new Map([");
  int count = 0;
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const std::optional<uint8_t> code = pw::cp437OfCharacter(c);
    if (!code) continue;
    const char* separator = count == 0 ? "\n  " : count % 8 == 0 ? ",\n  " : ",";
    ++count;
    std::printf("%s[%u,%u]", separator, static_cast<unsigned>(c), static_cast<unsigned>(*code));
  }
  std::printf(
      "\n]);\n// The 16 colours of the default palette, as CSS colours.\nexport const PALETTE = [");
  pw::ScreenPalette palette;
  palette.loadDefault();
  for (int i = 0; i < 16; ++i)
    std::printf("%s'#%06x'", i == 0 ? "" : ", ",
                static_cast<unsigned>(palette.rgb(static_cast<uint8_t>(i))));
  std::printf("];\n");
  return 0;
}
