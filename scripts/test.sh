#!/usr/bin/env bash
# Sets up, then builds and runs every test twice: a normal build, and one with
# AddressSanitizer + UndefinedBehaviorSanitizer. Also checks formatting of the sources.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc)"

run_suite() {
  local dir="$1"; shift
  echo "== configure $dir ($*)"
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== test $dir"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 600)
}

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
run_suite "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_BENCH=OFF

"$root/scripts/check-layers.sh"
echo "== all tests passed"
