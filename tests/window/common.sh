# Shared by the game's window tests: sourced with $1 the game's path. Sets
# game, root, here, SHOTS, builds the close-window helper, and brings the
# display harness (display.sh: work, start_display, window, differ, ...).
# run_inside SCRIPT [SCREEN] runs a script on a fresh virtual display of
# SCREEN (WIDTHxHEIGHT, 1024x768 unless given), in the game's folder, with
# fail at hand. Exits 77 (skipped) when a tool it needs is missing.

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
game=$(cd "$(dirname "${1:-$root/build/zestrel}")" && pwd)/$(basename "${1:-$root/build/zestrel}")
[ -x "$game" ] || { echo "window test: no game at $game"; exit 1; }
. "$here/display.sh"

keep=${SHOTS:+yes}
SHOTS=${SHOTS:-$work/shots}
mkdir -p "$SHOTS" "$work/play"
# The game reads data/ and writes its files in its working directory.
ln -s "$root/data" "$work/play/data"
cc -o "$work/close-window" "$here/close-window.c" -lX11

fail() {
  echo "window test: $*"
  for log in "$work"/play/*.log; do
    [ -f "$log" ] && { echo "--- $log"; tail -20 "$log"; }
  done
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

run_inside() {
  start_display "${2:-1024x768}"
  status=0
  (set -eu; cd "$work/play"; . "$1") || status=$?
  stop_display
  [ -n "$keep" ] && echo "screenshots in $SHOTS"
  return $status
}
