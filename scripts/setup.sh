#!/usr/bin/env bash
# Installs what building, playing and testing vantrel need on Debian, when it is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libplist-dev libfontconfig-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  fonts-liberation fonts-dejavu-core fonts-open-sans fonts-comic-neue
  clang clang-format clang-tidy libclang-rt-14-dev
  python3 dpkg-dev file lintian desktop-file-utils appstream man-db
  xvfb xdotool openbox
)

# --- the browser build and its test (scripts/web.sh, tests/web/) ---------------------------
# Emscripten builds the page; Chromium and Node (with npm, for puppeteer-core) run its test.
packages+=(emscripten chromium)  # dpkg-dev (dpkg-source) is in the list above
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
# --------------------------------------------------------------------------------------------

# --- the world board's server (server/, scripts/server.sh) and its PostgreSQL test cluster ---
packages+=(libcpp-httplib-dev libpqxx-dev libsqlite3-dev libssl-dev postgresql-15 zlib1g-dev openssl)
# --------------------------------------------------------------------------------------------

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: need root or sudo to install ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fc-cache -f >/dev/null 2>&1 || true
fi
