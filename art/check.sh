#!/usr/bin/env bash
# Check Resources/: every file the game loads is there, every picture is an
# 8-bit RGBA PNG of exactly the right size with its @2x and @4x variants at two
# and four times that size, the roadside strips tile, the
# start-light atlases are consistent and every sound decodes.
# Needs only python3 and sox (for the sound check).
set -euo pipefail
RES="$(cd "$(dirname "${BASH_SOURCE[0]}")/../Resources" && pwd)"

python3 - "$RES" <<'EOF'
import os, re, struct, sys, zlib

res = sys.argv[1]
fails = []

def expect(cond, msg):
    if not cond:
        fails.append(msg)

# name -> (width, height)
sizes = {
    "road.png": (224, 460), "road_stroke_2.png": (10, 50),
    "road_side_land_left.png": (48, 450), "road_side_land_right.png": (48, 450),
    "tyre.png": (45, 45),
    "shield_car3.png": (50, 85), "shield_car2.png": (50, 85), "shield_car(extra).png": (50, 85),
    "navigation_bar.png": (320, 30),
    "dotlight_three.png": (48, 13), "dotlight_two.png": (48, 13), "dotlight_one.png": (48, 13),
    "dotlight_blank.png": (48, 13),
    "fuel_icon.png": (45, 45), "shield_icon.png": (45, 45), "bullet_icon.png": (46, 46),
    "bullet_from_car.png": (8, 20), "start_img.png": (179, 51),
    "menu_blank.png": (320, 480), "Default.png": (320, 480),
    "play_button.png": (215, 53), "choosecar.png": (215, 53), "settings.png": (215, 53),
    "howtoplay.png": (215, 53), "aboutus.png": (215, 53), "play_hover.png": (215, 53),
    "choosecar_hover.png": (215, 53), "settings_hover.png": (215, 53), "howtoplay_active.png": (215, 53),
    "aboutus_active.png": (215, 53), "daily.png": (74, 53), "daily_active.png": (74, 53),
    "ok_button.png": (74, 27), "race_button.png": (74, 27), "daily_bg.png": (320, 480),
    "ghosts_on.png": (229, 29), "ghosts_off.png": (229, 29),
    "car_stage.png": (300, 190), "Red_car.png": (190, 140), "Green_car.png": (190, 140),
    "Yellow_car.png": (190, 140), "previous.png": (40, 40), "next.png": (40, 40),
    "setting_bg.png": (320, 480), "sound_on.png": (174, 23), "sound_off.png": (174, 23),
    "vibration_on.png": (229, 29), "vibration_off.png": (229, 29), "on_icon.png": (32, 32),
    "off_icon.png": (32, 32), "volumebar_red1.png": (30, 10), "sound_slider_indicator.png": (24, 24),
    "socrebg4.png": (320, 480), "help_bg.png": (320, 480), "11th-com.png": (320, 40),
    "help_text.png": (320, 700), "about-us.png": (320, 40), "concep.png": (320, 490),
    "vantrel.png": (256, 256), "vantrel_128.png": (128, 128), "vantrel_48.png": (48, 48),
    "world_button.png": (74, 27), "local_button.png": (74, 27),
}
for n in range(1, 12):
    sizes["car%d.png" % n] = (40, 75)
for n in range(1, 6):
    sizes["b-%d.png" % n] = (66, 26)
for n in range(1, 21):
    sizes["car_%d.png" % n] = (95, 22)


def read_png(path, decode=True):
    """Decode an 8-bit PNG into (w, h, colour type, rows of RGBA tuples or None)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos, idat, w = 8, b"", None
    chunks = []
    while pos < len(data):
        ln, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + ln]
        chunks.append(tag)
        if tag == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif tag == b"IDAT":
            idat += body
        pos += 12 + ln
    rows = None
    if decode and ctype == 6 and depth == 8:
        raw, stride, rows, prev = zlib.decompress(idat), w * 4, [], bytearray(w * 4)
        for y in range(h):
            kind = raw[y * (stride + 1)]
            row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
            for i in range(stride):
                a = row[i - 4] if i >= 4 else 0
                b = prev[i]
                c = prev[i - 4] if i >= 4 else 0
                if kind == 1: row[i] = (row[i] + a) & 255
                elif kind == 2: row[i] = (row[i] + b) & 255
                elif kind == 3: row[i] = (row[i] + (a + b) // 2) & 255
                elif kind == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            rows.append([tuple(row[i:i + 4]) for i in range(0, stride, 4)])
            prev = row
    return w, h, depth, ctype, chunks, rows

images = {}

def check_png(name, want):
    path = os.path.join(res, name)
    if not os.path.isfile(path):
        fails.append("missing: " + name)
        return
    info = read_png(path)
    if info is None:
        fails.append("not a PNG: " + name)
        return
    w, h, depth, ctype, chunks, rows = info
    expect((w, h) == want, "%s: %dx%d, want %dx%d" % (name, w, h, want[0], want[1]))
    expect(depth == 8 and ctype == 6, "%s: not 8-bit RGBA" % name)
    expect(b"tIME" not in chunks, "%s: carries a time stamp" % name)
    if rows:
        images[name] = rows
        alpha = [p[3] for r in rows for p in r]
        expect(max(alpha) > 0, "%s: fully transparent" % name)

for name, want in sorted(sizes.items()):
    check_png(name, want)

# the sharper variants (not of the app icons, which the desktop scales itself)
variants = 0
for name, (w, h) in sorted(sizes.items()):
    if name.startswith("vantrel"):
        continue
    for k in (2, 4):
        vname = "%s@%dx.png" % (name[:-4], k)
        path = os.path.join(res, vname)
        if not os.path.isfile(path):
            fails.append("missing: " + vname)
            continue
        info = read_png(path, decode=False)
        if info is None:
            fails.append("not a PNG: " + vname)
            continue
        expect(info[:2] == (w * k, h * k), "%s: %dx%d, want %dx%d" % (vname, info[0], info[1], w * k, h * k))
        expect(info[2] == 8 and info[3] == 6, "%s: not 8-bit RGBA" % vname)
        expect(b"tIME" not in info[4], "%s: carries a time stamp" % vname)
        variants += 1

# road: the top row must continue the bottom row. Roadside strips: the race lays them
# 900 / 2.2 points apart, so each overlaps the next by 41 rows; the rows below the
# spacing must repeat the strip's top, and the row above them continue into its top.
STRIP_SPACING = 409
for name in ("road_side_land_left.png", "road_side_land_right.png", "road.png"):
    rows = images.get(name)
    if not rows:
        continue
    def diff(r1, r2):
        return sum(abs(a - b) for p, q in zip(r1, r2) for a, b in zip(p[:3], q[:3])) / (3 * len(r1))
    inner = sum(diff(rows[y], rows[y + 1]) for y in range(len(rows) - 1)) / (len(rows) - 1)
    period = len(rows) if name == "road.png" else STRIP_SPACING
    seam = diff(rows[period - 1], rows[0])
    expect(seam <= inner * 1.6 + 1, "%s: visible seam when tiled (%.1f vs %.1f)" % (name, seam, inner))
    expect(all(rows[period + y] == rows[y] for y in range(len(rows) - period)),
           "%s: the overlap with the next strip does not repeat the top" % name)
    expect(all(p[3] == 255 for r in rows for p in r), "%s: should be opaque" % name)

# fuel gauge: the bar must shrink step by step (car_1 full ... car_20 empty)
def lit_pixels(rows):
    """Length of the coloured bar along the gauge's middle row."""
    mid = rows[len(rows) // 2]
    return sum(1 for p in mid[26:-3] if p[3] > 200 and max(p[:3]) > 120)
levels = [lit_pixels(images["car_%d.png" % n]) for n in range(1, 21) if "car_%d.png" % n in images]
if len(levels) == 20:
    expect(all(a > b for a, b in zip(levels, levels[1:])), "fuel gauge does not empty steadily: %s" % levels)
    expect(levels[-1] == 0, "car_20.png should show an empty tank")

# start-light atlases
for tex, prefix in (("hstart1", "fstart"), ("hstart2", "nstart"), ("hstart3", "rstart")):
    path = os.path.join(res, tex + ".plist")
    if not os.path.isfile(path):
        fails.append("missing: %s.plist" % tex)
        continue
    text = open(path).read()
    m = re.search(r"<key>texture</key>\s*<string>([^<]+)</string>", text)
    expect(m is not None, tex + ".plist: no texture")
    if not m:
        continue
    tex_png = m.group(1)
    info = read_png(os.path.join(res, tex_png)) if os.path.isfile(os.path.join(res, tex_png)) else None
    expect(info is not None, "%s.plist: texture %s missing" % (tex, tex_png))
    if info:
        expect(info[3] == 6, tex_png + ": not RGBA")
    frames = re.findall(r"<key>([^<]+)</key>\s*<dict>\s*<key>x</key><integer>(\d+)</integer><key>y</key>"
                        r"<integer>(\d+)</integer><key>width</key><integer>(\d+)</integer><key>height</key>"
                        r"<integer>(\d+)</integer></dict>", text)
    names = [fr[0] for fr in frames]
    expect(names == ["%s%d.png" % (prefix, k) for k in range(1, 6)], "%s.plist: frames %s" % (tex, names))
    dims = set((int(fr[3]), int(fr[4])) for fr in frames)
    expect(len(dims) == 1, tex + ".plist: frames differ in size")
    if info:
        for fr in frames:
            x, y, w, h = map(int, fr[1:])
            expect(x + w <= info[0] and y + h <= info[1], "%s.plist: %s outside the texture" % (tex, fr[0]))
    rects = [tuple(map(int, fr[1:])) for fr in frames]
    for i in range(len(rects)):
        for j in range(i + 1, len(rects)):
            a, b = rects[i], rects[j]
            overlap = a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]
            expect(not overlap, "%s.plist: frames %d and %d overlap" % (tex, i + 1, j + 1))

if fails:
    print("\n".join("FAIL " + f for f in fails))
    sys.exit(1)
print("pictures ok: %d PNGs, %d variants, 3 atlases" % (len(sizes), variants))
EOF

# sounds: must decode, 44.1 kHz, sensible lengths (seconds)
status=0
while read -r name lo hi; do
    f="$RES/$name"
    if [ ! -f "$f" ]; then echo "FAIL missing: $name"; status=1; continue; fi
    if ! rate=$(sox --i -r "$f" 2>/dev/null) || ! dur=$(sox --i -D "$f" 2>/dev/null); then
        echo "FAIL does not decode: $name"; status=1; continue
    fi
    if [ "$rate" != 44100 ]; then echo "FAIL $name: $rate Hz"; status=1; fi
    if ! python3 -c "import sys; sys.exit(not ($lo <= $dur <= $hi))"; then
        echo "FAIL $name: $dur s, want $lo..$hi"; status=1
    fi
    sox "$f" -n stat 2>/dev/null || { echo "FAIL $name: decoding failed"; status=1; }
done <<'EOF'
game+menu.mp3 20 60
beep.mp3 0.08 0.4
Car_Crash_3.mp3 0.6 1.8
EOF
[ $status = 0 ] && echo "sounds ok"
exit $status
