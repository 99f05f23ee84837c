#!/bin/sh
# Builds the Debian package from a build folder and checks what it declares
# and holds.
#
#   tests/install/package-test.sh BUILD_DIR
#
# Exits 77 (skipped) when dpkg-deb or cpack is missing.
set -eu
build=$(cd "$1" && pwd)
for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null 2>&1 || { echo "package test skipped: no $tool"; exit 77; }
done
work=$(mktemp -d /tmp/zestrel-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" > "$work/cpack.log" 2>&1) ||
  fail "cpack failed: $(tail -5 "$work/cpack.log")"
deb=$(ls "$work"/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb was made"

info=$(dpkg-deb --info "$deb")
for dependency in libsdl1.2debian libsdl-image1.2 libsdl-mixer1.2 libsdl-ttf2.0-0 \
    ttf-bitstream-vera; do
  echo "$info" | grep -q "^ Depends:.*$dependency" || fail "no dependency on $dependency"
done
echo "$info" | grep -q "^ Recommends:.*x11-utils" || fail "x11-utils is not recommended"
echo "$info" | grep -q "^ Section: games" || fail "not in the games section"

contents=$(dpkg-deb --contents "$deb")
for file in ./usr/bin/zestrel ./usr/share/zestrel/levels/level01.lvl \
    ./usr/share/zestrel/images/zestrel.bmp ./usr/share/zestrel/fonts/VeraMono.ttf \
    ./usr/share/applications/org.zestrel.Zestrel.desktop \
    ./usr/share/metainfo/org.zestrel.Zestrel.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/zestrel.png ./usr/share/man/man6/zestrel.6; do
  echo "$contents" | grep -q " $file" || fail "$file is not in the package"
done
# The font is the system's, not a copy.
echo "$contents" | grep -q "VeraMono.ttf -> /usr/share/fonts/truetype/ttf-bitstream-vera/VeraMono.ttf" ||
  fail "the font is not a link to the system's"
echo "package test passed: $(basename "$deb")"
