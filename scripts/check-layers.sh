#!/usr/bin/env bash
# The game never includes SDL or libplist headers; the engine and views never include the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fail=0
if grep -rnE '#include\s*[<"](SDL|plist/)' "$root/Classes"; then
  echo "check-layers: Classes/ must not include SDL or libplist headers" >&2; fail=1
fi
if grep -rnE '#include\s*"(Classes/|HelloWorldScene|menu_screen|vantrelAppDelegate)' "$root/engine" "$root/views" "$root/platform"; then
  echo "check-layers: engine/, views/ and platform/ must not include the game" >&2; fail=1
fi
exit $fail
