#!/usr/bin/env bash
# Every C++ source keeps the repository's .clang-format.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi
find platform engine views Classes automation tests bench fuzz main.cpp \
  -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run --Werror
