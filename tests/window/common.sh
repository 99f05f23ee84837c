# Shared by the window tests: sourced with $1 the game's path. Sets game,
# root, here, work (a fresh folder, removed at exit), SHOTS, and builds the
# close-window helper; run_inside SCRIPT runs a script under a virtual X
# display. Exits 77 (skipped) when a tool it needs is missing.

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

# What every inside script starts with: fail, window, differ.
cat > "$work/prelude.sh" <<'PRELUDE'
set -eu
fail() { echo "window test: $*"; for log in "$work"/play/*.log; do echo "--- $log"; tail -20 "$log"; done; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }
# Waits for a window whose name matches, and prints its id.
window() { timeout "${2:-40}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
# Number of pixels that differ between two pictures (a little colour slack).
differ() { compare -fuzz 3% -metric AE "$1" "$2" null: 2>&1 || true; }
cd "$work/play"
PRELUDE

# run_inside SCRIPT [SCREEN]: SCREEN is WIDTHxHEIGHT, 1024x768 unless given.
run_inside() {
  export work game root SHOTS
  status=0
  xvfb-run -a -s "-screen 0 ${2:-1024x768}x24 -noreset" sh -c ". '$work/prelude.sh'; . '$1'" || status=$?
  [ -n "$keep" ] && echo "screenshots in $SHOTS"
  return $status
}
