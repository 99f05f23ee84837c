# Sourced by the editor's window tests and its screenshot script: starts a
# virtual X display of our own on a free number and stops exactly that one
# at exit. Sets DISPLAY, work (a fresh folder, removed at exit) and root.
# Exits 77 (skipped) when a tool it needs is missing.

root=${root:-$(cd "$(dirname "$0")/../../../.." && pwd)}
for tool in Xvfb xdotool import convert cc; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window test skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d /tmp/zestrel-edit-window-XXXXXX)
xvfb_pid=
editor_pid=
stop_all() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 1' INT TERM

# The server picks a free display number itself and writes it to fd 3, so
# tests started side by side never share one; -noreset keeps it up between
# clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp \
  3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
tries=0
until [ -n "$(cat "$work/display" 2>/dev/null)" ] &&
  DISPLAY=":$(cat "$work/display")" xdotool getmouselocation > /dev/null 2>&1; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || { echo "window test: the virtual display did not start"; cat "$work/xvfb.log"; exit 1; }
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "window test: Xvfb ended"; cat "$work/xvfb.log"; exit 1; }
  sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY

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
# Waits for a window whose name matches, and prints its id.
window() { timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
# Waits until a line matching the pattern is in the file.
wait_line() {
  tries=0
  until grep -q "$1" "$2" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt "${3:-200}" ] || return 1
    sleep 0.1
  done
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
