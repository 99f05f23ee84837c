#!/bin/sh
# Plays the game in a real X window on a virtual display: the title screen
# shows, a key starts level 1, and closing the window ends the game with
# status 0. With SHOTS=dir set, its screenshots are kept there.
#
#   tests/window/run-window-test.sh [path/to/zestrel]
#
# Exits 77 (skipped) when a tool it needs is missing.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
game=$(cd "$(dirname "${1:-$root/build/zestrel}")" && pwd)/$(basename "${1:-$root/build/zestrel}")

for tool in xvfb-run xdotool import compare convert identify cc; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window test skipped: $tool is not installed"
    exit 77
  fi
done
[ -x "$game" ] || { echo "window test: no game at $game"; exit 1; }

work=$(mktemp -d /tmp/zestrel-window-XXXXXX)
trap 'rm -rf "$work"' EXIT
keep=${SHOTS:+yes}
SHOTS=${SHOTS:-$work/shots}
mkdir -p "$SHOTS" "$work/play"
# The game reads data/ and writes its files in its working directory.
ln -s "$root/data" "$work/play/data"
cc -o "$work/close-window" "$here/close-window.c" -lX11

cat > "$work/inside.sh" <<'INSIDE'
set -eu
fail() { echo "window test: $*"; cat "$work/play/game.log" 2>/dev/null | tail -20; kill "$pid" 2>/dev/null; exit 1; }
# Waits for a window whose name matches, and prints its id.
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
# Number of pixels that differ between two pictures (a little colour slack).
differ() { compare -fuzz 3% -metric AE "$1" "$2" null: 2>&1 || true; }

cd "$work/play"
# Bounded, so a run cut short can never leave the game spinning behind it.
timeout 60 "$game" > game.log 2>&1 &
pid=$!

title=$(window '^Zestrel beta$') || true
[ -n "$title" ] || fail "no title window"
sleep 1
import -window "$title" "$SHOTS/title.png"
[ "$(identify -format %wx%h "$SHOTS/title.png")" = 800x600 ] || fail "title window is not 800x600"
convert "$SHOTS/title.png" -crop 800x540+0+0 +repage "$work/title-top.png"
convert "$root/data/images/splash_complete.bmp" -crop 800x540+0+0 +repage "$work/splash-top.png"
[ "$(differ "$work/title-top.png" "$work/splash-top.png")" = 0 ] || fail "the title picture is not shown"

xdotool windowfocus --sync "$title" 2>/dev/null || true
xdotool key --clearmodifiers space

level=$(window '^Zestrel: ') || true
[ -n "$level" ] || fail "no level window after a key"
sleep 1
import -window "$level" "$SHOTS/level01.png"
[ "$(identify -format %wx%h "$SHOTS/level01.png")" = 640x480 ] || fail "level window is not 640x480"
[ "$(xdotool getwindowname "$level")" = "Zestrel: FirstSteps" ] || fail "caption is not the first level's"
# Open sky is the first level's white; the floor is made of wall tiles.
[ "$(convert "$SHOTS/level01.png" -format '%[pixel:p{320,100}]' info:)" = "srgb(255,255,255)" ] ||
  [ "$(convert "$SHOTS/level01.png" -format '%[pixel:p{320,100}]' info:)" = "white" ] || fail "no white sky"
convert "$SHOTS/level01.png" -crop 16x16+80+464 +repage "$work/floor.png"
[ "$(differ "$work/floor.png" "$root/data/images/wall.bmp")" = 0 ] || fail "the floor is not drawn"

"$work/close-window" "$level"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the game ended with status $status"
grep -q '^Exiting\.\.\.$' game.log || fail "no Exiting... on closing"
echo "window test passed"
INSIDE

# A sanitizer build would report the tune the game leaves loaded at exit.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export work game root SHOTS ASAN_OPTIONS
status=0
xvfb-run -a -s "-screen 0 1024x768x24" sh "$work/inside.sh" || status=$?
[ -n "$keep" ] && echo "screenshots in $SHOTS"
exit $status
