#!/usr/bin/python3
"""Writes the bitmap fonts of this folder: one family, ZelvarBitmapFixture, in four strikes.

Run with Debian's Python:  /usr/bin/python3 tests/window/fonts/make_bitmap_fixture.py

BDF is plain text and FreeType reads it directly, so fontconfig reports each file as a
non-scalable font whose pixel size is its PIXEL_SIZE. At 96 pixels per inch the strikes
come out as

    10 px  ->  7.5  points  ->  8   (a tie, rounded to even)
    13 px  ->  9.75 points  -> 10
    14 px  -> 10.5  points  -> 10   (a tie, rounded to even; the same entry as 13 px)
    20 px  -> 15    points  -> 15

Each font has the printable ASCII characters: the space, and a filled box for the others.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
FAMILY = "ZelvarBitmapFixture"
STRIKES = [(10, "Medium"), (13, "Medium"), (14, "Bold"), (20, "Medium")]


def glyph(name, code, width, height, descent, filled):
    row = "%02X" % ((0xFF << (8 - min(width, 8))) & 0xFF if filled else 0)
    lines = [
        "STARTCHAR %s" % name,
        "ENCODING %d" % code,
        "SWIDTH %d 0" % (width * 1000 // height),
        "DWIDTH %d 0" % width,
        "BBX %d %d 0 %d" % (width, height, -descent),
        "BITMAP",
    ]
    lines += [row] * height
    lines.append("ENDCHAR")
    return lines


def bdf(pixels, weight):
    width = max(pixels // 2, 4)
    descent = pixels // 4
    ascent = pixels - descent
    lines = [
        "STARTFONT 2.1",
        "FONT -Zelvar-%s-%s-R-Normal--%d-%d-75-75-C-%d-ISO8859-1"
        % (FAMILY, weight, pixels, pixels * 10, width * 10),
        "SIZE %d 75 75" % pixels,
        "FONTBOUNDINGBOX %d %d 0 %d" % (width, pixels, -descent),
        "STARTPROPERTIES 10",
        'FOUNDRY "Zelvar"',
        'FAMILY_NAME "%s"' % FAMILY,
        'WEIGHT_NAME "%s"' % weight,
        'SLANT "R"',
        "PIXEL_SIZE %d" % pixels,
        "POINT_SIZE %d" % (pixels * 10),
        "FONT_ASCENT %d" % ascent,
        "FONT_DESCENT %d" % descent,
        # Without a registry FreeType gives the font no Unicode character map, and
        # fontconfig skips a font that maps no characters.
        'CHARSET_REGISTRY "ISO8859"',
        'CHARSET_ENCODING "1"',
        "ENDPROPERTIES",
        "CHARS 95",
    ]
    lines += glyph("space", 32, width, pixels, descent, False)
    for code in range(33, 127):
        lines += glyph("char%d" % code, code, width, pixels, descent, True)
    lines.append("ENDFONT")
    return "\n".join(lines) + "\n"


for pixels, weight in STRIKES:
    path = os.path.join(HERE, "%s-%d%s.bdf" % (FAMILY, pixels, "B" if weight == "Bold" else ""))
    with open(path, "w") as f:
        f.write(bdf(pixels, weight))
    print("wrote", path)
