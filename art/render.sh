#!/usr/bin/env bash
# Render every picture, atlas and sound of the game into Resources/.
#
# Needs (Debian): librsvg2-bin sox libsox-fmt-mp3 lame imagemagick optipng python3
#   fonts-open-sans fonts-liberation fonts-comic-neue fonts-dejavu-core
# Usage: art/render.sh            (from anywhere)
set -euo pipefail

ART="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUT="$(cd "$ART/.." && pwd)/Resources"
BUILD="$(mktemp -d /tmp/vantrel-art.XXXXXX)"
trap 'rm -rf "$BUILD"' EXIT

for tool in rsvg-convert convert identify optipng sox lame python3 fc-list; do
    command -v "$tool" >/dev/null || { echo "render.sh: missing $tool" >&2; exit 1; }
done
for family in "Open Sans" "Liberation Sans" "Comic Neue"; do
    fc-list "$family" | grep -q . || { echo "render.sh: font '$family' is not installed" >&2; exit 1; }
done

mkdir -p "$OUT"
export SOURCE_DATE_EPOCH=0

# ---- pictures: python writes SVG, librsvg rasterises, ImageMagick strips
echo "drawing SVG sources..."
python3 "$ART/make_svg.py" "$BUILD/svg" "$OUT"

echo "rendering PNGs..."
while read -r name w h svg; do
    rsvg-convert -w "$w" -h "$h" -f png -o "$BUILD/raw.png" "$BUILD/svg/$svg"
    # force 8-bit RGBA, drop time stamps and other metadata so renders are byte-identical
    convert "$BUILD/raw.png" -strip -define png:exclude-chunks=date,time,tIME \
        -define png:compression-level=9 PNG32:"$OUT/$name"
done < "$BUILD/svg/manifest.txt"
# The @2x and @4x variants are large: squeeze them losslessly (still 8-bit RGBA; optipng is
# deterministic). The 1x files keep the plain encoding they have always had.
echo "optimising the @2x and @4x variants..."
grep -o '^[^ ]*@[24]x\.png' "$BUILD/svg/manifest.txt" | sed "s|^|$OUT/|" |
    xargs -d '\n' -P 4 -n 8 optipng -quiet -o2 -nc -nb -strip all

# ---- sounds: python synthesises WAV, sox tidies, lame encodes
echo "synthesising sounds..."
python3 "$ART/make_sounds.py" "$BUILD/wav"
encode() {  # encode IN.wav OUT.mp3 KBPS
    lame --quiet --noreplaygain -q 2 --cbr -b "$3" --resample 44.1 -m j "$1" "$2"
}
sox -R "$BUILD/wav/music.wav" -r 44100 -b 16 "$BUILD/wav/music16.wav" gain -n -1.5
sox -R "$BUILD/wav/beep.wav" -r 44100 -b 16 "$BUILD/wav/beep16.wav" gain -n -2
sox -R "$BUILD/wav/crash.wav" -r 44100 -b 16 "$BUILD/wav/crash16.wav" gain -n -1
encode "$BUILD/wav/music16.wav" "$OUT/game+menu.mp3" 112
encode "$BUILD/wav/beep16.wav" "$OUT/beep.mp3" 128
encode "$BUILD/wav/crash16.wav" "$OUT/Car_Crash_3.mp3" 128

# ---- check the result
"$ART/check.sh"
