#!/usr/bin/env bash
# Renders the page's icons (web/page/icon-192.png, icon-512.png, apple-touch-icon.png) from
# the game's icon drawing (art/make_icon.py), with the art's own tools. The results are
# checked in; run this again when the icon changes.
# Needs (Debian): python3 librsvg2-bin imagemagick optipng
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d /tmp/vantrel-icons.XXXXXX)"
trap 'rm -rf "$work"' EXIT
python3 "$root/art/make_icon.py" "$work/icon.svg"
png() {  # size, output, convert options...
  local size="$1" out="$2"; shift 2
  rsvg-convert -w "$size" -h "$size" -f png -o "$work/raw.png" "$work/icon.svg"
  convert "$work/raw.png" "$@" -strip -define png:exclude-chunks=date,time,tIME PNG32:"$out"
  optipng -quiet -o2 -nc -nb -strip all "$out"
}
png 192 "$root/web/page/icon-192.png"
png 512 "$root/web/page/icon-512.png"
# A home-screen icon on a phone has no transparent corners: the same drawing on black.
png 180 "$root/web/page/apple-touch-icon.png" -background black -alpha remove -alpha off
