#!/usr/bin/env bash
# Builds the libraries of the browser version with Emscripten, or takes them from the cache.
#   scripts/web-deps.sh        prints the install prefix (lib/, include/, lib/pkgconfig/)
#   . scripts/web-deps.sh      the same, and leaves $prefix, EM_CACHE and NODE_PATH set for
#                              the caller (scripts/web.sh builds the game with them)
#   VANTREL_WEB_JOBS=N         parallel build jobs (default: all cores)
#
# The libraries (SDL2, SDL2_image, SDL2_mixer, SDL2_ttf with FreeType and HarfBuzz, libplist,
# zlib) are built from Debian's source packages of the versions the desktop build uses,
# fetched with a private apt configuration. They are kept in build/web-deps/ and in a per-user cache
# (~/.cache/vantrel/web-deps) keyed by those versions and the recipe below, so a second
# build, or a fresh clone on the same machine, does not build them again. Adding a library:
# add its desktop -dev package to desktop_packages, a lib line to build_libraries, and bump
# recipe.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${VANTREL_WEB_JOBS:-$(nproc)}"
say() { echo "web: $*" >&2; }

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
                  libfreetype-dev zlib1g-dev libharfbuzz-dev)
sources=()
for p in "${desktop_packages[@]}"; do
  sources+=("$(dpkg-query -W -f='${source:Package}=${source:Version}' "$p")")
done
# Bump when the way the libraries are built changes.
recipe=4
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
  # zlib squeezes the run files (platform/compression.cpp): its inflate and deflate files, built
  # directly (Debian's source lacks the Windows files its CMake set-up lists).
  say "building zlib"
  local z; z="$(src zlib)"
  mkdir -p "$work/build/zlib" "$prefix/lib" "$prefix/include"
  for f in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
    emcc -O2 -c "$z/$f.c" -o "$work/build/zlib/$f.o"
  done
  emar rcs "$prefix/lib/libz.a" "$work/build/zlib"/*.o
  cp "$z/zlib.h" "$prefix/include/"
  cp "$z/zconf.h.in" "$prefix/include/zconf.h"
  # FreeType for TrueType outlines only: no PNG glyphs, no shaping; it takes the zlib above
  # (its own copy would clash with it).
  lib freetype "$(src freetype)" -DFT_DISABLE_ZLIB=OFF -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  # HarfBuzz lays text out for SDL_ttf as on the desktop (whose SDL_ttf is built with it): its
  # kerning makes a label's width, so without it a label measures a point wider or narrower.
  lib harfbuzz "$(src harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
  lib SDL2_ttf "$(src libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=ON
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

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  echo "$prefix"
fi
