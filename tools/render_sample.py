#!/usr/bin/python3
"""Renders Arabic text through the conversion engine in a QV-layout font, next to the same
text shaped by HarfBuzz in a reference font, for checking the font by eye.

  /usr/bin/python3 tools/render_sample.py [--text FILE] [--size PX] [--width PX]
      [--font fonts/QVZelvarNaskh.ttf] [--reference FONT] [--out docs/naskh-comparison.png]

The text is UTF-8, one paragraph per line. Paragraphs are converted one by one: first
unjustified at the given width, then justified with kashidas. The engine runs in a small
helper built from engine/ (tools/naskh_sample/sample_convert.cpp) with the font's design
advances rounded to whole pixels at the size, which is how full hinting measures them.
Needs g++, hb-view and ImageMagick's convert.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HELPER_SOURCE = os.path.join(ROOT, "tools", "naskh_sample", "sample_convert.cpp")
HELPER = os.path.join(ROOT, "build", "sample_convert")

SAMPLE = """\
بسم الله الرحمن الرحيم
الحمد لله رب العالمين، والصلاة والسلام على أشرف الأنبياء والمرسلين.
كَتَبَ الطالبُ درسَهُ في المدرسةِ ثُمَّ قَرَأَ الكتابَ بصوتٍ عالٍ.
إن الإنسان لفي خسر إلا الذين آمنوا وعملوا الصالحات؟
سافر صديقي إلى مصر في الصيف وشاهد الأهرامات، وضحك كثيراً مع أصدقائه.
تجري الأنهار تحت الجسور، ونحن نمشي بين البيوت القديمة وننظر إلى الشمس.
في عام ١٩٩٠ كتب ٣٥ طالباً (من ٤٠) مقالات طويلة عن الطبيعة والبحر والجبال.
"""


def build_helper():
    sources = [HELPER_SOURCE] + [os.path.join(ROOT, "engine", f)
                                 for f in sorted(os.listdir(os.path.join(ROOT, "engine")))
                                 if f.endswith(".cpp")]
    if os.path.exists(HELPER) and all(os.path.getmtime(HELPER) >= os.path.getmtime(s)
                                      for s in sources):
        return
    os.makedirs(os.path.dirname(HELPER), exist_ok=True)
    subprocess.run(["g++", "-std=c++20", "-O1", "-I", os.path.join(ROOT, "engine"), "-I",
                    os.path.join(ROOT, "engine", "include", "zelvar"), "-o", HELPER] + sources,
                   check=True)


def pixel_advances(font_path, size):
    font = TTFont(font_path)
    upem = font["head"].unitsPerEm
    cmap = font.getBestCmap()
    advances = []
    for byte in range(256):
        name = cmap.get(ord(code_char(byte)))
        width = font["hmtx"][name][0] if name else 0
        advances.append(int(width * size / upem + 0.5))
    return advances


def code_char(byte):
    try:
        return bytes([byte]).decode("cp1252")
    except UnicodeDecodeError:
        return chr(byte)


# The engine knows only the ASCII digits and the ASCII comma and semicolon (the font shows
# them in their Arabic shapes); Arabic-Indic digits have no Windows-1256 code at all.
ENGINE_INPUT = str.maketrans({**{chr(0x660 + d): str(d) for d in range(10)},
                              "\u060c": ",", "\u061b": ";"})


def convert(paragraph, advances, width, justify, tmp):
    text_path = os.path.join(tmp, "text.txt")
    adv_path = os.path.join(tmp, "advances.txt")
    with open(text_path, "wb") as f:
        f.write(paragraph.translate(ENGINE_INPUT).encode("cp1256"))
    with open(adv_path, "w") as f:
        f.write(" ".join(map(str, advances)))
    out = subprocess.run([HELPER, text_path, adv_path, str(width), "1" if justify else "0"],
                         check=True, capture_output=True).stdout
    return [line for line in out.split(b"\r\n")]


def hb_view(font, text, size, direction, out, tmp):
    text_path = os.path.join(tmp, "view.txt")
    with open(text_path, "w", encoding="utf-8") as f:
        f.write(text)
    subprocess.run(["hb-view", "--font-file", font, "--text-file", text_path,
                    f"--font-size={size}", f"--direction={direction}", "--margin=8",
                    "--output-format=png", "-o", out], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--text", help="UTF-8 text file, one paragraph per line")
    parser.add_argument("--size", type=int, default=32)
    parser.add_argument("--width", type=int, default=640)
    parser.add_argument("--font", default=os.path.join(ROOT, "fonts", "QVZelvarNaskh.ttf"))
    parser.add_argument("--reference",
                        default="/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf")
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "naskh-comparison.png"))
    parser.add_argument("--print-codes", action="store_true",
                        help="also print each converted line as hex glyph codes")
    args = parser.parse_args()

    text = SAMPLE
    if args.text:
        with open(args.text, encoding="utf-8") as f:
            text = f.read()
    paragraphs = [p for p in text.splitlines() if p.strip()]
    build_helper()
    advances = pixel_advances(args.font, args.size)

    with tempfile.TemporaryDirectory() as tmp:
        panels = []
        for i, (label, justify) in enumerate([("engine + QVZelvarNaskh", False),
                                              ("engine + QVZelvarNaskh, justified", True)]):
            lines = []
            for p in paragraphs:
                lines += convert(p, advances, args.width, justify, tmp)
            if args.print_codes:
                for line in lines:
                    print(line.hex(" ").upper())
            # One picture per line, stacked flush right as right-to-left text is set.
            line_pngs = []
            for n, line in enumerate(lines):
                line_png = os.path.join(tmp, f"ours{i}_{n}.png")
                hb_view(args.font, "".join(code_char(b) for b in line) or " ", args.size,
                        "ltr", line_png, tmp)
                line_pngs.append(line_png)
            png = os.path.join(tmp, f"ours{i}.png")
            subprocess.run(["convert"] + line_pngs + ["-background", "white", "-gravity", "east",
                                                      "-append", png], check=True)
            panels.append((label, png))
        ref = os.path.join(tmp, "reference.png")
        # hb-view runs no bidi algorithm: turn the numbers round so that they come out
        # reading left to right inside the right-to-left line.
        reference = [re.sub(r"[0-9\u0660-\u0669]+", lambda m: m.group(0)[::-1], p)
                     for p in paragraphs]
        hb_view(args.reference, "\n".join(reference), args.size, "rtl", ref, tmp)
        panels.insert(0, ("source font shaped by HarfBuzz, unbroken lines", ref))

        parts = []
        for label, png in panels:
            parts += ["(", "-size", "x28", "-background", "#dde", "-gravity", "west",
                      f"label:{label}", png, "-gravity", "east", "-background", "white",
                      "-append", ")"]
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        subprocess.run(["convert"] + parts + ["-background", "white", "-gravity", "east",
                                              "-append", args.out], check=True)
    print(args.out)


if __name__ == "__main__":
    sys.exit(main())
