#!/usr/bin/python3
"""Builds the pictogram font "Ferno" (Ferno.ttf).

The grid and the poster draw a wagon's equipment letters, heads, locomotives and arrows as text
in this font, so every letter the program uses must map to a pictogram. The outlines are taken
from the free font Symbola; the few shapes Symbola lacks (a modern locomotive, a regional end
car, a double-deck coach, the plain decoration shapes) are drawn here.

Usage: make_ferno_font.py OUTPUT.ttf [--symbola PATH]

The output depends only on the Symbola file: no time stamps, no unordered iteration.
"""

import argparse
import glob
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.reverseContourPen import ReverseContourPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

UPM = 2048
ASCENT = 1896
DESCENT = 700
# 2001-01-01 in seconds since 1904-01-01, so that rebuilding gives the same bytes.
FIXED_TIMESTAMP = 3061152000


def find_symbola(explicit):
    if explicit:
        return explicit
    candidates = []
    for root in ("/usr/share/fonts", "/usr/local/share/fonts", os.path.expanduser("~/.fonts"),
                 os.path.expanduser("~/.local/share/fonts")):
        candidates += sorted(glob.glob(os.path.join(root, "**", "Symbola*.ttf"), recursive=True))
    # The hinted and unhinted files have the same outlines; take the first in a fixed order.
    return candidates[0] if candidates else None


class Source:
    """Outlines of the Symbola font, looked up by code point."""

    def __init__(self, path):
        self.font = TTFont(path, lazy=True)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()

    def name(self, cp):
        name = self.cmap.get(cp)
        if name is None:
            raise KeyError("U+%04X" % cp)
        return name

    def draw(self, cp, pen):
        # Decompose, so that no glyph of the new font refers to a Symbola glyph by name.
        rec = DecomposingRecordingPen(self.glyphs)
        self.glyphs[self.name(cp)].draw(rec)
        rec.replay(pen)

    def width(self, cp):
        return self.glyphs[self.name(cp)].width

    def bounds(self, cp):
        bp = BoundsPen(self.glyphs)
        self.draw(cp, bp)
        return bp.bounds


class ContourFilter:
    """Passes on only the contours with the given indexes (used to lift the red prohibition
    ring of the no-smoking sign without its cigarette)."""

    def __init__(self, pen, keep):
        self.pen, self.keep, self.index = pen, set(keep), 0

    def _pass(self):
        return self.index in self.keep

    def moveTo(self, pt):
        if self._pass():
            self.pen.moveTo(pt)

    def lineTo(self, pt):
        if self._pass():
            self.pen.lineTo(pt)

    def curveTo(self, *pts):
        if self._pass():
            self.pen.curveTo(*pts)

    def qCurveTo(self, *pts):
        if self._pass():
            self.pen.qCurveTo(*pts)

    def closePath(self):
        if self._pass():
            self.pen.closePath()
        self.index += 1

    def endPath(self):
        if self._pass():
            self.pen.endPath()
        self.index += 1

    def addComponent(self, name, transform):
        self.pen.addComponent(name, transform)


# ----------------------------------------------------------------------------------------------
# Primitive shapes for the drawn glyphs. Font coordinates, y up. Filled contours run clockwise,
# holes counter-clockwise (TrueType convention).

def polygon(pen, points, hole=False):
    pts = list(points)
    if hole:
        pts.reverse()
    pen.moveTo(pts[0])
    for p in pts[1:]:
        pen.lineTo(p)
    pen.closePath()


def rect(pen, x0, y0, x1, y1, hole=False):
    polygon(pen, [(x0, y0), (x0, y1), (x1, y1), (x1, y0)], hole)


def circle(pen, cx, cy, r, hole=False):
    # Four cubic quarter arcs; the quadratic pen downstream converts them.
    k = 0.5522847498 * r
    pen.moveTo((cx - r, cy))
    if not hole:
        pen.curveTo((cx - r, cy + k), (cx - k, cy + r), (cx, cy + r))
        pen.curveTo((cx + k, cy + r), (cx + r, cy + k), (cx + r, cy))
        pen.curveTo((cx + r, cy - k), (cx + k, cy - r), (cx, cy - r))
        pen.curveTo((cx - k, cy - r), (cx - r, cy - k), (cx - r, cy))
    else:
        pen.curveTo((cx - r, cy - k), (cx - k, cy - r), (cx, cy - r))
        pen.curveTo((cx + k, cy - r), (cx + r, cy - k), (cx + r, cy))
        pen.curveTo((cx + r, cy + k), (cx + k, cy + r), (cx, cy + r))
        pen.curveTo((cx - k, cy + r), (cx - r, cy + k), (cx - r, cy))
    pen.closePath()


def bogie(pen, cx, y):
    # Two wheels and the frame between them.
    rect(pen, cx - 260, y + 100, cx + 260, y + 170)
    circle(pen, cx - 150, y + 90, 90)
    circle(pen, cx + 150, y + 90, 90)


def draw_locomotive(pen):
    """An electric locomotive seen from the side: cabs at both ends, pantograph on the roof."""
    body = [(80, 260), (80, 820), (260, 1000), (1840, 1000), (2020, 820), (2020, 260)]
    polygon(pen, body)
    # Cab windows follow the bevelled ends.
    polygon(pen, [(140, 640), (140, 800), (280, 940), (420, 940), (420, 640)], hole=True)
    polygon(pen, [(1680, 640), (1680, 940), (1820, 940), (1960, 800), (1960, 640)], hole=True)
    for x in (560, 860, 1160, 1460):  # engine-room windows
        rect(pen, x, 720, x + 180, 880, hole=True)
    rect(pen, 80, 330, 2020, 380, hole=True)  # a stripe along the body
    # Pantograph: base, two arms, collector bar.
    rect(pen, 820, 1000, 1280, 1060)
    polygon(pen, [(860, 1040), (1020, 1300), (1080, 1300), (920, 1040)])
    polygon(pen, [(1240, 1040), (1080, 1300), (1020, 1300), (1180, 1040)])
    rect(pen, 880, 1290, 1220, 1350)
    bogie(pen, 480, 70)
    bogie(pen, 1620, 70)
    rect(pen, 40, 0, 2060, 50)  # rail


def draw_regional_head(pen):
    """A regional end car with its cab on the right: sloped, glazed front; doors and windows."""
    body = [(80, 260), (80, 1000), (1700, 1000), (2020, 600), (2020, 260)]
    polygon(pen, body)
    polygon(pen, [(1720, 640), (1720, 940), (1760, 940), (1960, 640)], hole=True)  # windscreen
    for x in (160, 700, 1000):  # passenger windows
        rect(pen, x, 680, x + 220, 900, hole=True)
    for x in (420, 1300):  # doors with their windows
        rect(pen, x, 320, x + 200, 940, hole=True)
        rect(pen, x + 40, 620, x + 160, 900)
    rect(pen, 1780, 360, 1880, 420, hole=True)  # head light
    bogie(pen, 480, 70)
    bogie(pen, 1620, 70)
    rect(pen, 40, 0, 2060, 50)


def draw_double_deck(pen):
    """A double-deck coach: tall body, two rows of windows."""
    polygon(pen, [(80, 200), (80, 1300), (1860, 1300), (1940, 1220), (1940, 200)])
    for x in range(180, 1700, 300):
        rect(pen, x, 880, x + 220, 1160, hole=True)
        rect(pen, x, 420, x + 220, 700, hole=True)
    rect(pen, 80, 770, 1940, 810, hole=True)  # floor between the decks
    bogie(pen, 420, 10)
    bogie(pen, 1600, 10)


def draw_framed_square(pen):
    rect(pen, 200, 0, 1400, 1200)
    rect(pen, 340, 140, 1260, 1060, hole=True)


def draw_number_frame(pen):
    # The frame of a wagon number: printed at 33 pt from a label 1.2 mm above the number's white
    # field (8 x 4.4 mm, room for three digits), so it lies 4.6 to 9.0 mm above the baseline,
    # 8 mm wide.
    em = 33 * 25.4 / 72
    bottom, top, width = round(4.6 / em * UPM), round(9.0 / em * UPM), round(8.0 / em * UPM)
    line = 44
    rect(pen, 0, bottom, width, top)
    rect(pen, line, bottom + line, width - line, top - line, hole=True)


def draw_filled_square(pen):
    rect(pen, 200, 0, 1400, 1200)


def draw_framed_circle(pen):
    circle(pen, 800, 600, 600)
    circle(pen, 800, 600, 460, hole=True)


def draw_filled_circle(pen):
    circle(pen, 800, 600, 600)


def draw_notdef(pen):
    rect(pen, 100, 0, 900, 1400)
    rect(pen, 200, 100, 800, 1300, hole=True)


# ----------------------------------------------------------------------------------------------
# Glyph recipes. Each builds the outline into a pen and returns the advance width.

def symbol(cp):
    def build(src, pen):
        src.draw(cp, pen)
        return src.width(cp)
    build.cps = (cp,)
    return build


def mirrored(cp):
    """The glyph flipped left-right within its advance: the right-facing head made left-facing."""
    def build(src, pen):
        w = src.width(cp)
        # Mirroring turns every contour around; reverse them so outer contours stay clockwise.
        src.draw(cp, TransformPen(ReverseContourPen(pen), (-1, 0, 0, 1, w, 0)))
        return w
    build.cps = (cp,)
    return build


def contours(cp, keep):
    def build(src, pen):
        src.draw(cp, ContourFilter(pen, keep))
        return src.width(cp)
    build.cps = (cp,)
    return build


def place(src, cp, pen, box):
    """Draws the symbol scaled uniformly into box (x0, y0, x1, y1), centred."""
    x0, y0, x1, y1 = box
    bx0, by0, bx1, by1 = src.bounds(cp)
    s = min((x1 - x0) / (bx1 - bx0), (y1 - y0) / (by1 - by0))
    dx = (x0 + x1) / 2 - s * (bx0 + bx1) / 2
    dy = (y0 + y1) / 2 - s * (by0 + by1) / 2
    src.draw(cp, TransformPen(pen, (s, 0, 0, s, dx, dy)))


def framed(cp):
    """The symbol inside a square frame (the wheelchair-accessible sign, told apart from the
    plain wheelchair of the seats for disabled passengers)."""
    def build(src, pen):
        rect(pen, 100, -300, 1900, 1500)
        rect(pen, 220, -180, 1780, 1380, hole=True)
        place(src, cp, pen, (350, -50, 1650, 1250))
        return 2000
    build.cps = (cp,)
    return build


def with_star(cp, star):
    """The symbol with a small star above its right end (the deluxe sleeper)."""
    def build(src, pen):
        src.draw(cp, pen)
        _, _, bx1, by1 = src.bounds(cp)
        place(src, star, pen, (bx1 - 620, by1 + 60, bx1, by1 + 620))
        return src.width(cp)
    build.cps = (cp, star)
    return build


def drawn(fn, width):
    def build(src, pen):
        fn(pen)
        return width
    build.cps = ()
    return build


def drawn_mirrored(fn, width):
    def build(src, pen):
        fn(TransformPen(ReverseContourPen(pen), (-1, 0, 0, 1, width, 0)))
        return width
    build.cps = ()
    return build


# Character → recipe. Equipment pictograms first, in the order the wagon editor offers them.
GLYPHS = [
    ("p", symbol(0x1F37D)),   # restaurant: fork and knife with plate
    ("A", symbol(0x2615)),    # bistro: hot beverage
    ("D", symbol(0x1F96A)),   # snack point: sandwich
    ("l", symbol(0x1F6CF)),   # sleeper: bed
    ("y", with_star(0x1F6CF, 0x2605)),  # deluxe sleeper: bed with a star
    ("m", symbol(0x1F6CC)),   # couchette: person lying in a berth
    ("x", symbol(0x1F4BA)),   # reclining seat: seat
    ("B", symbol(0x2708)),    # airline: airplane
    ("n", symbol(0x267F)),    # seats for disabled passengers: wheelchair
    ("o", symbol(0x1F476)),   # small-child compartment: baby
    ("c", symbol(0x1F4DE)),   # telephone: receiver
    ("g", symbol(0x1F6AC)),   # smoking: cigarette
    ("f", symbol(0x1F6AD)),   # non-smoking: crossed-out cigarette
    ("d", symbol(0x1F4EF)),   # post: postal horn
    ("h", symbol(0x1F6B2)),   # bicycles: bicycle
    ("b", symbol(0x1F697)),   # car transport: automobile
    ("a", symbol(0x1F4E6)),   # courier: package
    ("C", symbol(0x2606)),    # comfort: white star (the red "~" star goes on top)
    ("G", symbol(0x2663)),    # club: club suit
    ("H", symbol(0x1F4BB)),   # office: personal computer
    ("I", symbol(0x1F507)),   # silence: muted speaker
    ("J", symbol(0x1F6B6)),   # traveller: walking person
    ("k", symbol(0x1F465)),   # open saloon: group of people
    ("e", framed(0x267F)),    # wheelchair accessible: framed wheelchair
    ("w", symbol(0x1F6CE)),   # reception: bellhop bell
    ("{", symbol(0x1F46A)),   # group reservations: family
    ("}", symbol(0x26F7)),    # ski compartment: skier
    ("Z", drawn(draw_double_deck, 2048)),  # double-deck coach
    # Marks and decorations.
    ("U", symbol(0x223F)),    # not running daily: wavy line
    ("i", drawn(draw_number_frame, 1450)),  # wagon number: the frame around it
    ("T", symbol(0x1F4CD)),   # "you are here": pin
    ("z", symbol(0x1F6EB)),   # airport: departing airplane
    ("9", symbol(0x1F3DF)),   # stadium
    ("~", symbol(0x2605)),    # red mark on "comfort": black star
    ("_", contours(0x1F6AD, (0, 1, 2))),  # red mark on "non-smoking": ring and bar only
    ("O", drawn(draw_framed_square, 1600)),
    ("P", drawn(draw_filled_square, 1600)),
    ("Q", drawn(draw_framed_circle, 1600)),
    ("R", drawn(draw_filled_circle, 1600)),
    # Locomotives and heads. Symbola's high-speed trains face left; the cab-right ones mirror them.
    ("s", drawn(draw_locomotive, 2100)),
    ("q", symbol(0x1F684)),    # ICE power car, cab left
    ("r", mirrored(0x1F684)),  # ICE power car, cab right
    ("t", symbol(0x1F685)),    # ICE 3 end car, cab left
    ("v", mirrored(0x1F685)),  # ICE 3 end car, cab right
    ("\u00dc", drawn_mirrored(draw_regional_head, 2100)),  # Ü regional end car, cab left
    ("\u00c4", drawn(draw_regional_head, 2100)),           # Ä regional end car, cab right
    (">", symbol(0x2B95)),     # arrow right
    ("<", mirrored(0x2B95)),   # arrow left
]


def glyph_name(ch):
    return "uni%04X" % ord(ch)


def build_font(src, out_path):
    missing = sorted({cp for _, recipe in GLYPHS for cp in recipe.cps if cp not in src.cmap})
    if missing:
        raise SystemExit("make_ferno_font: Symbola lacks " + ", ".join("U+%04X" % cp for cp in missing))

    order = [".notdef", "space"] + [glyph_name(ch) for ch, _ in GLYPHS]
    cmap = {0x20: "space"}
    glyphs, advances = {}, {}

    def render(name, recipe_fn):
        tt = TTGlyphPen(None)
        # Symbola draws quadratic curves; the drawn shapes use cubic ones that need converting.
        width = recipe_fn(Cu2QuPen(tt, max_err=1.0, reverse_direction=False))
        glyphs[name] = tt.glyph()
        advances[name] = int(round(width))

    render(".notdef", lambda pen: (draw_notdef(pen), 1000)[1])
    render("space", lambda pen: 700)
    for ch, recipe in GLYPHS:
        name = glyph_name(ch)
        render(name, lambda pen, r=recipe: r(src, pen))
        cmap[ord(ch)] = name

    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    metrics = {}
    for name in order:
        g = glyf[name]
        g.recalcBounds(glyf)
        metrics[name] = (advances[name], getattr(g, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT)
    fb.setupNameTable({
        "familyName": "Ferno",
        "styleName": "Regular",
        "uniqueFontIdentifier": "Haltweiser:Ferno:2.0",
        "fullName": "Ferno",
        "psName": "Ferno-Regular",
        "version": "Version 2.000",
        "copyright": "Pictograms derived from the free font Symbola",
    })
    fb.setupOS2(sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
                usWinAscent=ASCENT, usWinDescent=DESCENT, fsType=0, achVendID="HALT",
                sxHeight=1000, sCapHeight=1400, usWeightClass=400)
    fb.setupPost()
    fb.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP, fontRevision=2.0)
    fb.font.recalcTimestamp = False

    tmp = out_path + ".tmp"
    fb.save(tmp)
    os.replace(tmp, out_path)


def main(argv):
    ap = argparse.ArgumentParser(description="Build the Ferno pictogram font from Symbola.")
    ap.add_argument("output")
    ap.add_argument("--symbola", help="path of Symbola.ttf (searched under /usr/share/fonts otherwise)")
    args = ap.parse_args(argv)
    path = find_symbola(args.symbola)
    if not path or not os.path.isfile(path):
        raise SystemExit("make_ferno_font: the font Symbola was not found (Debian package fonts-symbola)")
    out_dir = os.path.dirname(os.path.abspath(args.output))
    os.makedirs(out_dir, exist_ok=True)
    build_font(Source(path), args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
