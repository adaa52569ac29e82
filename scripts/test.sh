#!/usr/bin/env bash
# Sets up, then builds and runs every test twice: a normal build, and one with
# AddressSanitizer + UndefinedBehaviorSanitizer; checks the layer rules and the format; builds
# the Debian package and checks it; runs each fuzzer briefly; builds the browser version and
# plays it in headless Chromium. Ends with one line counting the tests that passed.
#   scripts/test.sh --quick: for working between commits, only the normal build, its tests and
#   the layer and format checks (no set-up).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
quick=false
case "${1:-}" in
  "") ;;
  --quick) quick=true ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac
$quick || "$root/scripts/setup.sh"
jobs="$(nproc)"

run_suite() {
  local dir="$1"; shift
  echo "== configure $dir ($*)"
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== test $dir"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 600) | tee "$dir/ctest.log"
  local ran
  ran=$(sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$dir/ctest.log")
  passed=$((passed + ${ran:-0}))
}
passed=0

# --- PostgreSQL for the server's tests (tests/server/): a throwaway cluster in a temporary
# folder, reached through a socket there only (no TCP port), run by the non-root user
# postgres (initdb refuses root), removed when this script ends.
pg_bin=/usr/lib/postgresql/15/bin
if [ -x "$pg_bin/initdb" ]; then
  pg_dir="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-pg.XXXXXX")"
  as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
  [ "$(id -u)" -eq 0 ] && chown postgres "$pg_dir"
  stop_pg() {
    as_pg "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$pg_dir"
  }
  trap stop_pg EXIT
  as_pg "$pg_bin/initdb" -D "$pg_dir/data" -A trust -U vantrel >/dev/null
  as_pg "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/log" -w \
    -o "-k $pg_dir -p 5432 -c listen_addresses='' -c fsync=off" start >/dev/null
  export VANTREL_TEST_POSTGRESQL="postgresql://vantrel@/postgres?host=$pg_dir&port=5432"
  echo "== PostgreSQL for the server's tests: $VANTREL_TEST_POSTGRESQL"
else
  echo "== no PostgreSQL at $pg_bin (scripts/setup.sh installs it): the server's tests run on SQLite only"
fi
# ---- end of the PostgreSQL block

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The project's own warnings are errors here (VANTREL_WERROR); a plain build only shows them.
run_suite "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=ON
if $quick; then
  "$root/scripts/check-layers.sh"
  "$root/scripts/check-format.sh"
  echo "tests: $passed passed, 0 failed"
  exit 0
fi
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
  run_suite "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_BENCH=OFF \
  -DVANTREL_WERROR=ON

# The glow's plain kernels (the browser build's): their tests, and the race's pictures byte for
# byte the normal build's. Only the game and the glow tests are built for it.
"$root/scripts/check-portable-glow.sh" "$root/build/portable-glow" "$root/build/test/vantrel" \
  -DVANTREL_WERROR=ON |
  tee "$root/build/portable-glow.log"
passed=$((passed + $(grep -c '^ok ' "$root/build/portable-glow.log")))

"$root/scripts/check-layers.sh"
"$root/scripts/check-format.sh"
# clang-tidy, the checks of .clang-tidy, over the game's own sources with the normal build's
# compile commands (about a minute on two cores); any finding fails. Those commands are GCC's,
# with -Werror: a warning option clang does not know is no finding.
echo "== clang-tidy"
run-clang-tidy -quiet -j"$jobs" -p "$root/build/test" -extra-arg=-Wno-unknown-warning-option \
  "$root/(Classes|engine|views|platform|automation)/.*\.cpp|$root/main\.cpp" \
  >"$root/build/clang-tidy.log" 2>&1 || { grep -A3 'error:' "$root/build/clang-tidy.log"; exit 1; }

# ---- Debian package: builds build/vantrel_<version>_amd64.deb, runs lintian,
# desktop-file-validate, appstreamcli and man on it, and plays the unpacked game headless.
"$root/scripts/check-package.sh"
# ---- end of the Debian package block

# Fuzzing: clang, the whole tree built for coverage and the sanitizers; each target runs
# briefly from the checked-in seeds with a fixed random seed, so a run is repeatable (what it
# learns stays in the build folder's corpus). make_seeds.py adds the full-size hostile seeds,
# too big to check in, and -max_len lets inputs grow to their size. To add a target, add its
# name (fuzz/NAME_fuzzer.cpp, seeds in fuzz/corpus/NAME/) to the list.
fuzz="$root/build/fuzz"
fuzz_targets=(store atlas run server)
echo "== configure $fuzz (clang, libFuzzer)"
cmake -S "$root" -B "$fuzz" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_FUZZ=ON -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF \
  -DVANTREL_WERROR=ON >/dev/null
cmake --build "$fuzz" -j"$jobs" --target "${fuzz_targets[@]/%/_fuzzer}"
python3 "$root/fuzz/make_seeds.py" "$fuzz/seeds"
for target in "${fuzz_targets[@]}"; do
  echo "== fuzz $target for ${VANTREL_FUZZ_SECONDS:-30} s"
  mkdir -p "$fuzz/corpus/$target" "$fuzz/seeds/$target" "$fuzz/crashes"
  "$fuzz/fuzz/${target}_fuzzer" "$fuzz/corpus/$target" "$root/fuzz/corpus/$target" \
    "$fuzz/seeds/$target" -seed=1 -max_len=5242880 -max_total_time="${VANTREL_FUZZ_SECONDS:-30}" \
    -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$fuzz/crashes/$target-" \
    -print_final_stats=1 2>&1 |
    # The game says a line about each unreadable file it is fed, tens of thousands a run: keep
    # the fuzzer's own report and any crash, not those.
    grep -v '^vantrel: '
done
# --- the browser build in a real browser (scripts/web.sh, tests/web/browser_test.js) -------
# The page is built, then Debian's headless Chromium, driven by puppeteer-core (no browser
# download), plays it and compares its pictures with the normal build's headless ones.
echo "== web build"
"$root/scripts/web.sh" --build
echo "== browser test"
"$root/scripts/web.sh" --browser-deps
web_test="$root/build/web-test"
NODE_PATH="$web_test/node_modules" node "$root/tests/web/browser_test.js" \
  --site "$root/build/web" --desktop "$root/build/test/vantrel" --resources "$root/Resources" |
  tee "$web_test/browser.log"
passed=$((passed + $(grep -c '^ok ' "$web_test/browser.log")))
NODE_PATH="$web_test/node_modules" node "$root/tests/web/runs_test.js" \
  --site "$root/build/web" --desktop "$root/build/test/vantrel" --resources "$root/Resources" |
  tee "$web_test/runs.log"
passed=$((passed + $(grep -c '^ok ' "$web_test/runs.log")))
NODE_PATH="$web_test/node_modules" node "$root/tests/web/world_test.js" --site "$root/build/web" \
  --server "$root/build/test/server/vantrel-server" --resources "$root/Resources" |
  tee "$web_test/world.log"
passed=$((passed + $(grep -c '^ok ' "$web_test/world.log")))
NODE_PATH="$web_test/node_modules" node "$root/tests/web/share_test.js" --site "$root/build/web" \
  --desktop "$root/build/test/vantrel" --resources "$root/Resources" | tee "$web_test/share.log"
passed=$((passed + $(grep -c '^ok ' "$web_test/share.log")))
# ---------------------------------------------------------------------------------------------

echo "== all tests passed"
echo "tests: $passed passed, 0 failed"
