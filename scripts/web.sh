#!/usr/bin/env bash
# Builds the browser version of vantrel into build/web/ and serves it on 127.0.0.1.
#   scripts/web.sh             set up what is missing, build, serve (prints the URL)
#   scripts/web.sh --build     set up and build only
#   scripts/web.sh --browser-deps   installs puppeteer-core (tests/web/package-lock.json) into
#                              build/web-test/node_modules for the browser test and benchmark
#   VANTREL_WEB_PORT=N         the port to serve on (default 8080)
#
# The libraries (SDL2, SDL2_image, SDL2_mixer, SDL2_ttf with FreeType, libplist) are built
# with Emscripten from Debian's source packages of the versions the desktop build uses,
# fetched with a private apt configuration. They are kept in build/web-deps/ and in a
# per-user cache (~/.cache/vantrel/web-deps) keyed by those versions, so a second build, or
# a fresh clone on the same machine, does not build them again.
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

if [ "$mode" = browser-deps ]; then
  web_test="$root/build/web-test"
  mkdir -p "$web_test"
  if ! cmp -s "$root/tests/web/package-lock.json" "$web_test/package-lock.json" ||
     [ ! -d "$web_test/node_modules/puppeteer-core" ]; then
    cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$web_test/"
    (cd "$web_test" && npm ci --no-audit --no-fund --loglevel=error)
  fi
  exit 0
fi

user_cache="${XDG_CACHE_HOME:-$HOME/.cache}/vantrel"
emcc_version="$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')"

# Debian's Emscripten keeps a frozen cache under /usr: work on a writable copy of it.
export EM_CACHE="$user_cache/emscripten-$emcc_version"
export EM_FROZEN_CACHE=""
# Emscripten's JavaScript tools need Debian's node modules (acorn), which a node from
# elsewhere does not look for.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs:/usr/lib/nodejs"
if [ ! -f "$EM_CACHE/.complete" ]; then
  say "copying Emscripten's cache to $EM_CACHE"
  rm -rf "$EM_CACHE"
  mkdir -p "$(dirname "$EM_CACHE")"
  cp -a /usr/share/emscripten/cache "$EM_CACHE.tmp"
  rm -f "$EM_CACHE.tmp/cache.lock"
  mv "$EM_CACHE.tmp" "$EM_CACHE"
  touch "$EM_CACHE/.complete"
fi

# --- the libraries ---------------------------------------------------------------------------
# The source package and version behind each library the desktop build links.
desktop_packages=(libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libplist-dev
                  libfreetype-dev)
sources=()
for p in "${desktop_packages[@]}"; do
  sources+=("$(dpkg-query -W -f='${source:Package}=${source:Version}' "$p")")
done
# Bump when the way the libraries are built changes.
recipe=1
key="$(printf '%s\n' "recipe $recipe" "emcc $emcc_version" "${sources[@]}" | sha256sum | cut -c1-16)"
deps="$root/build/web-deps/$key"
prefix="$deps/prefix"
cached="$user_cache/web-deps/$key"

build_libraries() {
  local work="$deps/work"
  rm -rf "$work" "$prefix"
  mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial" "$work/src"
  # deb-src lines for the machine's own Debian archives, in a folder of our own (the
  # machine's sources are only read).
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      >"$work/apt/sources.list.d/debian.sources"
  else
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$work/apt/sources.list.d/debian.list"
  fi
  mkdir -p "$work/apt/cache/archives/partial"
  local apt=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
             -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
             -o Debug::NoLocking=1)
  say "fetching the source packages: ${sources[*]}"
  apt-get "${apt[@]}" -qq update
  (cd "$work/src" && apt-get "${apt[@]}" -qq source --download-only "${sources[@]}" 2>&1 |
    grep -v 'unsandboxed' >&2 || true)
  local dsc
  for dsc in "$work/src"/*.dsc; do
    (cd "$work/src" && dpkg-source -q --no-check -x "$dsc" >/dev/null)
  done
  src() { find "$work/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

  local common=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$prefix"
                "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix"
                -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
  lib() {  # name, source folder, cmake options...
    local name="$1" dir="$2" start=$SECONDS; shift 2
    say "building $name"
    emcmake cmake -S "$dir" -B "$work/build/$name" "${common[@]}" "$@" >"$work/$name.log" 2>&1 ||
      { cat "$work/$name.log" >&2; return 1; }
    cmake --build "$work/build/$name" -j"$jobs" >>"$work/$name.log" 2>&1 ||
      { tail -40 "$work/$name.log" >&2; return 1; }
    cmake --install "$work/build/$name" >>"$work/$name.log" 2>&1
    say "built $name in $((SECONDS - start)) s"
  }

  lib SDL2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  # FreeType for TrueType outlines only: no compressed fonts, no PNG glyphs, no shaping.
  lib freetype "$(src freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  lib SDL2_ttf "$(src libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF
  # The game's pictures are PNG: stb_image reads them, IMG_SavePNG writes (miniz).
  local off=()
  local f
  for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
    off+=("-DSDL2IMAGE_$f=OFF")
  done
  lib SDL2_image "$(src libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_DEPS_SHARED=OFF "${off[@]}"
  # The game's sounds are MP3: SDL_mixer's own dr_mp3, nothing else.
  lib SDL2_mixer "$(src libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF
  # libplist's C library (its autotools set-up needs a generated configure; the library is
  # a handful of C files, built here with the settings configure finds on this platform).
  lib libplist "$root/web/deps/libplist" "-DLIBPLIST_SOURCE=$(src libplist)"

  rm -rf "$work"
  touch "$prefix/.complete"
}

if [ -f "$prefix/.complete" ]; then
  say "libraries: $deps (built)"
elif [ -f "$cached/prefix/.complete" ]; then
  say "libraries: from $cached"
  rm -rf "$deps"
  mkdir -p "$deps"
  cp -a "$cached/prefix" "$prefix"
else
  build_libraries
  rm -rf "$cached"
  mkdir -p "$cached"
  cp -a "$prefix" "$cached/prefix.tmp"
  mv "$cached/prefix.tmp" "$cached/prefix"
fi

# --- the game ------------------------------------------------------------------------------
build="$root/build/web-build"
out="$root/build/web"
say "building the game"
PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" emcmake cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix" \
  -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF "-DVANTREL_WEB_OUTPUT=$out" >"$build.log" 2>&1 ||
  { cat "$build.log" >&2; exit 1; }
cmake --build "$build" -j"$jobs" --target vantrel
say "built $out/index.html"

if [ "$mode" = serve ]; then
  port="${VANTREL_WEB_PORT:-8080}"
  say "serving $out"
  echo "Open http://127.0.0.1:$port/ in a browser (Ctrl+C stops)."
  exec node "$root/web/serve.js" "$out" "$port"
fi
