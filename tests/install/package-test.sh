#!/bin/sh
# Builds the Debian package from a build folder and checks what it declares
# and holds, how it was built, and what lintian says of it.
#
#   tests/install/package-test.sh BUILD_DIR
#
# Exits 77 (skipped) when dpkg-deb or cpack is missing, or in a sanitizer build.
set -eu
build=$(cd "$1" && pwd)
for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null 2>&1 || { echo "package test skipped: no $tool"; exit 77; }
done
# A package is made from a release build: the sanitizers' and fuzzers'
# builds leave out the hardening flags that make one.
if grep -q '^ZESTREL_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" ||
   grep -q '^ZESTREL_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "package test skipped: a sanitizer build is not packaged"
  exit 77
fi
work=$(mktemp -d /tmp/zestrel-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" > "$work/cpack.log" 2>&1) ||
  fail "cpack failed: $(tail -5 "$work/cpack.log")"
deb=$(ls "$work"/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb was made"

info=$(dpkg-deb --info "$deb")
# sdl12-compat by name: the classic SDL 1.2 satisfies the library's own
# dependency but has none of the scaling the game relies on. The rest come
# from dpkg-shlibdeps, with their version floors.
echo "$info" | grep -q "^ Depends:.*libsdl1.2-compat-shim (>= 1.2.60)" ||
  fail "no dependency on sdl12-compat: $(echo "$info" | grep '^ Depends:')"
for dependency in "libsdl-image1.2 (>=" "libsdl-mixer1.2 (>=" libsdl-ttf2.0-0 \
    "libpng16-16 (>=" "libstdc++6 (>=" "libc6 (>=" ttf-bitstream-vera; do
  echo "$info" | grep "^ Depends:" | grep -qF "$dependency" ||
    fail "no dependency on $dependency: $(echo "$info" | grep '^ Depends:')"
done
echo "$info" | grep -q "^ Recommends:.*x11-utils" || fail "x11-utils is not recommended"
echo "$info" | grep -q "^ Section: games" || fail "not in the games section"

contents=$(dpkg-deb --contents "$deb")
for file in ./usr/games/zestrel ./usr/games/zestrel-level ./usr/games/zestrel-edit \
    ./usr/share/games/zestrel/levels/level01.lvl ./usr/share/games/zestrel/images/zestrel.bmp \
    ./usr/share/games/zestrel/fonts/VeraMono.ttf \
    ./usr/share/applications/org.zestrel.Zestrel.desktop \
    ./usr/share/metainfo/org.zestrel.Zestrel.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/zestrel.png ./usr/share/man/man6/zestrel.6.gz \
    ./usr/share/man/man6/zestrel-level.6.gz ./usr/share/man/man6/zestrel-edit.6.gz \
    ./usr/share/doc/zestrel/copyright ./usr/share/doc/zestrel/changelog.gz; do
  echo "$contents" | grep -q " $file\( \|$\)" || fail "$file is not in the package"
done
echo "$contents" | grep -q " ./usr/bin/" && fail "programs in /usr/bin: a game goes in /usr/games"

# The font is the system's, not a copy, by a link relative to its folder.
mkdir -p "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
link=$(readlink "$work/unpacked/usr/share/games/zestrel/fonts/VeraMono.ttf") ||
  fail "the font is not a link"
case "$link" in /*) fail "the font link is absolute: $link" ;; esac
[ "$(cd "$work/unpacked/usr/share/games/zestrel/fonts" && realpath -m "$link")" = \
  "$work/unpacked/usr/share/fonts/truetype/ttf-bitstream-vera/VeraMono.ttf" ] ||
  fail "the font link $link does not lead to the system's font"

# Each man page is gzipped without a time stamp and renders without a fault.
for page in zestrel zestrel-level zestrel-edit; do
  gz="$work/unpacked/usr/share/man/man6/$page.6.gz"
  [ "$(od -An -tu1 -j4 -N4 "$gz" | tr -d ' ')" = 0000 ] || fail "$page.6.gz has a time stamp"
  if command -v groff >/dev/null 2>&1; then
    warnings=$(gzip -dc "$gz" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "the $page man page has faults: $warnings"
  fi
done

# Built hardened: every program fortified and bound at start.
for program in zestrel zestrel-level zestrel-edit; do
  elf="$work/unpacked/usr/games/$program"
  readelf -d "$elf" | grep -q "BIND_NOW\|FLAGS.*NOW" || fail "$program is not bound at start"
  readelf -h "$elf" | grep -q "DYN (" || fail "$program is not position independent"
done

# Debian's own checker, when it is there: not one error or warning.
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning --no-tag-display-limit "$deb" > "$work/lintian.log" 2>&1 ||
    fail "lintian: $(grep -v 'root privileges' "$work/lintian.log")"
  if grep -q '^[EW]: ' "$work/lintian.log"; then
    fail "lintian: $(grep '^[EW]: ' "$work/lintian.log")"
  fi
else
  echo "package test: lintian is not installed; its check was left out"
fi
echo "package test passed: $(basename "$deb")"
