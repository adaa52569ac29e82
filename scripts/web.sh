#!/usr/bin/env bash
# Builds the browser version of vantrel into build/web/ and serves it on 127.0.0.1.
#   scripts/web.sh             set up what is missing, build, serve (prints the URL)
#   scripts/web.sh --build     set up and build only
#   scripts/web.sh --browser-deps   installs puppeteer-core and the server's packages
#                              (tests/web/package-lock.json) into build/web-test/node_modules for
#                              the browser test, the benchmark and the server
#   VANTREL_WEB_PORT=N         the port to serve on (default 8080)
#
# The libraries come from scripts/web-deps.sh (built once, then cached).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode=serve
case "${1:-}" in
  --build) mode=build ;;
  --browser-deps) mode=browser-deps ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--build | --browser-deps]" >&2; exit 2 ;;
esac
jobs="${VANTREL_WEB_JOBS:-$(nproc)}"

say() { echo "web: $*" >&2; }

# --- tool chain ----------------------------------------------------------------------------
# setup.sh installs Emscripten, dpkg-dev (dpkg-source), Chromium and Node with the rest.
"$root/scripts/setup.sh"

# The npm packages of the browser test and of the page's server (tests/web/package-lock.json).
web_test="$root/build/web-test"
node_packages() {
  mkdir -p "$web_test"
  if ! cmp -s "$root/tests/web/package-lock.json" "$web_test/package-lock.json" ||
     [ ! -d "$web_test/node_modules/puppeteer-core" ]; then
    cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$web_test/"
    (cd "$web_test" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}
if [ "$mode" = browser-deps ]; then
  node_packages
  exit 0
fi

# --- the libraries (sets prefix, EM_CACHE, NODE_PATH) --------------------------------------
. "$root/scripts/web-deps.sh"

# --- the game ------------------------------------------------------------------------------
build="$root/build/web-build"
out="$root/build/web"
say "building the game"
# A build folder configured against another set of libraries (a new recipe) starts afresh: the
# library paths it found are cached.
if [ -f "$build/CMakeCache.txt" ] &&
  ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$prefix" "$build/CMakeCache.txt"; then
  rm -f "$build/CMakeCache.txt"
fi
PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" emcmake cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix" \
  -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF "-DVANTREL_WEB_OUTPUT=$out" >"$build.log" 2>&1 ||
  { cat "$build.log" >&2; exit 1; }
cmake --build "$build" -j"$jobs" --target vantrel_site
say "built $out/index.html"

if [ "$mode" = serve ]; then
  port="${VANTREL_WEB_PORT:-8080}"
  say "serving $out"
  echo "Open http://127.0.0.1:$port/ in a browser (Ctrl+C stops)."
  node_packages
  NODE_PATH="$web_test/node_modules" exec node "$root/web/static_site.js" "$out" "$port"
fi
