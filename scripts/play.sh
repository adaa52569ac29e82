#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the game (see --help).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=OFF >/dev/null
cmake --build "$root/build" --target vantrel -j"$(nproc)"
exec "$root/build/vantrel" --resources "$root/Resources" "$@"
