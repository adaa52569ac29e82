#!/usr/bin/env bash
# The layers point one way: the game (Classes/) -> engine/ -> views/ -> platform/, each free
# to use any layer below it; automation/ stands beside the game and neither includes the other
# (main.cpp joins them). Only platform/ includes SDL and the libraries under it. Tests,
# benchmarks and fuzzers are left out: they drive the real SDL directly. server/ is left out
# too: its own libraries (HTTP, SQLite, PostgreSQL) are its business.
# Prints every include against these rules and fails if there is one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
fail=0

# An include line, with or without a "../" in front of the folder it names.
inc='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](\.\./)*'
# The game's headers are named by themselves ("HelloWorldScene.h") or under Classes/.
game_headers="$(cd Classes && ls -- *.h | sed 's/\./\\./g' | paste -sd'|' -)"
game="${inc}(Classes/|(${game_headers})[\">])"
folder() { echo "${inc}($(echo "$*" | tr ' ' '|'))/"; }
# SDL and its satellites, libplist, fontconfig, FreeType and the decoders under them.
libraries="${inc}(SDL[^/]*\.h|SDL2/|plist/|fontconfig/|ft2build\.h|freetype|mpg123\.h|png\.h|zlib\.h|alsa/)"

# forbid WHAT PATTERN PATH...: any include line of the paths' sources matching PATTERN fails.
forbid() {
  local what="$1" pattern="$2"
  shift 2
  if grep -rnE --include='*.h' --include='*.cpp' "$pattern" "$@"; then
    echo "check-layers: $what" >&2
    fail=1
  fi
}

forbid "views/ must not include engine/, the game or automation/" \
  "$(folder engine automation)|${game}" views
forbid "platform/ must not include engine/, views/, the game or automation/" \
  "$(folder engine views automation)|${game}" platform
forbid "engine/ must not include the game or automation/" "$(folder automation)|${game}" engine
forbid "the game must not include automation/" "$(folder automation)" Classes
forbid "automation/ must not include the game" "${game}" automation
# The server (server/) links the game and includes its own libraries; nothing of the game
# includes the server.
forbid "the game and its layers must not include server/" "$(folder server)" \
  Classes engine views platform automation main.cpp
forbid "only platform/ includes SDL, libplist, fontconfig, FreeType and the like" \
  "${libraries}" Classes engine views automation main.cpp
# SDL links privately to platform: a platform header that includes it breaks every layer
# above. Such a header declares the few SDL types it names instead (platform/sdl_handles.h).
if grep -nE "${libraries}" platform/*.h; then
  echo "check-layers: headers of platform/ must not include SDL or its libraries" >&2
  fail=1
fi
exit $fail
