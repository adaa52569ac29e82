#!/usr/bin/env bash
# The glow's plain kernels, the path the browser build takes: builds the game and the glow
# tests with them only (VANTREL_PORTABLE_GLOW) in BUILD, runs those tests, then plays the race
# showcase (seeds 1 and 7, explosions and all) with that game and with SSE2_GAME and checks
# that every picture is the same, byte for byte. Prints "ok ..." for each check. Further
# arguments go to cmake (the test command's -DVANTREL_WERROR=ON).
#   scripts/check-portable-glow.sh [BUILD [SSE2_GAME [CMAKE_ARGS...]]]
#   (build/portable-glow, build/test/vantrel)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build/portable-glow}")"
sse2="$(realpath "${2:-$root/build/test/vantrel}")"
shift $(($# < 2 ? $# : 2))
echo "== configure $build (the glow's plain kernels only)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_PORTABLE_GLOW=ON \
  -DVANTREL_BENCH=OFF "$@" >/dev/null
cmake --build "$build" -j"$(nproc)" --target vantrel platform_glow_test
(cd "$build" && SDL_VIDEODRIVER=dummy ctest -R '^Glows\.' --output-on-failure) |
  sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \(Glows\.[^ ]*\) .* Passed .*/ok \1/p'

shots="$build/pictures"
for seed in 1 7; do
  for game in portable sse2; do
    binary="$build/vantrel"
    [[ $game == sse2 ]] && binary="$sse2"
    out="$shots/$seed/$game"
    rm -rf "$out" && mkdir -p "$out/data"
    (cd "$out" && "$binary" --headless --seed "$seed" --data-dir "$out/data" \
      --resources "$root/Resources" --script "$root/tests/game/race_showcase.script" \
      >/dev/null 2>stderr) || { cat "$out/stderr" >&2; exit 1; }
  done
  count=$(find "$shots/$seed/sse2" -name '*.png' | wc -l)
  if ((count == 0)); then
    echo "check-portable-glow: the showcase wrote no pictures" >&2
    exit 1
  fi
  for picture in "$shots/$seed/sse2"/*.png; do
    if ! cmp -s "$picture" "$shots/$seed/portable/$(basename "$picture")"; then
      echo "check-portable-glow: seed $seed, $(basename "$picture"): the plain kernels draw" \
        "other pixels than the SSE2 ones" >&2
      exit 1
    fi
  done
  echo "ok race showcase, seed $seed: $count pictures the same"
done
