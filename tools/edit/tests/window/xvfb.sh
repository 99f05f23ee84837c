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

# The first display number with no server's lock file; -noreset keeps the
# server up between clients.
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do
  n=$((n + 1))
done
Xvfb ":$n" -screen 0 1280x1024x24 -noreset -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
DISPLAY=":$n"
export DISPLAY
tries=0
until xdotool getmouselocation > /dev/null 2>&1; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || { echo "window test: the virtual display did not start"; cat "$work/xvfb.log"; exit 1; }
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "window test: Xvfb ended"; cat "$work/xvfb.log"; exit 1; }
  sleep 0.1
done

# The game's pictures, wherever the editor is started from; no sound card.
ZESTREL_DATA="$root/data"
SDL_AUDIODRIVER=dummy
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export ZESTREL_DATA SDL_AUDIODRIVER ASAN_OPTIONS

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
# Starts the editor in the work folder, its output in edit.log (appended).
start_editor() {
  (cd "$work" && exec timeout -k 5 120 "$editor" --scale 1 "$@" >> "$work/edit.log" 2>&1) &
  editor_pid=$!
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
