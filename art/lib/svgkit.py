"""Tiny helpers for writing SVG by hand: colours, gradients, filters, text.

Every picture is an Svg object; ids are unique inside one picture, so the
same drawing function can be used several times in one file.
"""

import base64
import struct
import zlib
from xml.sax.saxutils import escape

# The game's fonts (all installed from Debian packages).
TITLE_FONT = "Open Sans"       # bold humanist sans for titles and buttons
BODY_FONT = "Liberation Sans"  # body text
HAND_FONT = "Comic Neue"       # casual hand

# Pixels per point of the picture being drawn. Vector shapes scale by themselves; the few
# pictures that embed raster noise (road, roadsides) make it at this many pixels per point so
# the @2x and @4x renders are as fine-grained as the 1x one.
raster_scale = 1


# ---------------------------------------------------------------- colours

def rgb(hexstr):
    h = hexstr.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hexc(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c)


def mix(a, b, t):
    """Blend colour a toward colour b by t (0..1)."""
    ca, cb = rgb(a), rgb(b)
    return hexc([ca[i] + (cb[i] - ca[i]) * t for i in range(3)])


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


def f(v):
    """Short number formatting for attributes."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# ---------------------------------------------------------------- SVG

class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.n = 0

    def uid(self, prefix="i"):
        self.n += 1
        return "%s%d" % (prefix, self.n)

    def add(self, s):
        self.body.append(s)

    def defn(self, s):
        self.defs.append(s)

    # gradients ---------------------------------------------------------
    def _stops(self, stops):
        out = []
        for st in stops:
            off, col = st[0], st[1]
            op = st[2] if len(st) > 2 else 1
            out.append('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(off), col, f(op)))
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=False, extra=""):
        i = self.uid("lg")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defn('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s %s>%s</linearGradient>'
                  % (i, f(x1), f(y1), f(x2), f(y2), units, extra, self._stops(stops)))
        return "url(#%s)" % i

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False, extra=""):
        i = self.uid("rg")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        fxy = ""
        if fx is not None:
            fxy = ' fx="%s" fy="%s"' % (f(fx), f(fy))
        self.defn('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s %s>%s</radialGradient>'
                  % (i, f(cx), f(cy), f(r), fxy, units, extra, self._stops(stops)))
        return "url(#%s)" % i

    # filters -----------------------------------------------------------
    def blur(self, std, pad=0.5):
        i = self.uid("bl")
        p = "%d%%" % int(pad * 100)
        self.defn('<filter id="%s" x="-%s" y="-%s" width="%d%%" height="%d%%">'
                  '<feGaussianBlur stdDeviation="%s"/></filter>'
                  % (i, p, p, 100 + 2 * int(pad * 100), 100 + 2 * int(pad * 100), f(std)))
        return "url(#%s)" % i

    def drop_shadow(self, dx, dy, std, opacity=0.5, color="#000000", pad=0.5):
        i = self.uid("ds")
        p = "%d%%" % int(pad * 100)
        self.defn(
            '<filter id="%s" x="-%s" y="-%s" width="%d%%" height="%d%%">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s"/>'
            '<feOffset dx="%s" dy="%s" result="o"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite in2="o" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
            % (i, p, p, 100 + 2 * int(pad * 100), 100 + 2 * int(pad * 100), f(std), f(dx), f(dy),
               color, f(opacity)))
        return "url(#%s)" % i

    def glow(self, std, color, opacity=1.0, pad=1.0):
        """Coloured halo behind the source graphic."""
        i = self.uid("gw")
        p = "%d%%" % int(pad * 100)
        self.defn(
            '<filter id="%s" x="-%s" y="-%s" width="%d%%" height="%d%%">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s" result="b"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite in2="b" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
            % (i, p, p, 100 + 2 * int(pad * 100), 100 + 2 * int(pad * 100), f(std), color, f(opacity)))
        return "url(#%s)" % i

    def clip(self, inner):
        i = self.uid("cp")
        self.defn('<clipPath id="%s">%s</clipPath>' % (i, inner))
        return "url(#%s)" % i

    # output ------------------------------------------------------------
    def tostring(self):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                'width="%d" height="%d" viewBox="0 0 %d %d">\n<defs>%s</defs>\n%s\n</svg>\n'
                % (self.w, self.h, self.w, self.h, "\n".join(self.defs), "\n".join(self.body)))


# ---------------------------------------------------------------- shapes

def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append('%s="%s"' % (k, f(v) if isinstance(v, (int, float)) else v))
    return " ".join(out)


def rect(x, y, w, h, r=0, **kw):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (f(x), f(y), f(w), f(h), f(r), attrs(**kw))


def circle(cx, cy, r, **kw):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r), attrs(**kw))


def ellipse(cx, cy, rx, ry, **kw):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (f(cx), f(cy), f(rx), f(ry), attrs(**kw))


def path(d, **kw):
    return '<path d="%s" %s/>' % (d, attrs(**kw))


def poly(points, **kw):
    return '<polygon points="%s" %s/>' % (" ".join("%s,%s" % (f(x), f(y)) for x, y in points), attrs(**kw))


def line(x1, y1, x2, y2, **kw):
    return '<line x1="%s" y1="%s" x2="%s" y2="%s" %s/>' % (f(x1), f(y1), f(x2), f(y2), attrs(**kw))


def group(inner, **kw):
    if isinstance(inner, (list, tuple)):
        inner = "\n".join(inner)
    return "<g %s>%s</g>" % (attrs(**kw), inner)


def text(x, y, s, size, family=TITLE_FONT, weight="bold", fill="#ffffff", anchor="middle",
         stroke=None, stroke_width=0, style="normal", spacing=None, **kw):
    extra = ""
    if stroke:
        extra = ' stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke"' % (
            stroke, f(stroke_width))
    if spacing is not None:
        extra += ' letter-spacing="%s"' % f(spacing)
    return ('<text x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%s" font-style="%s" '
            'text-anchor="%s" fill="%s"%s %s>%s</text>'
            % (f(x), f(y), family, f(size), weight, style, anchor, fill, extra, attrs(**kw), escape(s)))


def image_data(x, y, w, h, png_bytes, **kw):
    data = base64.b64encode(png_bytes).decode("ascii")
    return ('<image x="%s" y="%s" width="%s" height="%s" preserveAspectRatio="none" '
            'xlink:href="data:image/png;base64,%s" %s/>' % (f(x), f(y), f(w), f(h), data, attrs(**kw)))


# ---------------------------------------------------------------- raster

def png_rgba(w, h, pixels):
    """Encode a list of (r,g,b,a) rows-major pixels as a PNG (no timestamps)."""
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(pixels[y * w + x])

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
