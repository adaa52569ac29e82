#!/usr/bin/env bash
# Builds the .deb (scripts/package.sh), checks it with Debian's own checkers (lintian,
# desktop-file-validate, appstreamcli, man), then unpacks it into a scratch root and plays the
# unpacked game headless, with no --resources: menu, race, terminate (which saves).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deb="$("$root/scripts/package.sh" | tail -n 1)"
echo "== package $deb"

scratch="$(mktemp -d /tmp/vantrel-package.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
unpacked="$scratch/root/usr"

echo "== lintian"
# No errors and no warnings; each remaining warning is overridden in the package with its reason.
# (CI runs as root, which lintian only advises against.)
status=0
lintian --fail-on error,warning --display-info "$deb" >"$scratch/lintian.txt" 2>&1 || status=$?
grep -v '^running with root privileges' "$scratch/lintian.txt" || true
[ "$status" -eq 0 ] || { echo "check-package: lintian failed" >&2; exit 1; }

echo "== desktop-file-validate"
desktop-file-validate "$unpacked/share/applications/vantrel.desktop"

echo "== appstreamcli validate"
appstreamcli validate --no-net "$unpacked"/share/metainfo/*.metainfo.xml

echo "== man --warnings"
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$unpacked/share/man/man6/vantrel.6.gz" 2>&1 >/dev/null)"
if [ -n "$warnings" ]; then
  echo "$warnings" >&2
  exit 1
fi

echo "== the unpacked game: one version, then menu -> race -> terminate, headless"
version="$(dpkg-deb -f "$deb" Version)"
[ "$("$unpacked/games/vantrel" --version)" = "vantrel $version" ] ||
  { echo "check-package: --version does not say $version" >&2; exit 1; }
zgrep -q "vantrel $version" "$unpacked/share/man/man6/vantrel.6.gz" ||
  { echo "check-package: the manual page is not of $version" >&2; exit 1; }
grep -q "<release version=\"$version\"" "$unpacked"/share/metainfo/*.metainfo.xml ||
  { echo "check-package: the metainfo has no release $version" >&2; exit 1; }
page="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$unpacked/share/man/man6/vantrel.6.gz" 2>/dev/null)"
for flag in $("$unpacked/games/vantrel" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$flag" <<<"$page" || { echo "check-package: the manual page lacks $flag" >&2; exit 1; }
done
cat >"$scratch/play.script" <<SCRIPT
at 2.5 tap 120 104
at 8 dump $scratch/race.json
after 0.5 terminate
SCRIPT
(cd "$scratch" && env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER "$unpacked/games/vantrel" --headless \
  --seed 3 --data-dir "$scratch/data" --script "$scratch/play.script")
grep -q '"scene": *"HelloWorld"' "$scratch/race.json" ||
  { echo "check-package: the unpacked game did not reach the race" >&2; exit 1; }
grep -q '"image": *"road.png"' "$scratch/race.json" ||
  { echo "check-package: the race drew no road (resources not found?)" >&2; exit 1; }
[ -s "$scratch/data/SelectedColor.txt" ] ||
  { echo "check-package: terminate saved nothing" >&2; exit 1; }
echo "== package checks passed"
