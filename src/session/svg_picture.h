#pragma once
// The screen as an SVG picture, exact: every pixel of the plane is one unit square of the
// picture, filled with its palette colour. Runs of one colour in a row become rectangles,
// and a run that the next rows repeat at the same place grows into one taller rectangle;
// the rectangles of each colour make one path. The picture's viewBox is the 640x350 plane,
// shown at 640x480 (the screen's 4:3), with crisp edges, so that a renderer that draws it at
// 640x350 gives the plane's pixels back.

#include <optional>
#include <string>

#include "graphics/pixel_plane.h"

namespace pw {

// The SVG text of the plane in the palette's colours. Pure, for the page as well.
std::string svgOfScreen(const PixelPlane& plane, const ScreenPalette& palette);

// Writes `text` whole to `path`: to a temporary file beside it, then renamed (ReplacedFile),
// so that the path holds the old file or the whole new one. False with `why` set ("cannot
// write NAME: REASON").
bool writeWholeFile(const std::string& path, const std::string& text, std::string& why);

// The screen at the end of a run, when --svg asked for it: a failure is said on standard
// error. Returns false only when an SVG was asked for and not written.
bool writeEndSvg(const std::optional<std::string>& path, const PixelPlane& plane,
                 const ScreenPalette& palette);

}  // namespace pw
