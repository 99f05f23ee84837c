# Sourced by the editor's window tests and its screenshot script: the game's
# display harness (tests/window/display.sh) on a display of its own, and the
# editor's helpers. Sets DISPLAY, work (a fresh folder, removed at exit) and
# root. Exits 77 (skipped) when a tool it needs is missing.

root=${root:-$(cd "$(dirname "$0")/../../../.." && pwd)}
. "$root/tests/window/display.sh"
start_display 1280x1024
editor_pid=

# The game's pictures, wherever the editor is started from; no sound card.
ZESTREL_DATA="$root/data"
SDL_AUDIODRIVER=dummy
export ZESTREL_DATA SDL_AUDIODRIVER

fail() {
  echo "editor window test: $*"
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $log"; tail -25 "$log"; }
  done
  exit 1
}
# How many lines of the editor's output match.
count_lines() {
  c=$(grep -c "$1" "$work/edit.log" 2>/dev/null || true)
  echo "${c:-0}"
}
# Waits until more than N lines of the editor's output match: pattern, N,
# tenths of a second to wait, what failed.
wait_more_lines() {
  tries=0
  until [ "$(count_lines "$1")" -gt "$2" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt "$3" ] || fail "$4"
    sleep 0.1
  done
}
# Starts the editor in the work folder, its output in edit.log (appended).
start_editor() {
  ready=$(count_lines '^Editor ready$')
  (cd "$work" && exec timeout -k 5 120 "$editor" --scale 1 "$@" >> "$work/edit.log" 2>&1) &
  editor_pid=$!
  stop_later "$editor_pid"
  # Only the window the editor drew in: SDL may replace the first one.
  wait_more_lines '^Editor ready$' "$ready" 300 "the editor did not get ready"
  win=$(window '^Zestrel editor') || true
  [ -n "$win" ] || fail "no editor window"
  xdotool windowfocus --sync "$win" 2>/dev/null || true
}
# Waits for the editor to end; its status in editor_status.
wait_editor() {
  editor_status=0
  wait "$editor_pid" || editor_status=$?
  editor_pid=
}
# Pixels of one exact colour in a picture.
count_colour() { convert "$1" txt:- | grep -ci " #$2" || true; }
