"""Race pictures: road, roadside, tyre, pick-ups, bullets, HUD, start lights."""

import random

import noise
import svgkit
from cars import CARS, draw_car
from svgkit import (TITLE_FONT, Svg, circle, darken, ellipse, f, group, image_data, lighten, line, mix,
                    path, png_rgba, poly, rect, text)

ASPHALT = (66, 70, 80)


# ---------------------------------------------------------------- road

def road(w=224, h=460):
    s = Svg(w, h)
    k = svgkit.raster_scale
    px = noise.texture(w * k, h * k, ASPHALT, [(4, 8, 1.0), (11, 23, 0.6), (28, 46, 0.35)], 0.07, 0.05, seed=11,
                       speck_color=(92, 96, 106), speck_rate=0.012)
    s.add(image_data(0, 0, w, h, png_rgba(w * k, h * k, px)))
    # worn, darker tyre tracks and shoulders (uniform along the road so it tiles)
    s.add(rect(0, 0, w, h, fill=s.lin([(0, "#000000", 0.35), (0.06, "#000000", 0.0), (0.94, "#000000", 0.0),
                                         (1, "#000000", 0.35)], 0, 0, 1, 0)))
    for x in (w * 0.3, w * 0.7):
        s.add(rect(x - 12, 0, 24, h, fill=s.lin([(0, "#000000", 0), (0.5, "#000000", 0.08), (1, "#000000", 0)],
                                                0, 0, 1, 0)))
    # edge lines: white outer line and a thin yellow pinstripe inside it
    for x in (6, w - 6 - 4):
        s.add(rect(x, 0, 4, h, fill="#f4f4ee", opacity=0.95))
        s.add(rect(x + 1, 0, 1, h, fill="#ffffff", opacity=0.6))
    for x in (13, w - 13 - 2):
        s.add(rect(x, 0, 2, h, fill="#ffc928", opacity=0.9))
    return s


def road_stroke(w=10, h=50):
    s = Svg(w, h)
    s.add(rect(0.5, 0.5, w - 1, h - 1, 1.5, fill=s.lin([(0, "#d9d9d2"), (0.4, "#ffffff"), (1, "#d0d0c8")], 0, 0, 1, 0)))
    return s


# The race launches a roadside strip every scroll step and they slide at one speed, so each
# strip overlaps the one below it: its bottom rows cover that one's top rows. They start
# 900 / 2.2 points apart at every level (the scroll step and the slide time shrink together).
STRIP_SPACING = 900 / 2.2


def roadside(side, w=48, h=450):
    """Grass verge with a concrete kerb on the road side. The grass repeats every
    STRIP_SPACING points down the strip, so where a strip overlaps its neighbour the two
    show the same grass and meet without a seam."""
    s = Svg(w, h)
    seed = 21 if side == "left" else 37
    k = svgkit.raster_scale
    period = round(STRIP_SPACING * k)
    px = noise.texture(w * k, period, (72, 168, 64), [(2, 8, 1.0), (5, 23, 0.7), (12, 45, 0.4)], 0.10, 0.06,
                       seed=seed, speck_color=(52, 128, 48), speck_rate=0.05)
    px = px + px[:(h * k - period) * w * k]
    s.add(image_data(0, 0, w, h, png_rgba(w * k, h * k, px)))
    kw = 8
    kx = w - kw if side == "left" else 0
    rnd = random.Random(seed)
    # grass tufts and a few flowers, kept away from the top and bottom so
    # that a strip overlapping its neighbour never cuts one in half
    for _ in range(16):
        x = rnd.uniform(4, w - kw - 4) + (0 if side == "left" else kw)
        y = rnd.uniform(60, 390)
        blades = []
        for b in (-1, 0, 1):
            blades.append("M %s %s q %s %s %s %s" % (f(x + b * 1.5), f(y), f(b * 0.8), f(-2), f(b * 2.2), f(-4.5)))
        s.add(path(" ".join(blades), fill="none", stroke="#2f7d2c", stroke_width=1.1, stroke_linecap="round"))
    for _ in range(7):
        x = rnd.uniform(5, w - kw - 5) + (0 if side == "left" else kw)
        y = rnd.uniform(60, 390)
        col = rnd.choice(["#fff6b0", "#ffffff", "#ffd54a"])
        for a in range(5):
            import math
            ang = a * 2 * math.pi / 5
            s.add(circle(x + 1.3 * math.cos(ang), y + 1.3 * math.sin(ang), 0.9, fill=col))
        s.add(circle(x, y, 0.8, fill="#ff9a1a"))
    # shade where the grass meets the kerb
    gx0, gx1 = (kx - 6, kx) if side == "left" else (kw, kw + 6)
    s.add(rect(gx0, 0, 6, h, fill=s.lin([(0, "#000000", 0 if side == "left" else 0.3),
                                        (1, "#000000", 0.3 if side == "left" else 0)], 0, 0, 1, 0)))
    # kerb: uniform along its length, light concrete with bevel
    s.add(rect(kx, 0, kw, h, fill=s.lin([(0, "#9a9ca4"), (0.25, "#e6e7ea"), (0.7, "#cfd1d6"), (1, "#8a8d96")],
                                        0, 0, 1, 0)))
    return s


# ---------------------------------------------------------------- tyre

def tyre(size=45):
    import math
    s = Svg(size, size)
    c = size / 2
    ro, ri = 20.5, 9.5
    ring = "M %s %s a %s %s 0 1 0 %s 0 a %s %s 0 1 0 %s 0 Z M %s %s a %s %s 0 1 1 %s 0 a %s %s 0 1 1 %s 0 Z" % (
        f(c - ro), f(c), f(ro), f(ro), f(2 * ro), f(ro), f(ro), f(-2 * ro),
        f(c - ri), f(c), f(ri), f(ri), f(2 * ri), f(ri), f(ri), f(-2 * ri))
    s.add(path(ring, fill="#000000", opacity=0.45, fill_rule="evenodd", transform="translate(1 1.5)",
               filter=s.blur(1.0)))
    shade = s.rad([(0, "#111114"), (0.45, "#111114"), (0.62, "#3a3a42"), (0.8, "#222228"), (1, "#0a0a0c")],
                  c, c, ro, user=True)
    s.add(path(ring, fill=shade, fill_rule="evenodd"))
    # tread blocks around the outside
    blocks = []
    for k in range(20):
        a = k * 360 / 20
        blocks.append(rect(c - 1.6, c - ro, 3.2, 4.2, 0.6, fill="#050507",
                           transform="rotate(%s %s %s)" % (f(a), f(c), f(c))))
    s.add(group(blocks))
    s.add(circle(c, c, ro - 5.2, fill="none", stroke="#55555f", stroke_width=0.8, opacity=0.8))
    # sidewall shine, top-left
    s.add(path("M %s %s A %s %s 0 0 1 %s %s" % (
        f(c - 13.5 * math.cos(math.radians(20))), f(c - 13.5 * math.sin(math.radians(20))), 13.5, 13.5,
        f(c + 13.5 * math.cos(math.radians(110))), f(c - 13.5 * math.sin(math.radians(110)))),
        fill="none", stroke="#ffffff", stroke_width=2.2, opacity=0.28, stroke_linecap="round"))
    s.add(circle(c, c, ri + 0.4, fill="none", stroke="#000000", stroke_width=1.2))
    return s


# ---------------------------------------------------------------- player car in a shield bubble

def shield_car(car_no, w=50, h=85):
    s = Svg(w, h)
    cx, cy = w / 2, h / 2
    s.add(ellipse(cx, cy, w / 2 - 0.8, h / 2 - 0.8, fill=s.rad([(0, "#5fe8ff", 0.05), (0.7, "#3fd0ff", 0.18),
                                                                 (0.92, "#35b8ff", 0.55), (1, "#9ff4ff", 0.9)])))
    s.add(group(draw_car(s, CARS[car_no]), transform="translate(%s %s)" % (f(cx - 20), f(cy - 37.5))))
    s.add(ellipse(cx, cy, w / 2 - 1.2, h / 2 - 1.2, fill="none", stroke="#b8f8ff", stroke_width=1.4, opacity=0.9))
    s.add(ellipse(cx, cy, w / 2 - 3, h / 2 - 3, fill="none", stroke="#4fd8ff", stroke_width=1, opacity=0.5))
    # glassy highlight on the bubble
    s.add(path("M %s %s A %s %s 0 0 1 %s %s" % (f(cx - 19), f(cy - 18), f(21), f(38), f(cx - 4), f(cy - 38.5)),
               fill="none", stroke="#ffffff", stroke_width=2.4, opacity=0.65, stroke_linecap="round"))
    s.add(ellipse(cx + 13, cy + 28, 3, 5, fill="#ffffff", opacity=0.3, transform="rotate(-30 %s %s)" % (f(cx + 13), f(cy + 28))))
    return s


# ---------------------------------------------------------------- pick-ups

def halo(s, c, r, col):
    return (circle(c, c, r, fill=s.rad([(0, col, 0.95), (0.62, col, 0.7), (0.8, col, 0.35), (1, col, 0)]))
            + circle(c, c, r * 0.8, fill="none", stroke=lighten(col, 0.6), stroke_width=1.4, opacity=0.9))


def fuel_icon(size=45):
    s = Svg(size, size)
    c = size / 2
    s.add(halo(s, c, 22.5, "#ffd21a"))
    red = s.lin([(0, "#ff6a5a"), (0.45, "#e8202a"), (1, "#a30f18")], 0, 0, 1, 1)
    can = "M 12 13 L 26 13 L 34 20 L 34 37 Q 34 39 32 39 L 13 39 Q 11 39 11 37 L 11 14 Q 11 13 12 13 Z"
    g = [
        # spout
        path("M 27 13 L 31 6.5 L 35 8.5 L 32 15 Z", fill="#ffd21a", stroke="#2a1a10", stroke_width=1.4,
             stroke_linejoin="round"),
        path(can, fill=red, stroke="#2a0a0a", stroke_width=1.8, stroke_linejoin="round"),
        # handle
        path("M 13.5 13 L 13.5 8.5 Q 13.5 7 15 7 L 22 7 Q 23.5 7 23.5 8.5 L 23.5 13", fill="none",
             stroke="#2a0a0a", stroke_width=4.2, stroke_linecap="round"),
        path("M 13.5 13 L 13.5 8.5 Q 13.5 7 15 7 L 22 7 Q 23.5 7 23.5 8.5 L 23.5 13", fill="none",
             stroke="#ff4a3f", stroke_width=2, stroke_linecap="round"),
        # embossed X on the side
        path("M 15 19 L 30 35 M 30 19 L 15 35", stroke="#a30f18", stroke_width=3.2, stroke_linecap="round"),
        path("M 15 19 L 30 35 M 30 19 L 15 35", stroke="#ff7a6e", stroke_width=1.1, stroke_linecap="round", opacity=0.9),
        rect(13, 15.5, 3, 20, 1.5, fill="#ffffff", opacity=0.45),
    ]
    s.add(group(g, filter=s.drop_shadow(0.8, 1.2, 0.9, 0.6)))
    return s


def shield_emblem(s, cx, cy, sc, glow=True):
    d = ("M 0 -17 Q 8 -11 15 -12 Q 15 4 12 9 Q 7 16 0 19 Q -7 16 -12 9 Q -15 4 -15 -12 Q -8 -11 0 -17 Z")
    blue = s.lin([(0, "#8ff3ff"), (0.4, "#1fb6ff"), (1, "#1249c8")], 0, 0, 0.7, 1)
    g = [
        path(d, fill=blue, stroke="#0b1a4a", stroke_width=1.8, stroke_linejoin="round"),
        path("M 0 -13 Q 6 -8.5 11.5 -9 Q 11.5 3 9.2 7 Q 5.5 12.5 0 15 Z", fill="#ffffff", opacity=0.22),
        path("M -7 1 L -2 6.5 L 8 -5", fill="none", stroke="#ffffff", stroke_width=3.6, stroke_linecap="round",
             stroke_linejoin="round"),
    ]
    return group(g, transform="translate(%s %s) scale(%s)" % (f(cx), f(cy), f(sc)),
                 filter=s.drop_shadow(0.8, 1.2, 0.9, 0.6) if glow else None)


def shield_icon(size=45):
    s = Svg(size, size)
    c = size / 2
    s.add(halo(s, c, 22.5, "#27d4ff"))
    s.add(shield_emblem(s, c, c, 1.0))
    return s


def bullet_shape(s, cx, base_y, h, lit=True):
    """A brass round standing upright, tip at base_y - h."""
    w = h * 0.36
    top = base_y - h
    if lit:
        brass = s.lin([(0, "#8a5a10"), (0.35, "#ffe27a"), (0.6, "#f0b732"), (1, "#7a4c08")], 0, 0, 1, 0)
        tip = s.lin([(0, "#7a3410"), (0.35, "#ffb06a"), (1, "#8a3a12")], 0, 0, 1, 0)
        edge = "#3a2406"
    else:
        brass = tip = "#2a2e44"
        edge = "#4a5070"
    case_top = top + h * 0.38
    return "".join([
        path("M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            f(cx - w / 2), f(case_top), f(cx - w / 2), f(top + h * 0.05), f(cx), f(top),
            f(cx + w / 2), f(top + h * 0.05), f(cx + w / 2), f(case_top)),
            fill=tip, stroke=edge, stroke_width=0.6),
        rect(cx - w / 2, case_top, w, base_y - case_top, 0.6, fill=brass, stroke=edge, stroke_width=0.6),
        rect(cx - w / 2 - 0.3, base_y - h * 0.1, w + 0.6, h * 0.1, 0.4, fill=brass, stroke=edge, stroke_width=0.5),
    ])


def bullet_icon(size=46):
    s = Svg(size, size)
    c = size / 2
    s.add(halo(s, c, 23, "#ff8a1f"))
    wood = s.lin([(0, "#8fb04a"), (0.5, "#5f7d2a"), (1, "#3c5218")], 0, 0, 0, 1)
    g = []
    for k, x in enumerate((16, 23, 30)):
        g.append(bullet_shape(s, x, 22, 15))
    g += [
        rect(8, 20, 30, 19, 2.5, fill=wood, stroke="#1c2608", stroke_width=1.8),
        rect(8, 20, 30, 4, 1.5, fill="#b8d46a", opacity=0.8),
        rect(10.5, 26.5, 25, 9.5, 1.5, fill="#2c3a10", opacity=0.55),
        text(23, 34.5, "AMMO", 7.6, weight="800", fill="#ffe27a"),
    ]
    s.add(group(g, filter=s.drop_shadow(0.8, 1.2, 0.9, 0.6)))
    return s


def bullet_from_car(w=8, h=20):
    s = Svg(w, h)
    cx = w / 2
    s.add(ellipse(cx, 11, 3.8, 9, fill=s.rad([(0, "#fff3a0", 0.9), (0.6, "#ff9a1a", 0.45), (1, "#ff5a00", 0)])))
    s.add(path("M %s 1.5 Q %s 3 %s 8 L %s 15 L %s 15 L %s 8 Q %s 3 %s 1.5 Z" % (
        f(cx), f(cx + 2), f(cx + 2), f(cx + 1.6), f(cx - 1.6), f(cx - 2), f(cx - 2), f(cx)),
        fill=s.lin([(0, "#ffffff"), (0.5, "#fff2a0"), (1, "#ffb020")], 0, 0, 0, 1)))
    s.add(path("M %s 15 L %s 19.5 L %s 15 Z" % (f(cx - 1.4), f(cx), f(cx + 1.4)), fill="#ff8a1a", opacity=0.8))
    return s


# ---------------------------------------------------------------- HUD

def navigation_bar(w=320, h=30):
    s = Svg(w, h)
    s.add(rect(0, 0, w, h, fill=s.lin([(0, "#2f3660"), (0.5, "#1c2142"), (1, "#12152c")])))
    s.add(rect(0, 0, w, 1, fill="#7c86c8", opacity=0.6))
    s.add(rect(0, h - 2, w, 2, fill=s.lin([(0, "#27d4ff", 0.2), (0.5, "#27d4ff", 0.9), (1, "#27d4ff", 0.2)], 0, 0, 1, 0)))
    # faint carbon weave so the panel is not flat, but calm behind the gauges
    for x in range(-30, w, 6):
        s.add(line(x, h - 2, x + 28, 1, stroke="#ffffff", stroke_width=0.6, opacity=0.035))
    return s


def bullets_gauge(n, w=66, h=26):
    s = Svg(w, h)
    s.add(rect(0.5, 1.5, w - 1, h - 3, 6, fill="#0b0e22", opacity=0.7, stroke="#4b5590", stroke_width=1))
    for k in range(5):
        x = 9 + k * 12
        lit = k < n
        if lit:
            s.add(ellipse(x, 13, 5, 10, fill=s.rad([(0, "#ffd86a", 0.55), (1, "#ffb020", 0)])))
        s.add(bullet_shape(s, x, 21.5, 17, lit))
    return s


def level_colour(frac):
    """Gauge colour: green when full, through yellow, to red when empty."""
    if frac >= 0.5:
        return mix("#ffd21a", "#35d94a", (frac - 0.5) / 0.5)
    return mix("#ff2a2a", "#ffd21a", frac / 0.5)


def fuel_gauge(step, w=95, h=22):
    """step 1 is a full tank, step 20 an empty one."""
    frac = (20 - step) / 19.0
    s = Svg(w, h)
    col = level_colour(frac)
    # pump icon
    pump = [
        rect(2, 3.5, 11, 16, 2, fill="#e9edf7", stroke="#0b0e22", stroke_width=1),
        rect(4, 5.5, 7, 5, 1, fill="#1b2142"),
        rect(4.8, 6.3, 3, 1.2, 0.5, fill=col),
        rect(1, 18.5, 13, 2.8, 1, fill="#e9edf7", stroke="#0b0e22", stroke_width=0.8),
        path("M 13 6 L 16.5 8.5 L 16.5 15.5 Q 16.5 17.5 18 17.5 Q 19.5 17.5 19.5 15.5 L 19.5 6.5", fill="none",
             stroke="#0b0e22", stroke_width=2.6, stroke_linecap="round", stroke_linejoin="round"),
        path("M 13 6 L 16.5 8.5 L 16.5 15.5 Q 16.5 17.5 18 17.5 Q 19.5 17.5 19.5 15.5 L 19.5 6.5", fill="none",
             stroke="#e9edf7", stroke_width=1.2, stroke_linecap="round", stroke_linejoin="round"),
    ]
    s.add(group(pump))
    x0, x1 = 23.5, w - 1.5
    s.add(rect(x0, 5, x1 - x0, 12, 4, fill="#0b0e22", stroke="#6a74b0", stroke_width=1))
    inner_w = x1 - x0 - 4
    fw = inner_w * frac
    if fw > 0.01:
        grad = s.lin([(0, lighten(col, 0.45)), (0.45, col), (1, darken(col, 0.3))], 0, 0, 0, 1)
        s.add(rect(x0 + 2, 7, max(fw, 2.5), 8, 2.5, fill=grad))
        s.add(rect(x0 + 3, 7.8, max(fw - 2, 0.5), 1.6, 0.8, fill="#ffffff", opacity=0.5))
    for k in range(1, 4):
        x = x0 + 2 + inner_w * k / 4
        s.add(rect(x - 0.4, 6.5, 0.8, 9, 0, fill="#0b0e22", opacity=0.65))
    return s


def dotlights(n, w=48, h=13):
    s = Svg(w, h)
    cols = {3: "#3dff5a", 2: "#ffc21a", 1: "#ff3030"}
    for k in range(3):
        x = 8 + k * 16
        if k < n:
            c = cols[n]
            s.add(circle(x, 6.5, 6.4, fill=s.rad([(0, c, 0.7), (1, c, 0)])))
            s.add(circle(x, 6.5, 4.6, fill=s.rad([(0, "#ffffff"), (0.35, lighten(c, 0.3)), (1, darken(c, 0.25))],
                                                 0.4, 0.35, 0.7), stroke=darken(c, 0.55), stroke_width=0.8))
        else:
            s.add(circle(x, 6.5, 4.6, fill=s.rad([(0, "#4a4f66"), (1, "#1a1d2c")], 0.4, 0.35, 0.7),
                         stroke="#090b14", stroke_width=0.8))
        s.add(circle(x - 1.5, 5, 1.3, fill="#ffffff", opacity=0.55 if k < n else 0.15))
    return s


# ---------------------------------------------------------------- start

def checker(s, x, y, cols, rows, cell, c1="#ffffff", c2="#15151c"):
    out = []
    for j in range(rows):
        for i in range(cols):
            out.append(rect(x + i * cell, y + j * cell, cell, cell, fill=c1 if (i + j) % 2 == 0 else c2))
    return "".join(out)


def start_img(w=179, h=51):
    s = Svg(w, h)
    body = s.lin([(0, "#7dff7a"), (0.5, "#22c43a"), (1, "#0d7a22")])
    g = [rect(2, 2, w - 4, h - 5, 16, fill=body, stroke="#063d12", stroke_width=2.5)]
    clip = s.clip(rect(4, 4, w - 8, h - 9, 14))
    g.append(group([checker(s, 4, 4, 3, 6, 7), checker(s, w - 25, 4, 3, 6, 7)], clip_path=clip, opacity=0.9))
    g.append(rect(6, 5, w - 12, 13, 7, fill="#ffffff", opacity=0.28))
    g.append(text(w / 2 + 1, 40, "GO!", 38, weight="800", style="italic", fill="#ffffff", stroke="#063d12",
                  stroke_width=4))
    s.add(group(g, filter=s.drop_shadow(0, 1.5, 1, 0.5)))
    return s


LAMPS = [("#ff2a2a", "#4a0e12"), ("#ffb21a", "#4a3206"), ("#3dff5a", "#0c3a14")]


def start_frame(s, stage, frame, ox=0):
    """One 200x90 frame of the start-light board. stage 1..3 counts 3,2,1."""
    lit = stage - 1
    t = frame / 4.0
    g = [rect(ox + 6, 8, 188, 74, 18, fill=s.lin([(0, "#3a4160"), (0.2, "#20253c"), (1, "#0c0e1a")]),
              stroke="#05060c", stroke_width=2.5),
         rect(ox + 10, 11, 180, 8, 4, fill="#ffffff", opacity=0.12)]
    lamps = [(ox + 40 + k * 60, 45) for k in range(3)]
    for k, (on, off) in enumerate(LAMPS):
        x, y = lamps[k]
        g.append(circle(x, y, 24, fill="#05060c"))
        g.append(circle(x, y, 22.5, fill=s.lin([(0, "#30344a"), (1, "#0a0b12")])))
        if k != lit:
            g.append(circle(x, y, 19, fill=s.rad([(0, mix(off, on, 0.25)), (1, off)], 0.42, 0.38, 0.7)))
            g.append(ellipse(x - 6, y - 9, 7, 4, fill="#ffffff", opacity=0.3,
                             transform="rotate(-30 %s %s)" % (f(x - 6), f(y - 9))))
    # the lit lamp last, so its glow spills over the board
    on = LAMPS[lit][0]
    x, y = lamps[lit]
    glow_r = 27 + 11 * t
    g.append(circle(x, y, glow_r, fill=s.rad([(0, on, 0.9), (0.55, on, 0.3 + 0.3 * t), (1, on, 0)])))
    g.append(circle(x, y, 19, fill=s.rad([(0, "#ffffff"), (0.3 + 0.15 * t, lighten(on, 0.35)), (1, darken(on, 0.2))],
                                         0.42, 0.38, 0.7)))
    sc = 0.82 + 0.22 * t
    g.append(group(text(0, 11.5, str(4 - stage), 34, weight="800", fill="#ffffff", stroke=darken(on, 0.6),
                        stroke_width=3.5),
                   transform="translate(%s %s) scale(%s)" % (f(x), f(y), f(sc))))
    g.append(ellipse(x - 6, y - 9, 7, 4, fill="#ffffff", opacity=0.3,
                     transform="rotate(-30 %s %s)" % (f(x - 6), f(y - 9))))
    return group(g)


FRAME_W, FRAME_H, FRAME_GAP = 200, 90, 2
START_ATLASES = [("hstart1", "fstart"), ("hstart2", "nstart"), ("hstart3", "rstart")]


def start_atlas(stage):
    w = FRAME_W * 5 + FRAME_GAP * 4
    s = Svg(w, FRAME_H)
    for fr in range(5):
        ox = fr * (FRAME_W + FRAME_GAP)
        clip = s.clip(rect(ox, 0, FRAME_W, FRAME_H))
        s.add(group(start_frame(s, stage, fr, ox), clip_path=clip))
    return s


def start_plist(stage):
    tex, prefix = START_ATLASES[stage - 1]
    rows = []
    for fr in range(5):
        rows.append("    <key>%s%d.png</key>\n    <dict><key>x</key><integer>%d</integer><key>y</key><integer>0</integer>"
                    "<key>width</key><integer>%d</integer><key>height</key><integer>%d</integer></dict>"
                    % (prefix, fr + 1, fr * (FRAME_W + FRAME_GAP), FRAME_W, FRAME_H))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n<dict>\n  <key>texture</key><string>%s.png</string>\n  <key>frames</key>\n  <dict>\n'
            '%s\n  </dict>\n</dict>\n</plist>\n' % (tex, "\n".join(rows)))
