"""Menu screens, buttons, settings, high scores, help and about pages, icon."""

import math

from cars import CARS, draw_car
from race import bullet_icon, bullet_shape, dotlights, fuel_icon, shield_emblem, tyre
from svgkit import (BODY_FONT, HAND_FONT, TITLE_FONT, Svg, circle, darken, ellipse, f, group, lighten, line,
                    mix, path, poly, rect, text)
from textwrap_metrics import wrap

INK = "#1a1035"        # outlines
BG_TOP = "#1b1450"
BG_MID = "#2c1d6e"
BG_LOW = "#5a2391"
ACCENT = "#ff8a1f"
YELLOW = "#ffd21a"
CYAN = "#27d4ff"


# ---------------------------------------------------------------- shared backdrop

def backdrop(s, w=320, h=480, stars=True):
    s.add(rect(0, 0, w, h, fill=s.lin([(0, BG_TOP), (0.55, BG_MID), (1, BG_LOW)])))
    # big soft sun glow low on the right
    s.add(circle(w * 0.85, h * 0.9, 230, fill=s.rad([(0, "#ff7a3d", 0.55), (0.5, "#ff3d8b", 0.18), (1, "#ff3d8b", 0)])))
    # diagonal speed streaks, faint
    for k, (y, ln, op) in enumerate([(95, 140, 0.06), (160, 90, 0.05), (238, 170, 0.05), (330, 120, 0.06),
                                      (395, 80, 0.05)]):
        s.add(line(-10, y + 40, -10 + ln, y, stroke="#ffffff", stroke_width=3, opacity=op, stroke_linecap="round"))
    if stars:
        import random
        rnd = random.Random(5)
        for _ in range(36):
            x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.75)
            s.add(circle(x, y, rnd.uniform(0.4, 1.1), fill="#ffffff", opacity=rnd.uniform(0.15, 0.5)))


def title_text(s, x, y, label, size, fill_top=YELLOW, fill_bottom=ACCENT, anchor="middle", style="italic"):
    grad = s.lin([(0, lighten(fill_top, 0.5)), (0.45, fill_top), (1, fill_bottom)])
    return group([
        text(x + 1.5, y + 3, label, size, weight="800", style=style, fill=INK, anchor=anchor, stroke=INK,
             stroke_width=size * 0.13, opacity=0.7),
        text(x, y, label, size, weight="800", style=style, fill=grad, anchor=anchor, stroke=INK,
             stroke_width=size * 0.11),
    ])


def panel(s, x, y, w, h, r=14, fill_op=0.8):
    return group([
        rect(x, y + 3, w, h, r, fill="#000000", opacity=0.3),
        rect(x, y, w, h, r, fill=s.lin([(0, "#1d2158"), (1, "#120f38")]), opacity=fill_op,
             stroke="#6d74d8", stroke_width=1.5),
        rect(x + 2, y + 2, w - 4, h - 4, r - 2, fill="none", stroke="#ffffff", stroke_width=0.8, opacity=0.12),
    ])


# ---------------------------------------------------------------- main menu

def road_scene(s):
    """Road sweeping in from the bottom and running up the right edge."""
    d = "M 70 520 C 90 440 285 470 285 380 L 285 -20"
    s.add(path(d, fill="none", stroke="#000000", stroke_width=86, opacity=0.25))
    s.add(path(d, fill="none", stroke="#3fae3c", stroke_width=80))
    s.add(path(d, fill="none", stroke="#2e8a2e", stroke_width=80, stroke_dasharray="3 9", opacity=0.6))
    s.add(path(d, fill="none", stroke="#e8e8ec", stroke_width=62))
    s.add(path(d, fill="none", stroke="#ff3b3b", stroke_width=62, stroke_dasharray="10 10"))
    s.add(path(d, fill="none", stroke="#474b58", stroke_width=54))
    s.add(path(d, fill="none", stroke="#ffffff", stroke_width=46, opacity=0.9))
    s.add(path(d, fill="none", stroke="#3d414c", stroke_width=42))
    s.add(path(d, fill="none", stroke="#ffffff", stroke_width=2.5, stroke_dasharray="14 12", opacity=0.9))
    # cars on it
    s.add(group(draw_car(s, CARS[2]), transform="translate(265 96) scale(0.95)"))
    s.add(group(draw_car(s, CARS[1]), transform="translate(264 262)"))
    # the third car rounds the bend right of x 200, clear of the OK buttons (x 123 to 197, y 420 to 475)
    x, y, heading = bezier_point(((70, 520), (90, 440), (285, 470), (285, 380)), 0.76)
    s.add(group(draw_car(s, CARS[8]), transform="translate(%s %s) rotate(%s) scale(0.9) translate(-20 -37.5)"
                % (f(x), f(y), f(heading))))


def bezier_point(points, t):
    """Point of a cubic Bezier at t and the clockwise angle (degrees) from straight up to its tangent."""
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = points
    u = 1 - t
    x = u ** 3 * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t ** 3 * x3
    y = u ** 3 * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t ** 3 * y3
    dx = 3 * (u * u * (x1 - x0) + 2 * u * t * (x2 - x1) + t * t * (x3 - x2))
    dy = 3 * (u * u * (y1 - y0) + 2 * u * t * (y2 - y1) + t * t * (y3 - y2))
    return x, y, math.degrees(math.atan2(dx, -dy))


# The top of the menu backdrop is one flat colour down to TOP_SOLID: the title pictures of the
# how-to and about pages (frame y 5 to 45) and the gap below them (y 45 to 55) then show nothing
# but that colour, and the logo, kept inside y 5 to 45, is hidden there completely.
TOP_BAND = "#0e0a2e"
TOP_SOLID = 56
TOP_FADE = 104


def menu_backdrop(w=320, h=480):
    """The menu background without its logo: sky, road and the flat top band."""
    s = Svg(w, h)
    backdrop(s)
    road_scene(s)
    s.add(rect(0, 0, w, TOP_FADE, fill=s.lin([(0, TOP_BAND, 1), (TOP_SOLID / TOP_FADE, TOP_BAND, 1),
                                             (1, TOP_BAND, 0)])))
    import random
    rnd = random.Random(11)
    for _ in range(9):  # a few stars on the band, clear of the logo's box
        x, y = rnd.uniform(0, w), rnd.uniform(4, 42)
        if 52 < x < 236:
            continue
        s.add(circle(x, y, rnd.uniform(0.4, 1.0), fill="#ffffff", opacity=rnd.uniform(0.2, 0.5)))
    return s


def menu_logo(s):
    """The "vantrel" logo with its swoosh, inside y 5 to 45."""
    return group([
        path("M 40 44 Q 150 35 266 38 Q 150 39.5 40 44 Z", fill=CYAN, stroke=CYAN, stroke_width=1.5,
             stroke_linejoin="round", opacity=0.9),
        title_text(s, 148, 38, "vantrel", 40),
    ])


def menu_blank(w=320, h=480):
    s = Svg(w, h)
    s.add(_inner(s, menu_backdrop(w, h)))
    s.add(menu_logo(s))
    return s


def launch_picture(w=320, h=480):
    """Default.png: shown while the game starts, the menu's backdrop with the name large."""
    s = Svg(w, h)
    s.add(_inner(s, menu_backdrop(w, h)))
    s.add(panel(s, 24, 150, 272, 130, r=18, fill_op=0.85))
    s.add(path("M 52 232 Q 160 218 272 224 Q 160 226 52 232 Z", fill=CYAN, stroke=CYAN, stroke_width=2,
               stroke_linejoin="round", opacity=0.9))
    s.add(title_text(s, 157, 222, "vantrel", 62))
    s.add(text(160, 262, "a small arcade driving game", 15, family=HAND_FONT, weight="bold", fill=CYAN))
    return s


# ---------------------------------------------------------------- buttons

ICONS = {}


def icon_play(cx, cy, col):
    return poly([(cx - 6, cy - 8), (cx + 9, cy), (cx - 6, cy + 8)], fill=col, stroke_linejoin="round", stroke=col,
                stroke_width=2)


def icon_car(s, cx, cy, col):
    return group(draw_car(s, CARS[1]), transform="translate(%s %s) rotate(90) scale(0.36) translate(-20 -37.5)"
                 % (f(cx), f(cy)))


def icon_gear(cx, cy, col):
    pts = []
    for k in range(16):
        a = k * math.pi / 8
        r = 10 if k % 2 == 0 else 7.5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return group([poly(pts, fill=col, stroke=col, stroke_width=1.5, stroke_linejoin="round"),
                  circle(cx, cy, 3.4, fill="#000000", opacity=0.45)])


def icon_question(cx, cy, col):
    return group([circle(cx, cy, 10.5, fill="none", stroke=col, stroke_width=2.6),
                  text(cx, cy + 6, "?", 17, weight="800", fill=col)])


def icon_calendar(cx, cy, col):
    return group([rect(cx - 10, cy - 8, 20, 18, 3, fill="none", stroke=col, stroke_width=2.4),
                  rect(cx - 10, cy - 8, 20, 5, 2, fill=col),
                  line(cx - 5, cy - 11, cx - 5, cy - 6, stroke=col, stroke_width=2.4, stroke_linecap="round"),
                  line(cx + 5, cy - 11, cx + 5, cy - 6, stroke=col, stroke_width=2.4, stroke_linecap="round"),
                  text(cx, cy + 7.5, "1", 11, weight="800", fill=col)])


def icon_info(cx, cy, col):
    return group([circle(cx, cy, 10.5, fill="none", stroke=col, stroke_width=2.6),
                  text(cx, cy + 6, "i", 17, weight="800", fill=col)])


BUTTONS = {
    "play": ("PLAY", "play"),
    "choosecar": ("CHOOSE CAR", "car"),
    "settings": ("SETTINGS", "gear"),
    "howtoplay": ("HOW TO PLAY", "question"),
    "aboutus": ("ABOUT", "info"),
    "daily": ("DAILY", "calendar"),
}

BTN_BASE = ("#ffb13d", "#ff6a1a", "#c2380a")     # top, middle, bottom
BTN_HOT = ("#fff27a", "#ffc21a", "#ff7a0a")


def menu_button(key, pressed, w=215, h=53):
    label, icon = BUTTONS[key]
    s = Svg(w, h)
    top, mid, bot = BTN_HOT if pressed else BTN_BASE
    dy = 2 if pressed else 0
    # drop (the button's thickness); shrinks when pressed
    s.add(rect(3, 6, w - 6, h - 8, 14, fill=darken(bot, 0.45)))
    if pressed:
        s.add(rect(1, 1, w - 2, h - 3, 16, fill="none", stroke="#fff6a0", stroke_width=2, opacity=0.8))
    face_h = h - 12
    s.add(rect(3, 3 + dy, w - 6, face_h, 13, fill=s.lin([(0, top), (0.5, mid), (1, bot)]), stroke=INK,
               stroke_width=2))
    s.add(rect(8, 5 + dy, w - 16, face_h * 0.4, 9, fill="#ffffff", opacity=0.35 if not pressed else 0.5))
    cy = 3 + dy + face_h / 2
    ic = "#ffffff"
    icon_x = 28
    if icon == "play":
        s.add(icon_play(icon_x, cy, ic))
    elif icon == "car":
        s.add(icon_car(s, icon_x, cy, ic))
    elif icon == "gear":
        s.add(icon_gear(icon_x, cy, ic))
    elif icon == "question":
        s.add(icon_question(icon_x, cy, ic))
    else:
        s.add(icon_info(icon_x, cy, ic))
    s.add(line(48, 9 + dy, 48, face_h - 3 + dy, stroke=INK, stroke_width=1.2, opacity=0.3))
    s.add(text(131, cy + 7, label, 20, weight="bold", fill="#ffffff", stroke=INK, stroke_width=3.2))
    return s


def compact_menu_button(key, pressed, w=74, h=53):
    """A menu button of the same face as the column's, narrow: its icon over its word."""
    label, icon = BUTTONS[key]
    s = Svg(w, h)
    top, mid, bot = BTN_HOT if pressed else BTN_BASE
    dy = 2 if pressed else 0
    s.add(rect(3, 6, w - 6, h - 8, 12, fill=darken(bot, 0.45)))
    if pressed:
        s.add(rect(1, 1, w - 2, h - 3, 14, fill="none", stroke="#fff6a0", stroke_width=2, opacity=0.8))
    face_h = h - 12
    s.add(rect(3, 3 + dy, w - 6, face_h, 11, fill=s.lin([(0, top), (0.5, mid), (1, bot)]), stroke=INK,
               stroke_width=2))
    s.add(rect(7, 5 + dy, w - 14, face_h * 0.4, 8, fill="#ffffff", opacity=0.35 if not pressed else 0.5))
    if icon == "calendar":
        s.add(group([icon_calendar(0, 0, "#ffffff")],
                    transform="translate(%s %s) scale(0.8)" % (f(w / 2), f(15 + dy))))
    s.add(text(w / 2, 37 + dy, label, 13, weight="bold", fill="#ffffff", stroke=INK, stroke_width=2.6))
    return s


def small_button(w, h, label, base=("#8cff7a", "#2fc244", "#138a2a"), size=15, pressed=False):
    s = Svg(w, h)
    top, mid, bot = base
    s.add(rect(1.5, 3, w - 3, h - 3.5, h / 2 - 1.5, fill=darken(bot, 0.5)))
    s.add(rect(1.5, 1, w - 3, h - 4, (h - 4) / 2, fill=s.lin([(0, top), (0.5, mid), (1, bot)]), stroke=INK,
               stroke_width=1.5))
    s.add(rect(5, 2.5, w - 10, (h - 4) * 0.38, (h - 4) * 0.19, fill="#ffffff", opacity=0.35))
    s.add(text(w / 2, h / 2 + size * 0.33, label, size, weight="bold", fill="#ffffff", stroke=INK, stroke_width=2.6))
    return s


def ok_button():
    return small_button(74, 27, "OK", size=15)


# The score board's switch between this machine's board and the world's: blue, so it never
# reads as OK beside it.
BOARD_SWITCH_BASE = ("#8fb4ff", "#3f6fe0", "#1f3f9a")


def board_switch_button(label):
    return small_button(74, 27, label, base=BOARD_SWITCH_BASE, size=13)


def arrow_button(direction, size=40):
    s = Svg(size, size)
    c = size / 2
    s.add(circle(c, c + 1.5, 18.5, fill="#000000", opacity=0.35))
    s.add(circle(c, c, 18, fill=s.lin([(0, BTN_BASE[0]), (0.5, BTN_BASE[1]), (1, BTN_BASE[2])]), stroke=INK,
                 stroke_width=2))
    s.add(ellipse(c, c - 9, 12, 6, fill="#ffffff", opacity=0.35))
    sgn = 1 if direction == "next" else -1
    pts = [(c - 4 * sgn, c - 9), (c + 6 * sgn, c), (c - 4 * sgn, c + 9)]
    s.add(path("M %s %s L %s %s L %s %s" % tuple(f(v) for p in pts for v in p), fill="none", stroke=INK,
               stroke_width=7.5, stroke_linecap="round", stroke_linejoin="round"))
    s.add(path("M %s %s L %s %s L %s %s" % tuple(f(v) for p in pts for v in p), fill="none", stroke="#ffffff",
               stroke_width=4, stroke_linecap="round", stroke_linejoin="round"))
    return s


# ---------------------------------------------------------------- car chooser

def car_stage(w=300, h=190):
    s = Svg(w, h)
    cx, cy, rx, ry, th = 150, 92, 140, 42, 13
    # spotlight cones
    for x in (40, 260):
        s.add(poly([(x - 8, 0), (x + 8, 0), (cx + (x - cx) * 0.2 + 60, cy), (cx + (x - cx) * 0.2 - 60, cy)],
                   fill=s.lin([(0, "#ffffff", 0.22), (1, "#ffffff", 0)])))
    s.add(ellipse(cx, cy + th + 22, rx + 6, ry * 0.9, fill=s.rad([(0, "#000000", 0.5), (1, "#000000", 0)])))
    # platform side band
    s.add(path("M %s %s A %s %s 0 0 0 %s %s L %s %s A %s %s 0 0 1 %s %s Z" % (
        f(cx - rx), f(cy), f(rx), f(ry), f(cx + rx), f(cy), f(cx + rx), f(cy + th), f(rx), f(ry), f(cx - rx),
        f(cy + th)), fill=s.lin([(0, "#3a2a8a"), (0.5, "#7a6ae0"), (1, "#2a1c66")], 0, 0, 1, 0), stroke=INK,
        stroke_width=1.5))
    # neon rim lights on the band
    for k in range(15):
        a = math.pi * (k + 0.5) / 15
        x = cx - rx * math.cos(a)
        y = cy + th / 2 + ry * math.sin(a)
        s.add(circle(x, y, 1.6, fill="#aef6ff"))
    s.add(ellipse(cx, cy, rx, ry, fill=s.rad([(0, "#6c6fb8"), (0.7, "#3d3f86"), (1, "#2a2a66")]), stroke="#27d4ff",
                  stroke_width=2.5))
    s.add(ellipse(cx, cy, rx - 14, ry - 5, fill="none", stroke="#ffffff", stroke_width=1, opacity=0.25))
    s.add(ellipse(cx, cy, rx - 45, ry - 15, fill="none", stroke="#ffffff", stroke_width=1, opacity=0.15))
    s.add(ellipse(cx - 30, cy - 16, 60, 10, fill="#ffffff", opacity=0.12))
    return s


def big_car(car_no, w=190, h=140):
    s = Svg(w, h)
    sc, ang = 2.05, 70
    s.add(ellipse(w / 2 + 2, h / 2 + 16, 86, 22, fill=s.rad([(0, "#000000", 0.55), (1, "#000000", 0)])))
    s.add(group(draw_car(s, CARS[car_no]),
                transform="translate(%s %s) rotate(%s) scale(%s) translate(-20 -37.5)" % (f(w / 2), f(h / 2), ang, f(sc))))
    return s


# ---------------------------------------------------------------- settings

def setting_bg(w=320, h=480):
    s = Svg(w, h)
    backdrop(s)
    s.add(title_text(s, 160, 60, "SETTINGS", 36))
    # The panel reaches nearly to the screen's edges so that the slider (frame x 10 to 310) and
    # its focus ring (3 points outside it) stay well inside the rounded border.
    s.add(panel(s, 1, 84, 318, 278))
    s.add(text(25, 100, "Sound", 11, family=BODY_FONT, weight="bold", fill="#a9b0ff", anchor="start"))
    s.add(text(25, 163, "Volume", 15, family=BODY_FONT, weight="bold", fill="#ffffff", anchor="start"))
    s.add(text(295, 163, "music & effects", 11, family=HAND_FONT, weight="bold", fill="#a9b0ff", anchor="end"))
    # slider groove under the red bar and the knob (slider frame 10,173.5 300x30)
    s.add(rect(10, 182.5, 300, 12, 6, fill="#07081a", stroke="#6d74d8", stroke_width=1))
    s.add(rect(14, 184, 292, 3, 1.5, fill="#ffffff", opacity=0.08))
    for k in range(11):
        x = 16 + k * 28.8
        s.add(rect(x - 0.5, 199, 1, 4 if k % 5 else 6, 0, fill="#a9b0ff", opacity=0.6))
    s.add(line(20, 225, 300, 225, stroke="#6d74d8", stroke_width=1, opacity=0.6))
    s.add(text(25, 244, "Controls", 11, family=BODY_FONT, weight="bold", fill="#a9b0ff", anchor="start"))
    s.add(text(160, 300, "Tilt, arrow keys or a gamepad steer.", 11, family=BODY_FONT, fill="#cdd1ff"))
    # The race's own switch in a panel of its own below OK: the ghost switch (frames 25, 395
    # and 260, 393).
    s.add(panel(s, 1, 370, 318, 68))
    s.add(text(25, 386, "Race", 11, family=BODY_FONT, weight="bold", fill="#a9b0ff", anchor="start"))
    return s


def toggle_text_button(w, h, label, on):
    base = ("#8cff7a", "#2fc244", "#138a2a") if on else ("#b8bccb", "#7d8296", "#4d5165")
    return small_button(w, h, label, base=base, size=13 if h < 26 else 15)


def toggle_icon(on, size=32):
    s = Svg(size, size)
    c = size / 2
    col = "#3dff5a" if on else "#5a5f76"
    if on:
        s.add(circle(c, c, 15.5, fill=s.rad([(0, "#3dff5a", 0.6), (1, "#3dff5a", 0)])))
    s.add(circle(c, c, 12.5, fill=s.rad([(0, lighten(col, 0.5) if on else "#3a3e52"), (1, darken(col, 0.35))],
                                        0.4, 0.35, 0.75), stroke=INK, stroke_width=1.8))
    # power symbol
    s.add(path("M %s %s A 6.5 6.5 0 1 0 %s %s" % (f(c - 4), f(c - 5), f(c + 4), f(c - 5)), fill="none",
               stroke="#ffffff" if on else "#8d92aa", stroke_width=2.4, stroke_linecap="round"))
    s.add(line(c, c - 8, c, c - 1, stroke="#ffffff" if on else "#8d92aa", stroke_width=2.4, stroke_linecap="round"))
    s.add(ellipse(c - 3.5, c - 6.5, 5, 2.6, fill="#ffffff", opacity=0.35))
    return s


def volumebar(w=30, h=10):
    s = Svg(w, h)
    grad = s.lin([(0, "#ff8a7a"), (0.45, "#f0202a"), (1, "#9a0c14")])
    # rounded left cap inside the first 10 px, uniform and square after it
    s.add(path("M 5 0 L %s 0 L %s %s L 5 %s A 5 5 0 0 1 5 0 Z" % (w, w, h, h), fill=grad))
    s.add(rect(5, 1.5, w - 5, 2, 0, fill="#ffffff", opacity=0.4))
    return s


def slider_knob(size=24):
    s = Svg(size, size)
    c = size / 2
    s.add(circle(c, c + 1, 10.5, fill="#000000", opacity=0.4, filter=s.blur(0.8)))
    s.add(circle(c, c, 10, fill=s.rad([(0, "#ffffff"), (0.7, "#dfe3f0"), (1, "#9aa0b8")], 0.4, 0.35, 0.7),
                 stroke=INK, stroke_width=1.5))
    s.add(circle(c, c, 4.5, fill=s.rad([(0, "#ff8a7a"), (1, "#c0101a")], 0.4, 0.35, 0.7), stroke="#7a0810",
                 stroke_width=0.8))
    return s


# ---------------------------------------------------------------- high scores

def trophy(s, cx, cy, sc):
    gold = s.lin([(0, "#fff4a0"), (0.4, "#ffd21a"), (1, "#c77a00")], 0, 0, 1, 1)
    g = [
        path("M -9 -9 Q -15 -9 -14 -3 Q -13 2 -6 3", fill="none", stroke=INK, stroke_width=3.5),
        path("M 9 -9 Q 15 -9 14 -3 Q 13 2 6 3", fill="none", stroke=INK, stroke_width=3.5),
        path("M -9 -9 Q -15 -9 -14 -3 Q -13 2 -6 3", fill="none", stroke="#ffd21a", stroke_width=1.6),
        path("M 9 -9 Q 15 -9 14 -3 Q 13 2 6 3", fill="none", stroke="#ffd21a", stroke_width=1.6),
        path("M -10 -11 L 10 -11 L 9 -1 Q 7 6 0 7 Q -7 6 -9 -1 Z", fill=gold, stroke=INK, stroke_width=1.5),
        rect(-2, 6, 4, 5, 0, fill=gold, stroke=INK, stroke_width=1.2),
        rect(-7, 10.5, 14, 4, 1, fill=gold, stroke=INK, stroke_width=1.2),
        rect(-6, -9, 2.5, 8, 1, fill="#ffffff", opacity=0.55),
    ]
    return group(g, transform="translate(%s %s) scale(%s)" % (f(cx), f(cy), f(sc)))


def score_bg(w=320, h=480):
    s = Svg(w, h)
    backdrop(s)
    s.add(trophy(s, 160, 44, 2.0))
    s.add(title_text(s, 160, 118, "HIGH SCORES", 34))
    # The table (frame 85, 186, 210, 261) draws each row's name from x 90 and centres its score
    # on x 252.5, in the labels' default black: the rows are light cards so that text reads.
    s.add(text(90, 176, "NAME", 12, weight="bold", fill="#a9b0ff", anchor="start", spacing=1.5))
    s.add(text(252.5, 176, "SCORE", 12, weight="bold", fill="#a9b0ff", anchor="middle", spacing=1.5))
    # The ranks sit at the right end of their rows, centred on each row: the left edge belongs
    # to the OK button (1.5, 420, 74, 27), which would crowd the fifth.
    s.add(panel(s, 78, 183, 241, 267, r=12, fill_op=0.85))
    for k in range(5):
        y = 186 + k * 52
        top, bottom = ("#f4f5ff", "#dadcf4") if k % 2 == 0 else ("#e8eaff", "#cdd0ee")
        s.add(rect(83, y + 3, 209, 47, 8, fill=s.lin([(0, top), (1, bottom)]), stroke="#6d74d8",
                   stroke_width=1))
        s.add(line(220, y + 10, 220, y + 43, stroke="#9aa0d8", stroke_width=1, opacity=0.7))
    rank_x = 304.5
    medals = [("#ffe066", "#c78a00"), ("#eef1f8", "#8a93a8"), ("#ffb070", "#a0521a")]
    for k, (c1, c2) in enumerate(medals):
        cy = 186 + 26 + k * 52
        s.add(path("M %s %s L %s %s L %s %s Z M %s %s L %s %s L %s %s Z" % (
            f(rank_x - 3), f(cy - 7), f(rank_x - 6), f(cy - 19), f(rank_x), f(cy - 10),
            f(rank_x + 3), f(cy - 7), f(rank_x + 6), f(cy - 19), f(rank_x), f(cy - 10)), fill="#e8202a"))
        s.add(circle(rank_x, cy, 10.5, fill=s.rad([(0, lighten(c1, 0.5)), (0.6, c1), (1, c2)], 0.4, 0.35, 0.75),
                     stroke=INK, stroke_width=1.6))
        s.add(text(rank_x, cy + 4.5, str(k + 1), 13, weight="800", fill=INK))
    for k in (3, 4):
        cy = 186 + 26 + k * 52
        s.add(circle(rank_x, cy, 9.5, fill="#2a2e6a", stroke="#6d74d8", stroke_width=1.5))
        s.add(text(rank_x, cy + 4.5, "%d" % (k + 1), 13, weight="800", fill="#c9ceff"))
    return s


def daily_bg(w=320, h=480):
    """The daily race's screen: its title, a line for the date and the streak (labels drawn
    by the game at 85, 128 and 85, 150), the day's board in the high scores' table (frame 85,
    186, 210, 261) and RACE above OK at the left edge."""
    s = Svg(w, h)
    backdrop(s)
    s.add(group([icon_calendar(0, 0, YELLOW)], transform="translate(160 40) scale(1.6)"))
    s.add(title_text(s, 160, 100, "DAILY RACE", 34))
    s.add(panel(s, 78, 118, 241, 52, r=12, fill_op=0.85))
    s.add(text(90, 176, "NAME", 12, weight="bold", fill="#a9b0ff", anchor="start", spacing=1.5))
    s.add(text(252.5, 176, "SCORE", 12, weight="bold", fill="#a9b0ff", anchor="middle", spacing=1.5))
    s.add(panel(s, 78, 183, 241, 267, r=12, fill_op=0.85))
    for k in range(5):
        y = 186 + k * 52
        top, bottom = ("#f4f5ff", "#dadcf4") if k % 2 == 0 else ("#e8eaff", "#cdd0ee")
        s.add(rect(83, y + 3, 209, 47, 8, fill=s.lin([(0, top), (1, bottom)]), stroke="#6d74d8",
                   stroke_width=1))
        s.add(line(220, y + 10, 220, y + 43, stroke="#9aa0d8", stroke_width=1, opacity=0.7))
        s.add(text(304.5, y + 30.5, "%d" % (k + 1), 13, weight="800", fill="#c9ceff"))
    return s


# ---------------------------------------------------------------- how to play / about

def help_bg(w=320, h=480):
    s = Svg(w, h)
    s.add(rect(0, 0, w, h, fill=s.lin([(0, "#0c0a2a"), (1, "#1a1048")]), opacity=0.9))
    s.add(rect(5, 48, w - 10, 397, 12, fill="#000000", opacity=0.25, stroke="#6d74d8", stroke_width=1.5))
    s.add(rect(0, 46, w, 2, fill=s.lin([(0, CYAN, 0), (0.5, CYAN, 0.9), (1, CYAN, 0)], 0, 0, 1, 0)))
    s.add(rect(0, 445, w, 2, fill=s.lin([(0, CYAN, 0), (0.5, CYAN, 0.9), (1, CYAN, 0)], 0, 0, 1, 0)))
    return s


TITLE_FRAME_Y = 5  # the title pictures stand at (0, 5, 320, 40) over their screen's backgrounds


def page_title(label, backgrounds, w=320, h=40):
    """A page title on an opaque band that repeats, pixel for pixel, the full-screen pictures
    beneath its frame, so nothing behind the title shows through and the band has no edge."""
    s = Svg(w, h)
    for layer in backgrounds:
        s.add(group(_inner(s, layer()), transform="translate(0 %s)" % f(-TITLE_FRAME_Y)))
    s.add(title_text(s, w / 2, 31, label, 28))
    return s


def paragraph(x, y, width, body, size=12.5, lead=16, fill="#ffffff", family=BODY_FONT, weight="normal"):
    lines = wrap(body, size, width, bold=(weight == "bold"))
    out = []
    for k, ln in enumerate(lines):
        out.append(text(x, y + k * lead, ln, size, family=family, weight=weight, fill=fill, anchor="start"))
    return "".join(out), y + len(lines) * lead


def key_cap(x, y, label, w=18):
    return group([rect(x, y, w, 16, 3, fill="#e9edf7", stroke=INK, stroke_width=1.2),
                  rect(x + 1.5, y + 11.5, w - 3, 3, 1.5, fill="#9aa0b8"),
                  text(x + w / 2, y + 11.5, label, 9.5, weight="bold", fill=INK)])


def help_text(w=320, h=700):
    s = Svg(w, h)
    tx, tw = 78, 232
    y = 10

    def section(title, body, pic, extra_h=0):
        nonlocal y
        s.add(text(tx, y + 14, title, 15, weight="bold", fill=YELLOW, anchor="start"))
        para, end = paragraph(tx, y + 31, tw, body, size=12.5, lead=15)
        s.add(para)
        top = y
        y = max(end - 4 + extra_h, y + 58)
        pic(top, y)
        s.add(line(16, y + 3, w - 16, y + 3, stroke="#6d74d8", stroke_width=1, opacity=0.45))
        y += 10

    def pic_steer(top, bottom):
        cy = (top + bottom) / 2
        s.add(group(draw_car(s, CARS[1]), transform="translate(38 %s) scale(0.6) translate(-20 -37.5)" % f(cy)))
        for sgn in (-1, 1):
            x = 38 + sgn * 22
            s.add(path("M %s %s L %s %s L %s %s Z" % (f(x), f(cy - 6), f(x + sgn * 8), f(cy), f(x), f(cy + 6)),
                       fill=CYAN))

    def pic_fire(top, bottom):
        cy = (top + bottom) / 2
        s.add(group(bullet_icon_g(s), transform="translate(15 %s)" % f(cy - 23)))

    def pic_road(top, bottom):
        cy = (top + bottom) / 2
        s.add(rect(14, cy - 26, 48, 52, 6, fill="#3fae3c"))
        s.add(rect(24, cy - 26, 28, 52, 0, fill="#474b58"))
        s.add(rect(26, cy - 26, 2, 52, 0, fill="#ffffff"))
        s.add(rect(48, cy - 26, 2, 52, 0, fill="#ffffff"))
        s.add(rect(37, cy - 22, 2, 12, 0, fill="#ffffff"))
        s.add(rect(37, cy - 2, 2, 12, 0, fill="#ffffff"))
        s.add(group(draw_car(s, CARS[1]), transform="translate(38 %s) scale(0.42) translate(-20 -37.5)" % f(cy + 4)))

    def pic_fuel(top, bottom):
        s.add(group(fuel_icon_g(s), transform="translate(16 %s)" % f((top + bottom) / 2 - 22.5)))

    def pic_shield(top, bottom):
        cy = (top + bottom) / 2
        s.add(circle(38, cy, 22, fill=s.rad([(0, "#6fe8ff", 0.5), (1, "#6fe8ff", 0)])))
        s.add(shield_emblem(s, 38, cy, 1.0))

    def pic_crash(top, bottom):
        cy = (top + bottom) / 2
        s.add(group(tyre_g(s), transform="translate(16 %s) scale(0.85)" % f(cy - 28)))
        s.add(group(dotlights_g(s), transform="translate(14 %s)" % f(cy + 12)))

    def pic_speed(top, bottom):
        cy = (top + bottom) / 2
        s.add(circle(38, cy, 19, fill="#e9edf7", stroke=INK, stroke_width=2))
        s.add(circle(38, cy, 15.5, fill="none", stroke="#9aa0b8", stroke_width=1))
        for k in range(7):
            a = math.radians(210 - k * 40)
            s.add(line(38 + 12 * math.cos(a), cy - 12 * math.sin(a), 38 + 15 * math.cos(a), cy - 15 * math.sin(a),
                       stroke=INK, stroke_width=1.5))
        a = math.radians(20)
        s.add(line(38, cy, 38 + 13 * math.cos(a), cy - 13 * math.sin(a), stroke="#e8202a", stroke_width=2.5,
                   stroke_linecap="round"))
        s.add(circle(38, cy, 2.5, fill=INK))

    def pic_scores(top, bottom):
        s.add(trophy(s, 38, (top + bottom) / 2, 1.3))

    section("STEER", "Tilt the device, or use the Left and Right arrow keys or a gamepad's left stick. "
                     "At the start, steer right to take the wheel, or the car runs off to the left.",
            pic_steer)
    section("FIRE", "Click, tap or press Space to fire a pair of bullets. You carry 5 bullets; "
                    "bullet boxes on the road refill them. Every car you shoot scores 50 points.", pic_fire)
    section("STAY ON THE ROAD", "You score 2 points a second on the road and none off it. "
                                "Off the road your fuel burns twice as fast - watch for \u201cCome on Road\u201d!",
            pic_road)
    section("FUEL", "Pick up fuel cans to refill the tank. \u201cFuel Reducing\u201d warns you when it runs low; "
                    "an empty tank loses the race.", pic_fuel)
    section("SHIELD", "Grab a shield to be crash-proof for about 8 seconds.", pic_shield)
    section("CRASHES", "Three crashes - into traffic or the tyres by the roadside - lose the race. "
                       "The crash lights at the top show the lives left.", pic_crash)
    section("SPEED", "Every 30 seconds the race gets faster. Hold on!", pic_speed)
    section("HIGH SCORES", "After a race, enter your name to get onto the top-five board.", pic_scores)
    s.add(text(w / 2, min(y + 18, h - 10), "Have a good drive!", 16, family=HAND_FONT, weight="bold", fill=CYAN))
    return s, y


# small wrappers so the help page can reuse the pick-up drawings inline
def _inner(svg_obj, other):
    """Move another Svg's defs into svg_obj and return its body as a group."""
    body = "\n".join(other.body)
    # rename ids to avoid clashes
    prefix = svg_obj.uid("n") + "_"
    defs = "\n".join(other.defs)
    import re
    ids = set(re.findall(r'id="([^"]+)"', defs))
    for i in sorted(ids, key=len, reverse=True):
        defs = re.sub(r'(id="|url\(#)%s([")])' % re.escape(i), lambda m: m.group(1) + prefix + i + m.group(2), defs)
        body = re.sub(r'url\(#%s\)' % re.escape(i), "url(#%s%s)" % (prefix, i), body)
    svg_obj.defn(defs)
    return body


def bullet_icon_g(s):
    return _inner(s, bullet_icon())


def fuel_icon_g(s):
    return _inner(s, fuel_icon())


def tyre_g(s):
    return _inner(s, tyre())


def dotlights_g(s):
    return _inner(s, dotlights(2))


def concep(w=320, h=490):
    s = Svg(w, h)
    # opaque, in the colour of the band above it, so the menu picture beneath never shows through
    s.add(rect(0, 0, w, h, fill=TOP_BAND))
    s.add(title_text(s, w / 2, 62, "vantrel", 46))
    s.add(text(w / 2, 86, "a small arcade driving game", 14, family=HAND_FONT, weight="bold", fill=CYAN))
    # three player cars
    for k, n in enumerate((1, 11, 6)):
        s.add(group(draw_car(s, CARS[n]), transform="translate(%s 100)" % f(95 + k * 45)))
    y = 200
    blocks = [
        ("THE GAME", "Race down an endless road, dodge the traffic, keep your tank full and shoot your way "
                     "through. Three crashes or an empty tank and the race is over - how far can you go?"),
        ("MADE BY", "The vantrel team. The game runs on its own small 2D engine and widget toolkit, "
                    "built on SDL2."),
        ("ART & SOUND", "Drawn and synthesised for this game with free tools."),
        ("FONTS", "Liberation Sans, Open Sans and Comic Neue."),
    ]
    for title, body in blocks:
        s.add(text(22, y, title, 14, weight="bold", fill=YELLOW, anchor="start"))
        para, end = paragraph(22, y + 18, 280, body, size=12.5, lead=16)
        s.add(para)
        y = end + 14
    s.add(text(w / 2, min(y + 22, h - 12), "Thanks for playing!", 18, family=HAND_FONT, weight="bold", fill="#ffffff"))
    return s, y


# ---------------------------------------------------------------- icon

def app_icon(size=256):
    s = Svg(256, 256)  # drawn on a 256 grid; smaller icons are the same drawing scaled
    s.add(rect(8, 8, 240, 240, 52, fill=s.lin([(0, "#3a2a9a"), (0.6, "#2c1d6e"), (1, "#ff5a3d")])))
    clip = s.clip(rect(8, 8, 240, 240, 52))
    road = [
        poly([(40, 256), (216, 256), (160, 0), (96, 0)], fill="#3fae3c"),
        poly([(58, 256), (198, 256), (148, 0), (108, 0)], fill="#474b58"),
        poly([(66, 256), (74, 256), (114, 0), (111, 0)], fill="#ffffff"),
        poly([(182, 256), (190, 256), (145, 0), (142, 0)], fill="#ffffff"),
    ]
    for k in range(5):
        y0 = 10 + k * 52
        wd = 2 + y0 / 60
        road.append(rect(128 - wd / 2, y0, wd, 22, 0, fill="#ffd21a"))
    s.add(group(road, clip_path=clip))
    s.add(group(draw_car(s, CARS[1]), transform="translate(128 142) scale(2.2) translate(-20 -37.5)"))
    s.add(rect(8, 8, 240, 240, 52, fill="none", stroke="#ffffff", stroke_width=5, opacity=0.35))
    s.add(rect(20, 16, 216, 70, 35, fill="#ffffff", opacity=0.10, clip_path=clip))
    return s
