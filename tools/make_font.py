#!/usr/bin/env python3
"""Generates src/console/font_data.cpp: the 8x14 glyphs of the 256 code page 437 characters.

The glyphs come from 14-line PSF1 console fonts of Debian's console-setup-linux package:
Uni2-VGA14, then Uni1-VGA14 and FullGreek-VGA14 of the same family for what an earlier
font lacks, shows blank (Uni2's pilcrow is an empty glyph) or only approximates. A font's
Unicode table tells which glyph shows which character, so each code page 437 code is
mapped to its Unicode character and the first font's glyph for it is taken. A glyph that
a font uses for two or more code page 437 characters is an approximation and is passed
over: Uni2 and Uni1 draw the double-line box characters (0xCD, for one) with the
single-line glyphs and the triangles 0x1E and 0x1F as arrows. Characters no font has are
drawn here by hand (HAND_DRAWN). Glyph 32 is checked to be blank, 0xDB the full block
and 0xDC the lower half (rows 7 to 13), every code but 0, 32 and 255 to have a shape,
and no two of those to share one.

Usage: tools/make_font.py [FONT.psf.gz ...] > src/console/font_data.cpp
"""

import gzip
import struct
import sys

DEFAULT_FONTS = [
    "/usr/share/consolefonts/Uni2-VGA14.psf.gz",
    "/usr/share/consolefonts/Uni1-VGA14.psf.gz",
    "/usr/share/consolefonts/FullGreek-VGA14.psf.gz",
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


def shared_glyphs(table, characters):
    """The glyph indices that a font's table gives to two or more of `characters`."""
    seen = {}
    for u in characters:
        if u in table:
            seen[table[u]] = seen.get(table[u], 0) + 1
    return {index for index, count in seen.items() if count > 1}


def build(paths):
    fonts = [load_psf1(path) for path in paths]
    unicode = cp437_unicode()
    shapes = [u for code, u in enumerate(unicode) if code not in BLANK_CODES]
    font = []
    for code, u in enumerate(unicode):
        blank_ok = code in BLANK_CODES
        if u in HAND_DRAWN:
            font.append(hand_glyph(HAND_DRAWN[u]))
            continue
        for glyphs, table in fonts:
            if u not in table:
                continue
            index = table[u]
            if blank_ok or (any(glyphs[index]) and index not in shared_glyphs(table, shapes)):
                font.append(glyphs[index])
                break
        else:
            sys.exit(f"no glyph for code {code:#04x} (U+{u:04X})")
    for code, glyph in enumerate(font):
        assert any(glyph) != (code in BLANK_CODES), f"code {code:#04x} has the wrong blankness"
    drawn = [glyph for code, glyph in enumerate(font) if code not in BLANK_CODES]
    assert len(set(drawn)) == len(drawn), "two codes share a glyph"
    # The shapes the program relies on: the blank, and the two caret shapes.
    assert font[32] == bytes(HEIGHT), "glyph 32 must be blank"
    assert font[0xDB] == bytes([0xFF] * HEIGHT), "glyph 0xDB must be the full block"
    assert font[0xDC] == bytes([0] * 7 + [0xFF] * 7), "glyph 0xDC must be the lower half"
    return font


def emit(font, paths):
    names = [path.rsplit("/", 1)[-1].split(".")[0] for path in paths]
    names = " and ".join(filter(None, [", ".join(names[:-1]), names[-1]]))
    out = [
        "// The 8x14 glyphs of code page 437, generated by tools/make_font.py from the",
        f"// console fonts {names}",
        "// of Debian's console-setup-linux package; a few glyphs the fonts lack are drawn by",
        "// the tool. Do not edit: run the tool.",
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
