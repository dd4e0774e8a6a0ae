#!/usr/bin/python3
"""Builds fonts/QVZelvarNaskh.ttf: a free font in the byte layout of the QV fonts.

Every byte code holds one ready-made glyph (a letter in one contextual form, a ligature,
a vowel mark, the kashida), so that Zelvar's output can be shown without a shaping engine.
The outlines come from Noto Naskh Arabic (Arabic) and Noto Serif (the ASCII punctuation
that the Arabic font lacks), both under the SIL Open Font License 1.1. The Arabic font's
own shaping (HarfBuzz's hb-shape) tells which glyph each letter takes in each form and
where the glyphs of a ligature sit.

Run:  /usr/bin/python3 tools/make_naskh_font.py [--out fonts/QVZelvarNaskh.ttf]
Needs python3-fonttools and hb-shape (libharfbuzz-bin). The output is byte-for-byte the
same on every run with the same source fonts.
"""

import argparse
import json
import os
import re
import subprocess
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.transform import Transform
from fontTools.pens.basePen import BasePen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import ttProgram

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ARABIC_SOURCE = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"
LATIN_SOURCE = "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf"
FAMILY = "QVZelvarNaskh"
VERSION = "1.000"
ZWJ = "\u200d"
FIXED_DATE = 3849984000  # 2025-12-31

# --- source fonts and their shaping -------------------------------------------------

FONTS = {"ar": TTFont(ARABIC_SOURCE), "la": TTFont(LATIN_SOURCE)}
GLYPHSETS = {k: f.getGlyphSet() for k, f in FONTS.items()}
UPEM = FONTS["ar"]["head"].unitsPerEm
assert FONTS["la"]["head"].unitsPerEm == UPEM


def advance(font, name):
    return FONTS[font]["hmtx"][name][0]


def shape(text):
    """The source font's glyphs for text, left to right on screen, with pen positions.

    Joiners only steer the contextual forms; HarfBuzz drops them from the output."""
    out = subprocess.run(
        ["hb-shape", "--output-format=json", "--remove-default-ignorables", ARABIC_SOURCE, text],
        check=True, capture_output=True, text=True).stdout
    glyphs, x = [], 0
    for g in json.loads(out):
        glyphs.append((g["g"], x + g["dx"], g["dy"], g["ax"]))
        x += g["ax"]
    return glyphs, x


def mark_offset(composite, mark):
    """Where the source font itself puts a mark in a precomposed glyph."""
    for c in FONTS["ar"]["glyf"][composite].components:
        if c.glyphName == mark:
            return c.x, c.y
    raise KeyError(f"{mark} is not a component of {composite}")


# --- glyph descriptions ---------------------------------------------------------------


class Part:
    """One source glyph in an output glyph: moved by an affine transform, optionally cut
    to a vertical band of its own coordinates and bent vertically near the cut."""

    def __init__(self, name, font="ar", transform=Transform(), clip=None, bend=None):
        self.name, self.font, self.transform = name, font, transform
        self.clip, self.bend = clip, bend

    def moved(self, dx, dy=0):
        return Part(self.name, self.font, Transform(1, 0, 0, 1, dx, dy).transform(self.transform),
                    self.clip, self.bend)


class Glyph:
    def __init__(self, parts, width, label):
        self.parts, self.width, self.label = parts, int(round(width)), label


def from_shaping(text, label):
    glyphs, width = shape(text)
    return Glyph([Part(n, transform=Transform(1, 0, 0, 1, x, y)) for n, x, y, _ in glyphs],
                 width, label)


def single(text, label):
    """A letter in the form that the joiners around it ask for; must be one glyph."""
    g = from_shaping(text, label)
    assert len(g.parts) == 1, (label, [p.name for p in g.parts])
    return g


# --- outline drawing ------------------------------------------------------------------


class FlattenPen(BasePen):
    """Turns outlines into polygons, so that they can be cut and bent."""

    STEPS = 8

    def __init__(self, glyphset):
        super().__init__(glyphset)
        self.polygons = []

    def _moveTo(self, p):
        self.polygons.append([p])

    def _lineTo(self, p):
        self.polygons[-1].append(p)

    def _qCurveToOne(self, p1, p2):
        p0 = self.polygons[-1][-1]
        for i in range(1, self.STEPS + 1):
            t = i / self.STEPS
            u = 1 - t
            self.polygons[-1].append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                                      u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))

    def _curveToOne(self, p1, p2, p3):
        raise ValueError("cubic outlines are not expected in a glyf font")

    def _closePath(self):
        if len(self.polygons[-1]) > 1 and self.polygons[-1][0] == self.polygons[-1][-1]:
            self.polygons[-1].pop()


def clip_polygon(poly, keep):
    """Sutherland-Hodgman against one half-plane; keep(p) -> (inside, crossing(a, b))."""
    inside, cross = keep
    out = []
    for i, q in enumerate(poly):
        p = poly[i - 1]
        if inside(q):
            if not inside(p):
                out.append(cross(p, q))
            out.append(q)
        elif inside(p):
            out.append(cross(p, q))
    return out


def half_plane(x0, keep_right):
    def inside(p):
        return p[0] >= x0 if keep_right else p[0] <= x0

    def cross(a, b):
        t = (x0 - a[0]) / (b[0] - a[0])
        return (x0, a[1] + t * (b[1] - a[1]))

    return inside, cross


def section(font, name, x):
    """The heights at which a vertical line at x crosses a glyph's outline."""
    pen = FlattenPen(GLYPHSETS[font])
    GLYPHSETS[font][name].draw(pen)
    ys = []
    for poly in pen.polygons:
        for i, b in enumerate(poly):
            a = poly[i - 1]
            if (a[0] <= x) != (b[0] <= x):
                ys.append(a[1] + (x - a[0]) / (b[0] - a[0]) * (b[1] - a[1]))
    return sorted(ys)


def draw_glyph(glyph):
    pen = TTGlyphPen(None)
    for part in glyph.parts:
        source = GLYPHSETS[part.font][part.name]
        if part.clip is None and part.bend is None:
            # Components of the source are drawn out: the output has no glyph to refer to.
            rec = DecomposingRecordingPen(GLYPHSETS[part.font])
            source.draw(rec)
            rec.replay(TransformPen(pen, part.transform))
            continue
        flat = FlattenPen(GLYPHSETS[part.font])
        source.draw(flat)
        for poly in flat.polygons:
            if part.clip is not None:
                lo, hi = part.clip
                if lo is not None:
                    poly = clip_polygon(poly, half_plane(lo, True))
                if hi is not None and poly:
                    poly = clip_polygon(poly, half_plane(hi, False))
            if len(poly) < 3:
                continue
            if part.bend is not None:
                poly = [part.bend(p) for p in poly]
            points = [part.transform.transformPoint(p) for p in poly]
            points = [(int(round(x)), int(round(y))) for x, y in points]
            # Drop the repeats that rounding leaves, they only cost bytes.
            points = [p for i, p in enumerate(points) if p != points[i - 1]]
            if len(points) < 3:
                continue
            pen.moveTo(points[0])
            for p in points[1:]:
                pen.lineTo(p)
            pen.closePath()
    return pen.glyph()


# --- the glyphs -----------------------------------------------------------------------


def medial(ch):
    return ZWJ + ch + ZWJ


def final(ch):
    return ZWJ + ch


def initial(ch):
    return ch + ZWJ


# Each joining letter's byte codes: Medial, Final, Initial, Isolated (None where the table
# gives that form the code of another).
JOINING = [
    ("\u0628", "beh", 0x84, 0x85, 0x48, 0x86),
    ("\u062a", "teh", 0x88, 0x89, 0x4A, 0x8A),
    ("\u062b", "theh", 0x8B, 0x8C, 0x4B, 0x8D),
    ("\u062c", "jeem", 0x8E, 0x8F, 0x4C, 0x90),
    ("\u062d", "hah", 0x91, 0x92, 0x4D, 0x93),
    ("\u062e", "khah", 0x94, 0x95, 0x4E, 0x96),
    ("\u0637", "tah", 0xA3, 0xA4, 0x57, 0xA5),
    # ZAH's Isolated shares the Medial code A6: the font keeps one glyph for both.
    ("\u0638", "zah", 0xA6, 0xA7, 0x58, None),
    ("\u0639", "ain", 0xA9, 0xAA, 0x59, 0xAB),
    ("\u063a", "ghain", 0xAC, 0xAD, 0x5A, 0xAE),
    ("\u0641", "feh", 0xAF, 0xB0, 0x61, 0xB1),
    ("\u0642", "qaf", 0xB2, 0xB3, 0x62, 0xB4),
    ("\u0643", "kaf", 0xB5, 0xB6, 0x63, 0xB7),
    ("\u0644", "lam", 0xB8, 0xB9, 0x64, 0xBA),
    ("\u0645", "meem", 0xBB, 0xBC, 0x65, 0xBD),
    ("\u0646", "noon", 0xBE, 0xBF, 0x66, 0xC0),
    ("\u0647", "heh", 0xC1, 0xC2, 0x67, 0xC3),
    ("\u064a", "yeh", 0xC7, 0xC8, 0x6A, 0xC9),
    ("\u0626", "yehhamza", 0x80, 0x81, 0x46, 0x82),
]

# Letters that do not join to the next one: Final and Isolated codes.
RIGHT_JOINING = [
    ("\u0629", "tehmarbuta", 0x87, 0x49),
    ("\u062f", "dal", 0x7E, 0x4F),
    ("\u0630", "thal", 0x98, 0x50),
    ("\u0631", "reh", 0x99, 0x51),
    ("\u0632", "zain", 0x9B, 0x52),
    ("\u0648", "waw", 0xC4, 0x68),
    ("\u0649", "alefmaksura", 0xC5, 0x69),
]

# Ligature codes: the letters, whether the first is joined to a letter before it, whether
# the last joins on. The source font has no glyph of its own for these pairs, so each is
# the source's contextual forms set side by side where its shaping puts them.
LIGATURES = [
    (0xF3, "\u0644\u0645\u062c", False, True),
    (0xF4, "\u0644\u0645\u062d", False, True),
    (0xF5, "\u0644\u0645\u062e", False, True),
    (0xCC, "\u0628\u0645", False, True), (0xCD, "\u0628\u0645", False, False),
    (0xCE, "\u062a\u062c", False, True), (0xCF, "\u062a\u062c", False, False),
    (0xD0, "\u062a\u062d", False, True), (0xD1, "\u062a\u062d", False, False),
    (0xD2, "\u062a\u0645", False, True), (0xD3, "\u062a\u0645", False, False),
    (0xD4, "\u0641\u064a", False, False),
    (0xD6, "\u0644\u062c", False, True),
    (0xD7, "\u0644\u062d", False, True),
    (0xD8, "\u0644\u062e", False, True),
    (0xD9, "\u0644\u0645", False, True), (0xDA, "\u0644\u0645", False, False),
    (0xDB, "\u0644\u0649", False, False),
    (0xDC, "\u0644\u064a", False, False),
    (0xDD, "\u0645\u062c", False, True),
    (0xDE, "\u0645\u062d", False, True),
    (0xDF, "\u0645\u062e", False, True),
    (0xE0, "\u0645\u0645", False, True), (0xE1, "\u0645\u0645", False, False),
    (0xE2, "\u0646\u062c", False, True), (0xE3, "\u0646\u062c", False, False),
    (0xE4, "\u0646\u0645", False, True), (0xE5, "\u0646\u0645", False, False),
    (0xE6, "\u0646\u064a", False, False),
    (0xE7, "\u064a\u0645", False, True), (0xE8, "\u064a\u0645", False, False),
    (0xE9, "\u0628\u0631", True, False),
    (0xEA, "\u0628\u0646", True, False),
    (0xED, "\u062b\u0631", True, False),
    (0xEF, "\u0646\u0631", True, False),
    (0xF0, "\u0646\u0646", True, False),
    (0xF1, "\u064a\u0631", True, False),
    (0xF2, "\u064a\u0646", True, False),
]

# Punctuation and digits. Arabic text expects the Arabic comma, semicolon, question mark
# and percent sign and the Arabic-Indic digits at the ASCII codes, as Arabic typesetting
# fonts have them: the engine turns the Arabic comma and semicolon into spaces, so the
# ASCII keys are the only way to reach them.
PUNCTUATION = {
    0x21: ("ar", "!"), 0x24: ("la", "$"), 0x25: ("ar", "\u066a"), 0x27: ("la", "'"),
    0x28: ("la", "("), 0x29: ("la", ")"), 0x2A: ("la", "*"), 0x2B: ("la", "+"),
    0x2C: ("ar", "\u060c"), 0x2D: ("la", "-"), 0x2E: ("ar", "."), 0x2F: ("la", "/"),
    0x3A: ("ar", ":"), 0x3B: ("ar", "\u061b"), 0x3D: ("la", "="), 0x3F: ("ar", "\u061f"),
    0x5B: ("la", "["), 0x5C: ("la", "\\"), 0x5D: ("la", "]"), 0x5E: ("la", "^"),
    0x5F: ("la", "_"),
}
for d in range(10):
    PUNCTUATION[0x30 + d] = ("ar", chr(0x660 + d))

# Vowel marks: code, character, drawn below the letter.
VOWELS = [
    (0x6B, "\u064b", False), (0x6C, "\u064c", False), (0x6D, "\u064d", True),
    (0x6E, "\u064e", False), (0x6F, "\u064f", False), (0x70, "\u0650", True),
    (0x71, "\u0651", False), (0x72, "\u0652", False),
]


def cmap_glyph(font, ch):
    return FONTS[font].getBestCmap()[ord(ch)]


def build_glyphs():
    glyphs = {}

    def put(code, glyph):
        assert code not in glyphs, hex(code)
        glyphs[code] = glyph

    for ch, name, med, fin, ini, iso in JOINING:
        put(med, single(medial(ch), name + ".medi"))
        put(fin, single(final(ch), name + ".fina"))
        put(ini, single(initial(ch), name + ".init"))
        if iso is not None:
            put(iso, single(ch, name + ".isol"))
    for ch, name, fin, iso in RIGHT_JOINING:
        put(fin, single(final(ch), name + ".fina"))
        put(iso, single(ch, name + ".isol"))
    put(0x41, single("\u0621", "hamza"))

    put_alefs(put)
    put_seen_family(put)

    for code, letters, joined_before, joins_on in LIGATURES:
        text = (ZWJ if joined_before else "") + letters + (ZWJ if joins_on else "")
        put(code, from_shaping(text, "lig_" + "_".join(f"{ord(c):04X}" for c in letters)))

    for code, (font, ch) in PUNCTUATION.items():
        name = cmap_glyph(font, ch)
        put(code, Glyph([Part(name, font)], advance(font, name), f"punct{code:02X}"))

    put_vowels(put)

    tatweel = cmap_glyph("ar", "\u0640")
    put(0x60, Glyph([Part(tatweel)], advance("ar", tatweel), "kashida"))
    space = cmap_glyph("ar", " ")
    put(0x20, Glyph([], advance("ar", space), "space"))
    # The line-break codes only ever reach a renderer that does not break lines on them:
    # they must not show and must not take room.
    put(0x0D, Glyph([], 0, "cr"))
    put(0x0A, Glyph([], 0, "lf"))
    return glyphs


def put_alefs(put):
    """ALEF, its hamza and madda marks, and LAM-ALEF.

    The table writes these as a zero-width mark byte followed by the alef or lam-alef
    byte, so one mark glyph has to sit right over (or under) four different bases: the
    final and isolated alef and the final and isolated lam-alef. The marks keep the place
    that the source gives them over the isolated alef; the other bases are moved and
    reshaped so that their alef stands where the marks expect it."""
    alef = "\u0627"
    madda, hamza_above, hamza_below = "uni0653", "uni0654", "uni0655"
    iso_alef = single(alef, "alef.isol")
    fin_alef = single(final(alef), "alef.fina")
    iso_name = iso_alef.parts[0].name
    composed = {  # precomposed glyphs of the source that show where each mark belongs
        "iso": {m: mark_offset(shape(c)[0][0][0], m) for m, c in
                [(madda, "\u0622"), (hamza_above, "\u0623"), (hamza_below, "\u0625")]},
        "fin": {m: mark_offset(shape(final(c))[0][0][0], m) for m, c in
                [(madda, "\u0622"), (hamza_above, "\u0623")]},
    }
    target = composed["iso"]
    # The final alef's stem stands a little left of the isolated one's: pad it.
    fin_pad = round(sum(target[m][0] - composed["fin"][m][0] for m in (madda, hamza_above)) / 2)
    put(0x47, iso_alef)
    put(0x83, Glyph([p.moved(fin_pad) for p in fin_alef.parts], fin_alef.width + fin_pad,
                    "alef.fina"))
    put(0x42, Glyph([Part(madda, transform=Transform().translate(*target[madda]))], 0,
                    "madda.alef"))
    put(0x43, Glyph([Part(hamza_above, transform=Transform().translate(*target[hamza_above]))],
                    0, "hamzaabove.alef"))
    put(0x45, Glyph([Part(hamza_below, transform=Transform().translate(*target[hamza_below]))],
                    0, "hamzabelow.alef"))
    waw_hamza = mark_offset(shape("\u0624")[0][0][0], hamza_above)
    assert waw_hamza == mark_offset(shape(final("\u0624"))[0][0][0], hamza_above)
    put(0x44, Glyph([Part(hamza_above, transform=Transform().translate(*waw_hamza))], 0,
                    "hamzaabove.waw"))

    alef_top = FONTS["ar"]["glyf"][iso_name].yMax
    for code, prefix, label in [(0xD5, "", "lamalef.isol"), (0xEE, ZWJ, "lamalef.fina")]:
        base_parts, width = shape(prefix + "\u0644" + alef)
        # The alef of the ligature is its zero-width part; the lam carries the advance.
        alef_part = [g for g in base_parts if g[3] == 0]
        assert len(alef_part) == 1, base_parts
        alef_name = alef_part[0][0]
        marks = {}
        for m, c in [(madda, "\u0622"), (hamza_above, "\u0623"), (hamza_below, "\u0625")]:
            parts, _ = shape(prefix + "\u0644" + c)
            marks[m] = mark_offset([g for g in parts if g[3] == 0][0][0], m)
        glyf = FONTS["ar"]["glyf"]
        bottom, top = glyf[alef_name].yMin, glyf[alef_name].yMax
        # Stretch the ligature's alef to the height of a lone alef, so that the marks
        # clear it at the same height, and lean it upright so that its head comes over
        # its foot, as a lone alef's does: the same mark glyph then fits both.
        scale = (alef_top - bottom) / (top - bottom)
        rise = alef_top - top
        # Solve for the lean k and the shift c that bring the three marks closest
        # (least squares) to their places over the lone alef:
        #   above: marks[m].x + k * (alef_top - bottom) + c = target[m].x
        #   below: marks[m].x + c = target[m].x
        rows = [(alef_top - bottom, target[m][0] - marks[m][0]) for m in (madda, hamza_above)]
        rows.append((0.0, target[hamza_below][0] - marks[hamza_below][0]))
        n = len(rows)
        sa = sum(a for a, _ in rows)
        saa = sum(a * a for a, _ in rows)
        sb = sum(b for _, b in rows)
        sab = sum(a * b for a, b in rows)
        lean = (n * sab - sa * sb) / (n * saa - sa * sa)
        shift = round((sb - lean * sa) / n)
        for m in (madda, hamza_above):
            assert abs(marks[m][1] + rise - target[m][1]) < 20, (label, m)
        stretch = (Transform().translate(0, bottom).transform((1, 0, lean, 1, 0, 0))
                   .scale(1, scale).translate(0, -bottom))
        parts = []
        for name, x, y, adv in base_parts:
            t = Transform().translate(x + shift, y)
            parts.append(Part(name, transform=t.transform(stretch) if adv == 0 else t))
        put(code, Glyph(parts, width + shift, label))


def put_seen_family(put):
    """SEEN, SHEEN, SAD and DAD: the table builds them from two bytes.

    A1 (the joining stroke and the last tooth) goes left of the Initial and Medial bodies,
    A2 (the bowl and the last tooth) left of the Final and Isolated bodies, in visual
    order. The bodies are the letters' own shapes right of the cut; A1 and A2 are cut
    from SEEN, whose shapes left of the cut all four letters share, give or take the
    raised stroke under SAD's loop, which is bent down to meet them."""
    seen, sheen, sad, dad = "\u0633", "\u0634", "\u0635", "\u0636"
    cut_joined = 220  # past the last tooth of the Initial and Medial forms
    cut_bowl = 560  # past the bowl and the last tooth of the Final and Isolated forms

    def cut(text, lo, hi, label, bend=None):
        g = single(text, label)
        p = g.parts[0]
        assert p.transform == Transform(), label
        left = 0 if lo is None else lo
        right = g.width if hi is None else hi
        return Glyph([Part(p.name, clip=(lo, hi), bend=bend,
                           transform=Transform().translate(-left, 0))], right - left, label)

    def stroke_bottom(text, x):
        g = single(text, "probe")
        return section("ar", g.parts[0].name, x)[0]

    seen_bottom = stroke_bottom(initial(seen), cut_joined)
    put(0xA1, cut(initial(seen), None, cut_joined, "seen.join"))
    put(0xA2, cut(seen, None, cut_bowl, "seen.bowl"))
    for ch, name, med, ini in [(seen, "seen", 0x9D, 0x53), (sheen, "sheen", 0x9E, 0x54),
                               (sad, "sad", 0x9F, 0x55), (dad, "dad", None, 0x56)]:
        step = stroke_bottom(initial(ch), cut_joined) - seen_bottom
        bend = None
        if abs(step) > 2:
            bend = make_bend(cut_joined, 90, step)
        put(ini, cut(initial(ch), cut_joined, None, name + ".init.body", bend))
        if med is not None:
            put(med, cut(medial(ch), cut_joined, None, name + ".medi.body", bend))
    # DAD's Medial is one byte and its Final puts A2 before that same byte: it has to
    # join on its own, yet take the bowl without showing a second tooth. So it is the
    # body with a plain joining stroke in front, and loses the small tooth in the Medial.
    step = stroke_bottom(medial(dad), cut_joined) - seen_bottom
    body = cut(medial(dad), cut_joined, None, "dad.medi.body", make_bend(cut_joined, 90, step))
    lead = 90
    tatweel = cmap_glyph("ar", "\u0640")
    put(0xCA, Glyph([Part(tatweel, clip=(None, lead + 20))] +
                    [p.moved(lead) for p in body.parts], body.width + lead, "dad.medi"))


def make_bend(x0, length, step):
    """Lowers outline points near a cut by step, fading out over length units."""

    def bend(p):
        x, y = p
        if x < x0 or x > x0 + length:
            return p
        return (x, y - step * (1 - (x - x0) / length))

    return bend


def put_vowels(put):
    """Zero-width vowel marks. A mark typed after a letter comes to stand left of it in
    visual order, so it reaches right from its own position, over that letter.

    One glyph has to serve every letter, so it takes the source's placement where that
    is safest: horizontally the median of where the source centres a fatha over the
    medial letters, vertically the height it gives over THEH's three dots (above) and
    the depth under YEH's two dots (below), so that no mark hides a dot."""
    glyf = FONTS["ar"]["glyf"]

    def placement(letter, ch):
        parts, _ = shape(medial(letter + ch))
        mark = [p for p in parts if p[3] == 0]
        assert len(mark) == 1, (letter, ch, parts)
        name, x, y, _ = mark[0]
        g = glyf[name]
        g.recalcBounds(glyf)
        return name, x + (g.xMin + g.xMax) / 2, y, (g.xMin + g.xMax) / 2

    centres = sorted(placement(ch, "\u064e")[1] for ch, *_ in JOINING)
    reach = centres[len(centres) // 2]
    for code, ch, below in VOWELS:
        name, _, y, own_centre = placement("\u064a" if below else "\u062b", ch)
        put(code, Glyph([Part(name, transform=Transform().translate(round(reach - own_centre), y))],
                        0, f"vowel{ord(ch):04X}"))


# --- checks against the engine's tables ------------------------------------------------


def used_codes():
    """Every glyph code that the engine's letter table and kashida points emit."""
    codes = set()
    for path in ("engine/include/zelvar/letters_table.inc", "engine/include/zelvar/kashida_points.h"):
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            text = f.read()
        for line in text.splitlines():
            groups = re.findall(r"\{((?:0x[0-9A-Fa-f]{2}(?:,\s*)?)+)\}", line)
            if not groups:
                continue
            if path.endswith("letters_table.inc"):
                groups = groups[1:5]  # the four forms; the key is input, not glyphs
            for g in groups:
                codes.update(int(b, 16) for b in re.findall(r"0x([0-9A-Fa-f]{2})", g))
    return codes


# --- the font ---------------------------------------------------------------------------


def code_char(code):
    """The character at which a byte code is reached: its Windows-1252 meaning, or the
    C1 control of the same value for the five bytes that code page leaves undefined."""
    try:
        return bytes([code]).decode("cp1252")
    except UnicodeDecodeError:
        return chr(code)


def build_font(out_path):
    glyphs = build_glyphs()
    missing = used_codes() - set(glyphs)
    assert not missing, "no glyph for " + " ".join(f"{c:02X}" for c in sorted(missing))

    order = [".notdef"] + [f"c{code:02X}.{glyphs[code].label}" for code in sorted(glyphs)]
    outlines = {".notdef": notdef_glyph()}
    metrics = {".notdef": (UPEM // 2, 50)}
    cmap = {}
    for code in sorted(glyphs):
        name = f"c{code:02X}.{glyphs[code].label}"
        outline = draw_glyph(glyphs[code])
        outlines[name] = outline
        outline.recalcBounds(None)
        lsb = getattr(outline, "xMin", 0) if outline.numberOfContours else 0
        metrics[name] = (glyphs[code].width, lsb)
        cmap[ord(code_char(code))] = name

    src = FONTS["ar"]
    fb = FontBuilder(UPEM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics(metrics)
    hhea = src["hhea"]
    fb.setupHorizontalHeader(ascent=hhea.ascent, descent=hhea.descent, lineGap=hhea.lineGap)
    ofl = ("This Font Software is licensed under the SIL Open Font License, Version 1.1. "
           "This license is available with a FAQ at: https://openfontlicense.org")
    copyright_ = "; ".join(FONTS[k]["name"].getDebugName(0) for k in ("ar", "la"))
    fb.setupNameTable({
        "copyright": copyright_,
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": f"{VERSION};ZLVR;{FAMILY}-Regular",
        "fullName": f"{FAMILY} Regular",
        "version": f"Version {VERSION}",
        "psName": f"{FAMILY}-Regular",
        "description": "Arabic glyphs at the byte codes of the QV font layout, one ready-made "
                       "glyph per code, for text shaped by Zelvar.",
        "licenseDescription": ofl,
        "licenseInfoURL": "https://openfontlicense.org",
    }, mac=False)
    os2 = src["OS/2"]
    fb.setupOS2(
        achVendID="ZLVR", fsType=0, usWeightClass=400, usWidthClass=5,
        sTypoAscender=os2.sTypoAscender, sTypoDescender=os2.sTypoDescender,
        sTypoLineGap=os2.sTypoLineGap, usWinAscent=os2.usWinAscent,
        usWinDescent=os2.usWinDescent, sxHeight=os2.sxHeight, sCapHeight=os2.sCapHeight,
        # Windows-1252 only: the cmap is ordered by it. Claiming Windows-1256 as well would
        # let Windows on an Arabic system pick the Arabic character set for the font and
        # send the codes through that code page, where they miss the glyphs.
        ulCodePageRange1=1 << 0, ulCodePageRange2=0,
        fsSelection=0x40, version=4)
    fb.setupPost(keepGlyphNames=True)
    # Fixed dates keep the output the same on every run (seconds since 1904).
    fb.setupHead(unitsPerEm=UPEM, created=FIXED_DATE, modified=FIXED_DATE,
                 fontRevision=float(VERSION), flags=0x000B)
    fb.setupMaxp()
    font = fb.font
    # A do-nothing control program: the font counts as hinted, so FreeType's full
    # hinting uses the plain TrueType path (advances rounded to whole pixels) instead of
    # running its auto-hinter, which would move glyph widths.
    prep = newTable("prep")
    prep.program = ttProgram.Program()
    prep.program.fromAssembly(["PUSHB[ ]", "0", "POP[ ]"])
    font["prep"] = prep
    font.recalcTimestamp = False
    font.save(out_path, reorderTables=True)
    return glyphs


LICENCE_SOURCE = "/usr/share/doc/fonts-noto-core/copyright"


def write_licence(path):
    """fonts/OFL.txt: the licence text as Debian ships it with the source fonts."""
    lines = open(LICENCE_SOURCE, encoding="utf-8").read().split("\n")
    start = next(i + 1 for i, line in enumerate(lines)
                 if line == "License: OFL-1.1" and "PREAMBLE" in lines[i + 1])
    body = []
    for line in lines[start:]:
        if not line.startswith(" "):
            break
        body.append("" if line[1:] == "." else line[1:])
    head = [FONTS["ar"]["name"].getDebugName(0) + " (Arabic outlines)",
            FONTS["la"]["name"].getDebugName(0) + " (ASCII punctuation outlines)",
            "Changes and the QV byte layout: the Zelvar project.",
            "",
            "This Font Software is licensed under the SIL Open Font License, Version 1.1.",
            "This license is copied below, and is also available with a FAQ at:",
            "https://openfontlicense.org",
            "",
            "-----------------------------------------------------------",
            "SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007",
            "-----------------------------------------------------------",
            ""]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(head + body).rstrip("\n") + "\n")


def notdef_glyph():
    pen = TTGlyphPen(None)
    for (x0, y0, x1, y1), cw in [((50, 0, 450, 700), True), ((100, 50, 400, 650), False)]:
        pts = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
        if not cw:
            pts.reverse()
        pen.moveTo(pts[0])
        for p in pts[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "fonts", "QVZelvarNaskh.ttf"))
    args = parser.parse_args()
    glyphs = build_font(args.out)
    write_licence(os.path.join(os.path.dirname(os.path.abspath(args.out)), "OFL.txt"))
    print(f"{args.out}: {len(glyphs)} glyph codes, {os.path.getsize(args.out)} bytes")


if __name__ == "__main__":
    sys.exit(main())
