"""Top-view cars, nose pointing up, drawn in a 40 x 75 box.

draw_car(svg, spec) returns an SVG group in the car's own 40x75 coordinates;
wrap it in a transform to place or scale it.
"""

from svgkit import (circle, darken, ellipse, f, group, lighten, line, mix, path, rect, text)

CX = 20.0

# name -> spec.  kind picks the body shape.
CARS = {
    1: dict(kind="sports", color="#e8202a", stripe="#ffffff"),
    2: dict(kind="sedan", color="#2c6be0"),
    3: dict(kind="hatch", color="#eef1f5"),
    4: dict(kind="coupe", color="#8b3fd8", stripe="#e7c8ff"),
    5: dict(kind="hatch", color="#ff7417"),
    6: dict(kind="sports", color="#ffd21a", stripe="#1d1d24"),
    7: dict(kind="police", color="#f4f6fa"),
    8: dict(kind="taxi", color="#f5a300"),
    9: dict(kind="truck", color="#139fa6"),
    10: dict(kind="van", color="#8a939f"),
    11: dict(kind="sports", color="#22b83a", stripe="#ffffff"),
}

# Body geometry per kind: half widths front/mid/rear, corner radii and the
# y positions of windscreen top, roof front, roof back, rear window bottom.
SHAPES = {
    "sports": dict(top=3, bottom=72, hf=12.5, hm=17, hr=16, rf=6, rr=4, ws=27, rf_y=35, rb_y=46, rw=54, gh=12.5, roof=10),
    "sedan": dict(top=3, bottom=72, hf=14, hm=16.5, hr=15.5, rf=5, rr=4, ws=21, rf_y=30, rb_y=49, rw=57, gh=13, roof=11),
    "hatch": dict(top=5, bottom=71, hf=14, hm=16.5, hr=15.5, rf=6, rr=5, ws=21, rf_y=29, rb_y=56, rw=63, gh=13, roof=11),
    "coupe": dict(top=3, bottom=72, hf=13, hm=16.5, hr=15.5, rf=6, rr=5, ws=25, rf_y=34, rb_y=47, rw=58, gh=12.5, roof=10.5),
    "police": dict(top=3, bottom=72, hf=14, hm=16.5, hr=15.5, rf=5, rr=4, ws=21, rf_y=30, rb_y=49, rw=57, gh=13, roof=11),
    "taxi": dict(top=3, bottom=72, hf=14, hm=16.5, hr=15.5, rf=5, rr=4, ws=21, rf_y=30, rb_y=49, rw=57, gh=13, roof=11),
    "van": dict(top=3, bottom=72, hf=15, hm=16.5, hr=16.5, rf=5, rr=3, ws=13, rf_y=21, rb_y=66, rw=70, gh=14, roof=12.5),
}

GLASS_DARK = "#16223e"
GLASS_MID = "#34578c"
GLASS_LIGHT = "#9fd0f5"
TYRE = "#16161a"


def body_d(g, inset=0.0):
    """Outline of the car body (symmetric), optionally shrunk by inset."""
    top, bot = g["top"] + inset, g["bottom"] - inset
    hf, hm, hr = g["hf"] - inset, g["hm"] - inset, g["hr"] - inset
    rf, rr = g["rf"], g["rr"]
    # right half, from top centre to bottom centre
    segs = [
        ("L", (hf - rf, top)),
        ("Q", (hf, top), (hf + 0.6, top + rf)),
        ("C", (hm, top + rf + 4), (hm, top + 12), (hm, top + 17)),
        ("L", (hm, bot - 15)),
        ("C", (hm, bot - 8), (hr, bot - rr - 3), (hr, bot - rr)),
        ("Q", (hr, bot), (hr - rr, bot)),
        ("L", (0, bot)),
    ]
    d = ["M %s %s" % (f(CX), f(top))]
    pts = [(0, top)]
    for s in segs:
        d.append(s[0] + " " + " ".join("%s %s" % (f(CX + p[0]), f(p[1])) for p in s[1:]))
        pts.append(s[-1])
    # left half: the same segments mirrored and walked backwards
    for k in range(len(segs) - 1, -1, -1):
        s = segs[k]
        start = pts[k]
        ctrl = list(s[1:-1])[::-1]
        d.append(s[0] + " " + " ".join("%s %s" % (f(CX - p[0]), f(p[1])) for p in ctrl + [start]))
    d.append("Z")
    return " ".join(d)


def wheels(svg, g, ys, hm=None, w=5.0, h=12.0):
    hm = g["hm"] if hm is None else hm
    out = []
    shine = svg.lin([(0, "#5a5a66"), (0.35, TYRE), (1, "#000000")], 0, 0, 1, 0)
    for y in ys:
        for side in (-1, 1):
            x = CX + side * (hm + 0.8) - w / 2
            out.append(rect(x, y - h / 2, w, h, 1.6, fill=shine))
            for k in range(1, 4):  # tread
                yy = y - h / 2 + k * h / 4
                out.append(rect(x + 0.6, yy - 0.35, w - 1.2, 0.7, fill="#000000", opacity=0.55))
    return "".join(out)


def body_paint(svg, c):
    """Horizontal 'cylinder' shading for the body colour."""
    return svg.lin([(0, darken(c, 0.45)), (0.12, darken(c, 0.12)), (0.32, lighten(c, 0.28)),
                    (0.5, c), (0.8, darken(c, 0.12)), (1, darken(c, 0.5))], 0, 0, 1, 0)


def outline_col(c):
    return darken(c, 0.55) if sum(int(c[i:i + 2], 16) for i in (1, 3, 5)) < 600 else "#6d7683"


def greenhouse(svg, g, c):
    """Glass around the cabin (windscreen, side and rear windows) with pillars."""
    ws, rf_y, rb_y, rw, gh, roof = g["ws"], g["rf_y"], g["rb_y"], g["rw"], g["gh"], g["roof"]
    gr = gh - 1.3  # the cabin narrows a little towards the back
    glass = svg.lin([(0, GLASS_LIGHT), (0.3, GLASS_MID), (1, GLASS_DARK)], 0, 0, 0.6, 1)
    pts = [(CX - gh, ws + 2), (CX, ws - 2.5), (CX + gh, ws + 2), (CX + gr, rw - 2.5),
           (CX + gr, rw + 0.5), (CX + gr - 2.5, rw + 0.5), (CX - gr + 2.5, rw + 0.5),
           (CX - gr, rw + 0.5), (CX - gr, rw - 2.5)]
    p = ["%s %s" % (f(x), f(y)) for x, y in pts]
    d = "M %s Q %s %s L %s Q %s %s L %s Q %s %s Z" % tuple(p)
    out = [path(d, fill=glass, stroke=darken(c, 0.6), stroke_width=0.7)]
    # pillars between the panes, in body colour
    for side in (-1, 1):
        out.append(line(CX + side * (gh - 0.6), ws + 2.6, CX + side * (roof + 0.3), rf_y + 1.2,
                        stroke=c, stroke_width=1.7, stroke_linecap="round"))
        out.append(line(CX + side * (gr - 0.5), rw - 1.5, CX + side * (roof + 0.2), rb_y - 1,
                        stroke=c, stroke_width=1.7, stroke_linecap="round"))
    # windscreen reflection
    out.append(path("M %s %s L %s %s L %s %s L %s %s Z" % (
        f(CX - gh + 3.5), f(ws + 0.8), f(CX - gh + 7.5), f(ws - 0.5), f(CX - gh + 5), f(rf_y - 0.5),
        f(CX - gh + 2.2), f(rf_y - 0.5)), fill="#ffffff", opacity=0.4))
    return "".join(out)


def roof_shape(svg, g, c):
    rf_y, rb_y, roof = g["rf_y"], g["rb_y"], g["roof"]
    paint = svg.lin([(0, darken(c, 0.2)), (0.3, lighten(c, 0.35)), (0.6, c), (1, darken(c, 0.3))], 0, 0, 1, 0.3)
    return rect(CX - roof, rf_y, roof * 2, rb_y - rf_y, 3.5, fill=paint, stroke=darken(c, 0.35), stroke_width=0.5)


def lights(g, front=True, rear=True):
    out = []
    top, bot, hf, hr = g["top"], g["bottom"], g["hf"], g["hr"]
    if front:
        for side in (-1, 1):
            x = CX + side * (hf - 4.5)
            out.append(ellipse(x, top + 2.2, 3.2, 1.6, fill="#fffbe0", stroke="#c9b860", stroke_width=0.4))
    if rear:
        for side in (-1, 1):
            x = CX + side * (hr - 4.2)
            out.append(rect(x - 3, bot - 2.6, 6, 2.2, 1, fill="#ff2a2a", stroke="#7a0000", stroke_width=0.4))
    return "".join(out)


def mirrors(g, c):
    out = []
    for side in (-1, 1):
        out.append(ellipse(CX + side * (g["hm"] + 0.6), g["ws"] + 2.5, 2.2, 1.3, fill=c,
                           stroke=darken(c, 0.5), stroke_width=0.4))
    return "".join(out)


def stripes(g, col, y0, y1, w=2.6, gap=2.2):
    return "".join(rect(CX + side * (gap / 2 + w / 2) - w / 2, y0, w, y1 - y0, 0, fill=col, opacity=0.95)
                   for side in (-1, 1))


def draw_car(svg, spec):
    kind = spec["kind"]
    if kind == "truck":
        return draw_truck(svg, spec)
    c = spec["color"]
    g = SHAPES[kind]
    out = []
    # soft shadow under the car
    out.append(path(body_d(g), fill="#000000", opacity=0.4, transform="translate(1.2 1.8)",
                    filter=svg.blur(1.2)))
    out.append(wheels(svg, g, [g["top"] + 15.5, g["bottom"] - 14]))
    out.append(mirrors(g, c))
    out.append(path(body_d(g), fill=body_paint(svg, c), stroke=outline_col(c), stroke_width=0.8))
    # bonnet shading: a little darker towards the nose, highlight line on the left flank
    out.append(path(body_d(g, 1.2), fill="none", stroke="#ffffff", stroke_width=0.7, opacity=0.35,
                    clip_path=svg.clip(rect(0, 0, CX - 4, 75))))
    if kind == "police":
        # dark bonnet and boot, white doors
        navy = "#1f2d5c"
        clip = svg.clip(path(body_d(g)))
        out.append(group([rect(0, 0, 40, g["ws"] + 3, fill=navy), rect(0, g["rw"] - 1, 40, 20, fill=navy)],
                         clip_path=clip))
    if "stripe" in spec:
        out.append(stripes(g, spec["stripe"], g["top"] + 0.6, g["bottom"] - 0.6))
    if kind == "sports":
        # bonnet vents
        for side in (-1, 1):
            out.append(rect(CX + side * 7.5 - 2, 13, 4, 7, 1.2, fill=darken(c, 0.45), opacity=0.8))
    out.append(greenhouse(svg, g, "#f4f6fa" if kind == "police" else c))
    out.append(roof_shape(svg, g, "#f4f6fa" if kind == "police" else c))
    if "stripe" in spec:
        out.append(stripes(g, spec["stripe"], g["rf_y"] + 0.5, g["rb_y"] - 0.5))
    if kind == "sports":
        # rear spoiler
        sp = g["bottom"] - 6.5
        out.append(rect(CX - 15.5, sp, 31, 3.2, 1.2, fill=darken(c, 0.35), stroke=darken(c, 0.6), stroke_width=0.5))
        out.append(rect(CX - 14.5, sp + 0.5, 29, 0.9, 0.4, fill=lighten(c, 0.4), opacity=0.8))
    if kind == "police":
        y = g["rf_y"] + 5
        out.append(rect(CX - 9.5, y, 19, 4.2, 1.5, fill="#222630"))
        out.append(rect(CX - 9, y + 0.5, 8.5, 3.2, 1.2, fill="#ff2b3a"))
        out.append(rect(CX + 0.5, y + 0.5, 8.5, 3.2, 1.2, fill="#2b7bff"))
        out.append(rect(CX - 8, y + 0.9, 3, 1.1, 0.5, fill="#ffd0d4"))
        out.append(rect(CX + 1.5, y + 0.9, 3, 1.1, 0.5, fill="#d0e2ff"))
    if kind == "taxi":
        y = g["rf_y"] + 6
        out.append(rect(CX - 7, y, 14, 6, 1.5, fill="#ffffff", stroke="#333333", stroke_width=0.5))
        out.append(text(CX, y + 4.7, "TAXI", 4.6, weight="800", fill="#1d1d24"))
        # checker band along both sides
        for side in (-1, 1):
            for k in range(7):
                yy = g["ws"] + 3 + k * 3.6
                xx = CX + side * 14.3 - 1.2 + (1.1 if k % 2 else -0.1) * side
                out.append(rect(xx - 0.2, yy, 1.6, 1.8, 0, fill="#1d1d24"))
    if kind == "van":
        # roof rails
        for side in (-1, 1):
            out.append(rect(CX + side * 8.5 - 0.7, g["rf_y"] + 4, 1.4, g["rb_y"] - g["rf_y"] - 8, 0.7,
                            fill=darken(c, 0.35)))
    # specular glint on the roof
    out.append(ellipse(CX - 4, g["rf_y"] + 4, 3, 1.6, fill="#ffffff", opacity=0.45))
    out.append(lights(g))
    return group(out)


def draw_truck(svg, spec):
    c = spec["color"]
    out = []
    cab_top, cab_bot = 2.5, 24
    box_top, box_bot = 23, 73
    outline = darken(c, 0.55)
    # shadow
    out.append(rect(3.5, 3.5, 34, 70.5, 3, fill="#000000", opacity=0.4, filter=svg.blur(1.2)))
    g = dict(hm=16)
    out.append(wheels(svg, g, [14], hm=15.5, w=5, h=10))
    out.append(wheels(svg, g, [53, 65], hm=16.2, w=5, h=10.5))
    # cab
    out.append(path("M 6 %s Q 6 %s 10 %s L 30 %s Q 34 %s 34 %s L 34 %s L 6 %s Z" % (
        f(cab_top + 5), f(cab_top), f(cab_top), f(cab_top), f(cab_top), f(cab_top + 5), f(cab_bot), f(cab_bot)),
        fill=body_paint(svg, c), stroke=outline, stroke_width=0.8))
    glass = svg.lin([(0, GLASS_LIGHT), (0.3, GLASS_MID), (1, GLASS_DARK)], 0, 0, 0.6, 1)
    out.append(path("M 8 9 Q 20 6 32 9 L 31.5 14 L 8.5 14 Z", fill=glass, stroke=GLASS_DARK, stroke_width=0.5))
    out.append(path("M 10 9 L 13 8.2 L 11.5 13.5 L 9.2 13.5 Z", fill="#ffffff", opacity=0.35))
    out.append(rect(8.5, 14.5, 23, 8, 2, fill=lighten(c, 0.15), stroke=darken(c, 0.3), stroke_width=0.5))
    out.append(rect(11, 16, 18, 1.3, 0.6, fill="#ffffff", opacity=0.45))
    for side in (-1, 1):  # mirrors
        out.append(rect(CX + side * 15.5 - 1.4 + side * 1.6, 9.5, 2.8, 3.6, 0.8, fill="#30343c"))
    out.append(lights(dict(top=cab_top, bottom=0, hf=14, hr=0), rear=False))
    # cargo box
    box = svg.lin([(0, "#b9b2a2"), (0.15, "#e9e3d4"), (0.4, "#fbf8f0"), (0.85, "#ddd6c6"), (1, "#a49d8d")], 0, 0, 1, 0)
    out.append(rect(3.2, box_top, 33.6, box_bot - box_top, 1.5, fill=box, stroke="#777062", stroke_width=0.8))
    for k in range(1, 7):
        y = box_top + k * (box_bot - box_top) / 7
        out.append(line_rib(y))
    out.append(rect(3.2, box_top + 9, 33.6, 5, 0, fill=c, opacity=0.95))
    out.append(rect(3.2, box_top + 9, 33.6, 1, 0, fill=lighten(c, 0.4), opacity=0.9))
    out.append(rect(5, box_top + 2, 2, box_bot - box_top - 4, 1, fill="#ffffff", opacity=0.6))
    # rear lights
    for side in (-1, 1):
        out.append(rect(CX + side * 13 - 2.5, box_bot - 1.9, 5, 1.8, 0.6, fill="#ff2a2a", stroke="#7a0000", stroke_width=0.3))
    return group(out)


def line_rib(y):
    return (rect(3.8, y - 0.4, 32.4, 0.8, 0, fill="#8a8373", opacity=0.55)
            + rect(3.8, y + 0.4, 32.4, 0.6, 0, fill="#ffffff", opacity=0.5))


def car_svg_group(svg, n):
    return draw_car(svg, CARS[n])
