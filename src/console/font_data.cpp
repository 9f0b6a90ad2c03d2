#include "console/font.h"

namespace pw {

// FIXME: placeholder until tools/make_font.py generates the glyphs.
const std::array<Glyph, 256> kFont = {};

}  // namespace pw
