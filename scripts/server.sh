#!/usr/bin/env bash
# Builds vantrel-server and starts it on SQLite, serving the API and the web build (build/web,
# made by scripts/web.sh --build, built here first when it is missing) from one origin. Prints
# the URL. Extra arguments go to the server (see build/vantrel-server/server/vantrel-server
# --help).
#   VANTREL_SERVER_PORT=N     the port (default 8080)
#   VANTREL_SERVER_DATA=DIR   the data folder, holding vantrel-server.db (default
#                             ~/.local/share/vantrel-server)
#   VANTREL_SERVER_HOST=ADDR  the address to listen on (default 127.0.0.1)
#   VANTREL_SERVER_JOBS=N     build jobs (default: the number of cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build/vantrel-server"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=OFF \
  -DVANTREL_BENCH=OFF >/dev/null
cmake --build "$build" --target vantrel-server -j"${VANTREL_SERVER_JOBS:-$(nproc)}"

site="$root/build/web"
if [ ! -f "$site/index.html" ]; then
  echo "server: no web build in $site; building it (scripts/web.sh --build)" >&2
  VANTREL_WEB_JOBS="${VANTREL_WEB_JOBS:-${VANTREL_SERVER_JOBS:-$(nproc)}}" \
    "$root/scripts/web.sh" --build || echo "server: the web build failed; serving the API only" >&2
fi
args=(--resources "$root/Resources" --host "${VANTREL_SERVER_HOST:-127.0.0.1}")
[ -f "$site/index.html" ] && args+=(--site "$site")
exec "$build/server/vantrel-server" "${args[@]}" "$@"
