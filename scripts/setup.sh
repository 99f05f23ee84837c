#!/bin/sh
# Installs the Debian packages the game, its tests and its tools need.
# Idempotent and quick when everything is present.
set -eu

packages="g++ make cmake pkg-config
libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libsdl-ttf2.0-dev
libgtest-dev ttf-bitstream-vera x11-utils lame
xvfb xdotool imagemagick libx11-dev libpng-dev"

# The synth's tests decode the tunes with the game's mixer's MP3 decoder.
packages="$packages libmad0-dev"

# The fuzz targets: clang and its fuzzer runtime.
packages="$packages clang libclang-rt-14-dev"

# Benchmarks; installing and packaging (the desktop entry's and metainfo's
# validators, the man page's formatter); a window manager for full screen;
# the letter viewer's font.
packages="$packages libbenchmark-dev desktop-file-utils appstream groff-base openbox xfonts-base"

# The Debian package: its library dependencies worked out, and checked.
packages="$packages dpkg-dev file lintian"

# The game in the browser (make web) and its tests in a headless browser,
# driven from node; a node that brings its own npm needs no other.
packages="$packages emscripten chromium"
command -v npm >/dev/null 2>&1 || packages="$packages npm"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
$sudo apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
