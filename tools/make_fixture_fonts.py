#!/usr/bin/python3
"""Writes the small QV-layout test fonts of tests/fonts/.

Run with Debian's Python (it has fontTools):  /usr/bin/python3 tools/make_fixture_fonts.py

Every font has unitsPerEm 1024 and advances in multiples of 64 units, so at 16 px per em
each advance is a whole number of pixels and hinting has nothing to round. The advance of
byte b at 16 px is

    0                      for the vowel marks 6B..72
    2 + (5 * b) mod 13     for every other byte (2..14 px)

so that a sum taken over the wrong bytes is unlikely to come out right. The .notdef glyph
is 20 px wide, wider than any byte's glyph, so a missing glyph is visible in a width.

  QVtFixtureAnsi       (3,1) cmap: byte b is its Windows-1252 character; the five bytes that
                       code page leaves undefined (81 8D 8F 90 9D) are U+0081 etc. Byte FE
                       has no glyph.
  QVtFixtureSymbol     only a symbol (3,0) cmap: byte b is U+F000+b. All bytes present.
  QVtFixtureNoKashida  as QVtFixtureAnsi, but the kashida 60 has zero advance.
  QVtFixtureUnhinted   as QVtFixtureAnsi, but without `prep` and with fractional advances:
                       20 units (0.3125 px at 16 px) added to the nonzero advance of every
                       even byte and to .notdef, 20 units taken from that of every odd byte,
                       so that only rounding each design advance to the nearest pixel gives
                       the whole-pixel advances above (truncating does not).
  QVtFixtureTwoCmaps   as QVtFixtureAnsi, but its (3,1) cmap stops before C0, and a symbol
                       (3,0) cmap holds every byte at U+F000+b: an ordinary font whose
                       missing characters are found through its symbol map.
  QVtFixtureMissingKashida  as QVtFixtureAnsi, but byte 60 (the kashida) has no glyph: it
                       reaches .notdef.
  QVtFixtureNegative   (.otf) a hostile CFF font, unitsPerEm 1000, reached as
                       QVtFixtureAnsi: the bytes 20..3F (space, digits, punctuation) are 500
                       units wide, the kashida 60 is 1 unit wide, every other byte -32767
                       units. CFF keeps a glyph's advance in its charstring, where it may be
                       negative; hhea says there are no horizontal metrics, so FreeType takes
                       the charstrings' advances.
  QVtFixtureSliverKashida  unitsPerEm 16384: every glyph 32767 units (two ems) wide, the
                       kashida 60 one unit, so that a vast width asks for a line of
                       kashidas each a sliver wide.
  QVtFixtureNegativeTinyEm  (.otf) as QVtFixtureNegative, but unitsPerEm 16: the bytes
                       20..3F are 8 units (half an em) wide, every other byte but the kashida
                       -32767 units, beyond -2000 ems.

Glyphs exist for 0A, 0D and 20..FF. Each font but QVtFixtureUnhinted has a one-instruction
`prep` so that FreeType runs the font's own (empty) hinting rather than its auto-hinter;
there is no kerning.
"""

import os
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

UPEM = 1024
PX = UPEM // 16  # units per pixel at 16 px per em
NOTDEF_PX = 20
MISSING_IN_ANSI = {0xFE}
BYTES = [0x0A, 0x0D] + list(range(0x20, 0x100))


def advance_px(b, zero_kashida=False):
    if 0x6B <= b <= 0x72:
        return 0
    if zero_kashida and b == 0x60:
        return 0
    return 2 + (5 * b) % 13


def ansi_char(b):
    """The Windows-1252 character of byte b, or U+00bb where the code page has none."""
    try:
        return ord(bytes([b]).decode("cp1252"))
    except UnicodeDecodeError:
        return b


def box(width_px, height_px, x_px=0):
    pen = TTGlyphPen(None)
    x0, x1 = x_px * PX, (x_px + width_px) * PX
    pen.moveTo((x0, 0))
    pen.lineTo((x0, height_px * PX))
    pen.lineTo((x1, height_px * PX))
    pen.lineTo((x1, 0))
    pen.closePath()
    return pen.glyph()


def glyph_for(b, adv):
    if adv == 0:
        return box(2, 2, -3)  # a mark: drawn over the glyph before it
    # A bar whose height tells bytes apart a little when the fonts are viewed.
    return box(max(adv - 1, 1), 4 + b % 8)


def build(family, cmap_of, missing, zero_kashida, symbol, path, hinted=True, extra=0,
          unicode_below=None):
    names = [".notdef"] + ["b%02X" % b for b in BYTES if b not in missing]
    glyphs = {".notdef": box(NOTDEF_PX - 2, 10, 1)}
    metrics = {".notdef": (NOTDEF_PX * PX + extra, PX)}
    cmap = {}
    for b in BYTES:
        if b in missing:
            continue
        name = "b%02X" % b
        adv = advance_px(b, zero_kashida)
        glyphs[name] = glyph_for(b, adv)
        units = adv * PX + (extra if b % 2 == 0 else -extra) if adv else 0
        metrics[name] = (units, -3 * PX if adv == 0 else 0)
        cmap[cmap_of(b)] = name

    fb = FontBuilder(UPEM, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=14 * PX, descent=-4 * PX)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(
        sTypoAscender=14 * PX, sTypoDescender=-4 * PX, sTypoLineGap=0,
        usWinAscent=14 * PX, usWinDescent=4 * PX,
        ulCodePageRange1=(1 << 31) if symbol else 1,  # symbol character set / Latin 1
        ulCodePageRange2=0)
    fb.setupPost()
    # Only the Windows subtable: Unicode (3,1), or symbol (3,0) with byte b at U+F000+b.
    fb.font["cmap"].tables = [t for t in fb.font["cmap"].tables if t.platformID == 3]
    if symbol:
        fb.font["cmap"].tables[0].platEncID = 0
    if unicode_below is not None:
        # Both maps: the Unicode one stops short, the symbol one holds every byte.
        unicode = fb.font["cmap"].tables[0]
        unicode.cmap = {c: n for c, n in cmap.items() if c < unicode_below}
        both = CmapSubtable.newSubtable(4)
        both.platformID, both.platEncID, both.language = 3, 0, 0
        both.cmap = {0xF000 + int(n[1:], 16): n for n in names if n != ".notdef"}
        fb.font["cmap"].tables = [both, unicode]

    if hinted:
        prep = newTable("prep")
        prep.program = ttProgram.Program()
        prep.program.fromAssembly(["PUSHB[ ]", "1", "POP[ ]"])
        fb.font["prep"] = prep
        fb.font["head"].flags |= 1 << 3  # integer ppem scaling, as hinted fonts declare
    # Fixed timestamps so that running the generator again gives the same bytes.
    fb.font.recalcTimestamp = False
    fb.font["head"].created = fb.font["head"].modified = 0
    fb.save(path)


def negative_advance_units(b, upem):
    if 0x20 <= b <= 0x3F:
        return upem // 2
    return 1 if b == 0x60 else -32767


def build_negative(family, upem, path):
    names = [".notdef"] + ["b%02X" % b for b in BYTES]
    charstrings = {}
    for name in names:
        width = upem // 2 if name == ".notdef" else negative_advance_units(int(name[1:], 16), upem)
        pen = T2CharStringPen(width, None)
        pen.moveTo((0, 0))
        pen.lineTo((0, 100))
        pen.lineTo((50, 100))
        pen.closePath()
        charstrings[name] = pen.getCharString()
    fb = FontBuilder(upem, isTTF=False)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({ansi_char(b): "b%02X" % b for b in BYTES})
    fb.setupCFF(family, {"FullName": family}, charstrings, {})
    # hmtx cannot hold a negative advance; it is written, then disowned below.
    fb.setupHorizontalMetrics({name: (1, 0) for name in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.font["cmap"].tables = [t for t in fb.font["cmap"].tables if t.platformID == 3]
    fb.font.recalcTimestamp = False
    fb.font["head"].created = fb.font["head"].modified = 0
    fb.save(path)
    # hhea.numberOfHMetrics (its last field) set to 0: no horizontal metrics.
    data = bytearray(open(path, "rb").read())
    for i in range(struct.unpack(">H", data[4:6])[0]):
        tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        if tag == b"hhea":
            data[offset + 34:offset + 36] = b"\0\0"
    with open(path, "wb") as f:
        f.write(bytes(data))


def build_sliver_kashida(family, path):
    """unitsPerEm 16384, every glyph 32767 units (two ems; OS/2 averages must fit 16 bits)
    wide but the kashida, 1 unit."""
    upem = 16384
    names = [".notdef"] + ["b%02X" % b for b in BYTES]
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 1000))
    pen.lineTo((1000, 1000))
    pen.lineTo((1000, 0))
    pen.closePath()
    bar = pen.glyph()
    fb = FontBuilder(upem, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({ansi_char(b): "b%02X" % b for b in BYTES})
    fb.setupGlyf({name: bar for name in names})
    fb.setupHorizontalMetrics(
        {name: (1 if name == "b60" else 32767, 0) for name in names})
    fb.setupHorizontalHeader(ascent=14000, descent=-2000)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=14000, sTypoDescender=-2000, usWinAscent=14000,
                usWinDescent=2000, ulCodePageRange1=1, ulCodePageRange2=0)
    fb.setupPost()
    fb.font["cmap"].tables = [t for t in fb.font["cmap"].tables if t.platformID == 3]
    fb.font.recalcTimestamp = False
    fb.font["head"].created = fb.font["head"].modified = 0
    fb.save(path)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fonts")
    os.makedirs(out, exist_ok=True)
    build("QVtFixtureAnsi", ansi_char, MISSING_IN_ANSI, False, False,
          os.path.join(out, "QVtFixtureAnsi.ttf"))
    build("QVtFixtureSymbol", lambda b: 0xF000 + b, set(), False, True,
          os.path.join(out, "QVtFixtureSymbol.ttf"))
    build("QVtFixtureNoKashida", ansi_char, MISSING_IN_ANSI, True, False,
          os.path.join(out, "QVtFixtureNoKashida.ttf"))
    build("QVtFixtureUnhinted", ansi_char, MISSING_IN_ANSI, False, False,
          os.path.join(out, "QVtFixtureUnhinted.ttf"), hinted=False, extra=20)
    build("QVtFixtureTwoCmaps", ansi_char, MISSING_IN_ANSI, False, False,
          os.path.join(out, "QVtFixtureTwoCmaps.ttf"), unicode_below=0xC0)
    build("QVtFixtureMissingKashida", ansi_char, MISSING_IN_ANSI | {0x60}, False, False,
          os.path.join(out, "QVtFixtureMissingKashida.ttf"))
    build_negative("QVtFixtureNegative", 1000, os.path.join(out, "QVtFixtureNegative.otf"))
    build_negative("QVtFixtureNegativeTinyEm", 16,
                   os.path.join(out, "QVtFixtureNegativeTinyEm.otf"))
    build_sliver_kashida("QVtFixtureSliverKashida",
                         os.path.join(out, "QVtFixtureSliverKashida.ttf"))


if __name__ == "__main__":
    main()
