#!/usr/bin/env bash
# Builds the Debian package build/vantrel_<version>_amd64.deb: an optimised build with Debian's
# hardening flags, installed under /usr, packed by CPack (dependencies from dpkg-shlibdeps).
# Prints the package's path as its last line.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/package"
jobs="${VANTREL_JOBS:-$(nproc)}"

"$root/scripts/setup.sh"  # what is missing on a fresh machine
for tool in cmake cpack dpkg-buildflags dpkg-shlibdeps file gzip python3; do
  command -v "$tool" >/dev/null || { echo "package.sh: missing $tool (run scripts/setup.sh)" >&2; exit 1; }
done

flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
# Build type None: Debian's own flags (-O2, hardening) decide, as debhelper builds do.
cppflags="$(flags CPPFLAGS) -DNDEBUG"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF -DVANTREL_SANITIZE=OFF -DVANTREL_SOURCE_TREE_RESOURCES=OFF \
  -DCMAKE_C_FLAGS="$(flags CFLAGS) $cppflags" -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null 2>&1) ||
  { echo "package.sh: cpack failed; see $build/cpack/_CPack_Packages" >&2; exit 1; }
debs=("$build"/cpack/vantrel_*_amd64.deb)
[ -f "${debs[0]}" ] || { echo "package.sh: cpack made no .deb" >&2; exit 1; }
mv -f "${debs[0]}" "$root/build/"
echo "$root/build/$(basename "${debs[0]}")"
