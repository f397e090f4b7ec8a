#!/usr/bin/env bash
# Builds the Debian package from the build (CPack, as scripts/package does) into a temporary
# folder and checks it: it depends on the packages of the libraries the binary links and of the
# system fonts the UI kit finds through fontconfig; unpacked into a fresh root (dpkg -x) it holds
# no links, and its binary, found on PATH, runs the demo from a folder outside the tree.
#   package_test.sh CMAKE_CPACK BUILD_DIR
set -euo pipefail
cpack=$1 build=$2
tmp=$(mktemp -d /tmp/orbhost-package-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/cpack" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb=$(ls "$tmp"/cpack/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ .*//')  # the package names, versions and choices apart
for package in fonts-dejavu-core fonts-droid-fallback fonts-nanum fonts-noto-color-emoji libfontconfig1 libcurl4 libsqlite3-0 libsodium23 libzstd1 libxxhash0 \
               libpng16-16 libluajit-5.1-2 libfreetype6 libstdc++6 libc6; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done

root=$tmp/root
dpkg -x "$deb" "$root"
[ -x "$root/usr/bin/orbhost" ] || fail "the package has no usr/bin/orbhost"
links=$(find "$root/usr/share/orbhost" -type l)
[ -z "$links" ] || fail "the shipped folders hold links (a copy of them would write through): $links"

mkdir "$tmp/work"
cd "$tmp/work"
export PATH="$root/usr/bin:$PATH"
orbhost demo --virtual-time >"$tmp/demo.log" 2>&1 </dev/null || { cat "$tmp/demo.log"; fail "the packaged orbhost demo failed"; }
echo "package test: passed ($(basename "$deb"))"
