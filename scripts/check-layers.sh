#!/usr/bin/env bash
# The layers point one way: the game (Classes/) -> engine/ -> views/ -> platform/, each free
# to use any layer below it; automation/ stands beside the game and neither includes the other
# (main.cpp joins them). Only platform/ includes SDL and the libraries under it. Tests,
# benchmarks and fuzzers are left out: they drive the real SDL directly. server/ is left out
# too: its own libraries (HTTP, SQLite, PostgreSQL) are its business.
# Outside platform/ only the C++ standard library is included in <>: the system's own headers
# (<sys/resource.h>, <unistd.h>, <signal.h>, <emscripten.h>...) stay behind platform/ too.
# Prints every include against these rules and fails if there is one. First it plants a few
# includes, each in a small tree of its own, and fails unless the rules catch the forbidden
# ones and let the allowed ones be (--self-test does only that).
set -euo pipefail
tree="$(cd "$(dirname "$0")/.." && pwd)"

# An include line, with or without a "../" in front of the folder it names.
inc='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](\.\./)*'
folder() { echo "${inc}($(echo "$*" | tr ' ' '|'))/"; }
# SDL and its satellites, libplist, fontconfig, FreeType and the decoders under them.
libraries="${inc}(SDL[^/]*\.h|SDL2/|plist/|fontconfig/|ft2build\.h|freetype|mpg123\.h|png\.h|zlib\.h|alsa/)"
# Every header of the C++ standard library (C++20), the C ones in their <cname> form.
standard="algorithm|any|array|atomic|barrier|bit|bitset|cassert|cctype|cerrno|cfenv|cfloat"
standard+="|charconv|chrono|cinttypes|climits|clocale|cmath|codecvt|compare|complex|concepts"
standard+="|condition_variable|coroutine|csetjmp|csignal|cstdarg|cstddef|cstdint|cstdio|cstdlib"
standard+="|cstring|ctime|cuchar|cwchar|cwctype|deque|exception|execution|filesystem|format"
standard+="|forward_list|fstream|functional|future|initializer_list|iomanip|ios|iosfwd|iostream"
standard+="|istream|iterator|latch|limits|list|locale|map|memory|memory_resource|mutex|new"
standard+="|numbers|numeric|optional|ostream|queue|random|ranges|ratio|regex|scoped_allocator"
standard+="|semaphore|set|shared_mutex|source_location|span|sstream|stack|stdexcept|stop_token"
standard+="|streambuf|string|string_view|syncstream|system_error|thread|tuple|type_traits"
standard+="|typeindex|typeinfo|unordered_map|unordered_set|utility|valarray|variant|vector|version"

# check ROOT: every include of ROOT's sources against the rules; fails if one breaks them.
check() (
  cd "$1"
  fail=0
  # The game's headers are named by themselves ("HelloWorldScene.h") or under Classes/.
  game_headers="$(cd Classes && ls -- *.h | sed 's/\./\\./g' | paste -sd'|' -)"
  game="${inc}(Classes/|(${game_headers})[\">])"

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
  if grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' \
    Classes engine views automation main.cpp |
    grep -vE ":[[:space:]]*#[[:space:]]*include[[:space:]]*<(${standard})>"; then
    echo "check-layers: outside platform/ only the C++ standard library is included in <>" \
      "(the system's headers stay behind platform/)" >&2
    fail=1
  fi
  # SDL links privately to platform: a platform header that includes it breaks every layer
  # above. Such a header declares the few SDL types it names instead (platform/sdl_handles.h).
  if grep -nE "${libraries}" platform/*.h; then
    echo "check-layers: headers of platform/ must not include SDL or its libraries" >&2
    fail=1
  fi
  exit $fail
)

# Each case plants one include in FILE of an otherwise empty tree; the check must fail on the
# forbidden ones and pass the allowed ones.
self_test() {
  local scratch verdict wrong=0
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' RETURN
  while IFS='|' read -r expected file include; do
    rm -rf "$scratch/tree"
    mkdir -p "$scratch/tree"/{Classes,engine,views,platform,automation}
    touch "$scratch/tree/main.cpp" "$scratch/tree/Classes/HelloWorldScene.h"
    mkdir -p "$(dirname "$scratch/tree/$file")"
    echo "#include $include" >"$scratch/tree/$file"
    if check "$scratch/tree" >/dev/null 2>&1; then verdict=passes; else verdict=fails; fi
    if [[ $verdict != "$expected" ]]; then
      echo "check-layers: self-test: $include in $file $verdict the check" >&2
      wrong=1
    fi
  done <<'CASES'
fails|automation/script_runner.cpp|<sys/resource.h>
fails|engine/node.h|<unistd.h>
fails|views/ui_window.cpp|<signal.h>
fails|automation/web/page_automation.cpp|<emscripten.h>
fails|main.cpp|<stdio.h>
fails|Classes/menu_screen.cpp|"automation/script.h"
fails|views/ui_view.cpp|"HelloWorldScene.h"
fails|engine/sprite.cpp|<SDL.h>
fails|platform/display.h|<SDL.h>
passes|platform/peak_memory.cpp|<sys/resource.h>
passes|Classes/menu_screen.cpp|<string_view>
passes|engine/node.h|"platform/geometry.h"
CASES
  return $wrong
}

self_test
[[ "${1:-}" == --self-test ]] && exit 0
check "$tree"
