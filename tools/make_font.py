#!/usr/bin/env python3
"""Generates src/console/font_data.cpp: the 8x14 glyphs of the 256 code page 437 characters.

The glyphs come from 14-line PSF1 console fonts of Debian's console-setup-linux package:
Uni2-VGA14, and Uni1-VGA14 of the same family for what Uni2 lacks or shows blank (its
pilcrow is an empty glyph). A font's Unicode table tells which glyph shows which
character, so each code page 437 code is mapped to its Unicode character and the first
font's glyph for it is taken. Characters neither font has are drawn here by hand
(HAND_DRAWN). Glyph 32 is checked to be blank, 0xDB the full block and 0xDC the lower
half (rows 7 to 13), and every code but 0, 32 and 255 to have a shape.

Usage: tools/make_font.py [FONT.psf.gz ...] > src/console/font_data.cpp
"""

import gzip
import struct
import sys

DEFAULT_FONTS = [
    "/usr/share/consolefonts/Uni2-VGA14.psf.gz",
    "/usr/share/consolefonts/Uni1-VGA14.psf.gz",
]
HEIGHT = 14

# Unicode of codes 0 to 31 and 127 as code page 437 shows them; 128 to 255 come from
# Python's cp437 codec, 32 to 126 are ASCII. Code 0 is a blank cell.
LOW_CODES = [
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]
CODE_127 = 0x2302

# Glyphs drawn by hand for characters the font lacks: 14 rows of 8 pixels, '#' set.
HAND_DRAWN = {
    0x25BA: [  # black right-pointing pointer
        "........",
        "........",
        "#.......",
        "##......",
        "####....",
        "######..",
        "#######.",
        "######..",
        "####....",
        "##......",
        "#.......",
        "........",
        "........",
        "........",
    ],
    0x25C4: [  # black left-pointing pointer
        "........",
        "........",
        "......#.",
        ".....##.",
        "...####.",
        ".######.",
        "#######.",
        ".######.",
        "...####.",
        ".....##.",
        "......#.",
        "........",
        "........",
        "........",
    ],
    0x20A7: [  # peseta sign
        "........",
        "........",
        "#####...",
        "##..##..",
        "##..##..",
        "#####.#.",
        "##...###",
        "##....#.",
        "##....#.",
        "##....#.",
        "##....##",
        "........",
        "........",
        "........",
    ],
    0x2310: [  # reversed not sign
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "#######.",
        "##......",
        "##......",
        "##......",
        "........",
        "........",
        "........",
        "........",
    ],
    0x221E: [  # infinity
        "........",
        "........",
        "........",
        "........",
        ".##.##..",
        "#..#..#.",
        "#..#..#.",
        "#..#..#.",
        ".##.##..",
        "........",
        "........",
        "........",
        "........",
        "........",
    ],
    0x2229: [  # intersection
        "........",
        "........",
        "........",
        "..###...",
        ".##.##..",
        "##...##.",
        "##...##.",
        "##...##.",
        "##...##.",
        "##...##.",
        "##...##.",
        "........",
        "........",
        "........",
    ],
    0x2261: [  # identical to
        "........",
        "........",
        "........",
        "........",
        "#######.",
        "........",
        "........",
        "#######.",
        "........",
        "........",
        "#######.",
        "........",
        "........",
        "........",
    ],
    0x207F: [  # superscript latin small letter n
        "........",
        "##.##...",
        ".##.##..",
        ".##.##..",
        ".##.##..",
        ".##.##..",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
    ],
}


def cp437_unicode():
    high = [ord(bytes([b]).decode("cp437")) for b in range(128, 256)]
    return LOW_CODES + list(range(32, 127)) + [CODE_127] + high


def load_psf1(path):
    """Returns (glyphs, table): the glyph bitmaps and a map from Unicode to glyph index."""
    with gzip.open(path) as f:
        data = f.read()
    if data[:2] != b"\x36\x04":
        sys.exit(f"{path}: not a PSF1 font")
    mode, height = data[2], data[3]
    if height != HEIGHT:
        sys.exit(f"{path}: glyphs are {height} lines high, not {HEIGHT}")
    if not mode & 2:
        sys.exit(f"{path}: the font has no Unicode table")
    count = 512 if mode & 1 else 256
    glyphs = [data[4 + i * height : 4 + (i + 1) * height] for i in range(count)]
    table = {}
    offset = 4 + count * height
    index = 0
    in_sequence = False  # after 0xFFFE come combining sequences, not single characters
    while index < count and offset + 2 <= len(data):
        (u,) = struct.unpack_from("<H", data, offset)
        offset += 2
        if u == 0xFFFF:
            index += 1
            in_sequence = False
        elif u == 0xFFFE:
            in_sequence = True
        elif not in_sequence:
            table.setdefault(u, index)
    return glyphs, table


def hand_glyph(rows):
    assert len(rows) == HEIGHT and all(len(r) == 8 for r in rows)
    return bytes(int(r.replace("#", "1").replace(".", "0"), 2) for r in rows)


BLANK_CODES = (0x00, 0x20, 0xFF)  # NUL, space and no-break space show nothing


def build(paths):
    fonts = [load_psf1(path) for path in paths]
    font = []
    for code, u in enumerate(cp437_unicode()):
        blank_ok = code in BLANK_CODES
        if u in HAND_DRAWN:
            font.append(hand_glyph(HAND_DRAWN[u]))
            continue
        for glyphs, table in fonts:
            if u in table and (blank_ok or any(glyphs[table[u]])):
                font.append(glyphs[table[u]])
                break
        else:
            sys.exit(f"no glyph for code {code:#04x} (U+{u:04X})")
    for code, glyph in enumerate(font):
        assert any(glyph) != (code in BLANK_CODES), f"code {code:#04x} has the wrong blankness"
    # The shapes the program relies on: the blank, and the two caret shapes.
    assert font[32] == bytes(HEIGHT), "glyph 32 must be blank"
    assert font[0xDB] == bytes([0xFF] * HEIGHT), "glyph 0xDB must be the full block"
    assert font[0xDC] == bytes([0] * 7 + [0xFF] * 7), "glyph 0xDC must be the lower half"
    return font


def emit(font, paths):
    names = " and ".join(path.rsplit("/", 1)[-1].split(".")[0] for path in paths)
    out = [
        "// The 8x14 glyphs of code page 437, generated by tools/make_font.py from the",
        f"// console fonts {names} of Debian's console-setup-linux package;",
        "// a few glyphs the fonts lack are drawn by the tool. Do not edit: run the tool.",
        "// Licence of the fonts: src/console/FONT-LICENSE.",
        "",
        '#include "console/font.h"',
        "",
        "namespace pw {",
        "",
        "// clang-format off",
        "const std::array<Glyph, 256> kFont = {{",
    ]
    for code, glyph in enumerate(font):
        row_bytes = ", ".join(f"0x{b:02X}" for b in glyph)
        out.append(f"    {{{row_bytes}}},  // 0x{code:02X}")
    out += ["}};", "// clang-format on", "", "}  // namespace pw", ""]
    return "\n".join(out)


def main():
    paths = sys.argv[1:] or DEFAULT_FONTS
    sys.stdout.write(emit(build(paths), paths))


if __name__ == "__main__":
    main()
