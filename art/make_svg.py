#!/usr/bin/env python3
"""Write every picture of the game as an SVG, plus the start-light atlases.

usage: make_svg.py BUILD_DIR RESOURCES_DIR

BUILD_DIR receives <name>.svg files and manifest.txt ("png_name width height
svg_name" per line); render.sh turns them into PNGs.  Every picture is listed
three times: name.png at its size in points, and name@2x.png and name@4x.png
at two and four pixels a point, for sharp drawing on larger windows.  The
atlas property lists are plain text and are written straight into
RESOURCES_DIR; their frame rectangles are in points, so one list serves every
variant of its picture.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))

import race  # noqa: E402
import screens  # noqa: E402
from cars import CARS, draw_car  # noqa: E402
import svgkit  # noqa: E402
from svgkit import Svg  # noqa: E402

# Pixels per point of the sharper variants beside each picture.
VARIANT_SCALES = (2, 4)


def car_picture(n):
    s = Svg(40, 75)
    s.add(draw_car(s, CARS[n]))
    return s


def pictures():
    """(png name, width, height, drawing function); the svg is drawn at that size."""
    out = [
        ("road.png", 224, 460, race.road),
        ("road_stroke_2.png", 10, 50, race.road_stroke),
        ("road_side_land_left.png", 48, 450, lambda: race.roadside("left")),
        ("road_side_land_right.png", 48, 450, lambda: race.roadside("right")),
        ("tyre.png", 45, 45, race.tyre),
    ]
    for n in range(1, 12):
        out.append(("car%d.png" % n, 40, 75, lambda n=n: car_picture(n)))
    out += [
        ("shield_car3.png", 50, 85, lambda: race.shield_car(1)),
        ("shield_car2.png", 50, 85, lambda: race.shield_car(11)),
        ("shield_car(extra).png", 50, 85, lambda: race.shield_car(6)),
        ("navigation_bar.png", 320, 30, race.navigation_bar),
    ]
    for n in range(1, 6):
        out.append(("b-%d.png" % n, 66, 26, lambda n=n: race.bullets_gauge(n)))
    for n in range(1, 21):
        out.append(("car_%d.png" % n, 95, 22, lambda n=n: race.fuel_gauge(n)))
    for n, word in ((3, "three"), (2, "two"), (1, "one"), (0, "blank")):
        out.append(("dotlight_%s.png" % word, 48, 13, lambda n=n: race.dotlights(n)))
    out += [
        ("fuel_icon.png", 45, 45, race.fuel_icon),
        ("shield_icon.png", 45, 45, race.shield_icon),
        ("bullet_icon.png", 46, 46, race.bullet_icon),
        ("bullet_from_car.png", 8, 20, race.bullet_from_car),
        ("start_img.png", 179, 51, race.start_img),
    ]
    atlas_w = race.FRAME_W * 5 + race.FRAME_GAP * 4
    for stage, (tex, _) in enumerate(race.START_ATLASES, start=1):
        out.append((tex + ".png", atlas_w, race.FRAME_H, lambda stage=stage: race.start_atlas(stage)))
    out.append(("menu_blank.png", 320, 480, screens.menu_blank))
    out.append(("Default.png", 320, 480, screens.launch_picture))
    for key, pressed_name in (("play", "play_hover"), ("choosecar", "choosecar_hover"),
                              ("settings", "settings_hover"), ("howtoplay", "howtoplay_active"),
                              ("aboutus", "aboutus_active")):
        plain = "play_button" if key == "play" else key
        out.append((plain + ".png", 215, 53, lambda key=key: screens.menu_button(key, False)))
        out.append((pressed_name + ".png", 215, 53, lambda key=key: screens.menu_button(key, True)))
    out += [
        ("daily.png", 74, 53, lambda: screens.compact_menu_button("daily", False)),
        ("daily_active.png", 74, 53, lambda: screens.compact_menu_button("daily", True)),
        ("ok_button.png", 74, 27, screens.ok_button),
        ("car_stage.png", 300, 190, screens.car_stage),
        ("Red_car.png", 190, 140, lambda: screens.big_car(1)),
        ("Green_car.png", 190, 140, lambda: screens.big_car(11)),
        ("Yellow_car.png", 190, 140, lambda: screens.big_car(6)),
        ("previous.png", 40, 40, lambda: screens.arrow_button("previous")),
        ("next.png", 40, 40, lambda: screens.arrow_button("next")),
        ("setting_bg.png", 320, 480, screens.setting_bg),
        ("sound_on.png", 174, 23, lambda: screens.toggle_text_button(174, 23, "SOUND ON", True)),
        ("sound_off.png", 174, 23, lambda: screens.toggle_text_button(174, 23, "SOUND OFF", False)),
        ("vibration_on.png", 229, 29, lambda: screens.toggle_text_button(229, 29, "VIBRATION ON", True)),
        ("vibration_off.png", 229, 29, lambda: screens.toggle_text_button(229, 29, "VIBRATION OFF", False)),
        ("ghosts_on.png", 229, 29, lambda: screens.toggle_text_button(229, 29, "GHOSTS ON", True)),
        ("ghosts_off.png", 229, 29, lambda: screens.toggle_text_button(229, 29, "GHOSTS OFF", False)),
        ("race_button.png", 74, 27, lambda: screens.small_button(74, 27, "RACE", size=15)),
        ("daily_bg.png", 320, 480, screens.daily_bg),
        ("on_icon.png", 32, 32, lambda: screens.toggle_icon(True)),
        ("off_icon.png", 32, 32, lambda: screens.toggle_icon(False)),
        ("volumebar_red1.png", 30, 10, screens.volumebar),
        ("sound_slider_indicator.png", 24, 24, screens.slider_knob),
        ("socrebg4.png", 320, 480, screens.score_bg),
        ("help_bg.png", 320, 480, screens.help_bg),
        # the titles repeat the full-screen pictures beneath them: menu_blank (and help_bg)
        ("11th-com.png", 320, 40,
         lambda: screens.page_title("HOW TO PLAY", (screens.menu_backdrop, screens.help_bg))),
        ("help_text.png", 320, 700, lambda: screens.help_text()[0]),
        ("about-us.png", 320, 40, lambda: screens.page_title("ABOUT", (screens.menu_backdrop,))),
        ("concep.png", 320, 490, lambda: screens.concep()[0]),
        ("world_button.png", 74, 27, lambda: screens.board_switch_button("WORLD")),
        ("local_button.png", 74, 27, lambda: screens.board_switch_button("LOCAL")),
    ]
    return out


ICON_SIZES = (256, 128, 48)


def variant_name(name, scale):
    return name if scale == 1 else "%s@%dx.png" % (name[:-4], scale)


def main():
    build, resources = sys.argv[1], sys.argv[2]
    os.makedirs(build, exist_ok=True)
    manifest = []
    variants = []
    for name, w, h, draw in pictures():
        svg_name = None
        first = None
        for scale in (1,) + VARIANT_SCALES:
            svgkit.raster_scale = scale
            s = draw()
            if (s.w, s.h) != (w, h):
                sys.exit("%s: drawn at %dx%d, wanted %dx%d" % (name, s.w, s.h, w, h))
            text = s.tostring()
            # Only pictures with raster noise differ between scales; the rest share one SVG.
            if text != first:
                svg_name = variant_name(name, scale)[:-4] + ".svg"
                with open(os.path.join(build, svg_name), "w", encoding="utf-8") as fh:
                    fh.write(text)
                first = first or text
            line = "%s %d %d %s" % (variant_name(name, scale), w * scale, h * scale, svg_name)
            (manifest if scale == 1 else variants).append(line)
        svgkit.raster_scale = 1
    icon = screens.app_icon()
    with open(os.path.join(build, "vantrel.svg"), "w", encoding="utf-8") as fh:
        fh.write(icon.tostring())
    for size in ICON_SIZES:
        name = "vantrel.png" if size == 256 else "vantrel_%d.png" % size
        manifest.append("%s %d %d vantrel.svg" % (name, size, size))
    # the 1x pictures first, in their old order, then the variants
    with open(os.path.join(build, "manifest.txt"), "w") as fh:
        fh.write("\n".join(manifest + variants) + "\n")
    for stage, (tex, _) in enumerate(race.START_ATLASES, start=1):
        with open(os.path.join(resources, tex + ".plist"), "w") as fh:
            fh.write(race.start_plist(stage))
    # page heights must fit their pictures
    _, used = screens.help_text()
    if used > 700:
        sys.exit("help_text overflows: %d" % used)
    _, used = screens.concep()
    if used > 490:
        sys.exit("concep overflows: %d" % used)


if __name__ == "__main__":
    main()
