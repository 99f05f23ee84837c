# The one virtual-display harness of every window test (the game's and the
# editor's) and of the screenshot scripts. Sourced with root set to the
# project's root. Gives:
#   work              a fresh folder, removed at exit
#   start_display [WxH]   a virtual X display of our own, on a number the
#                     server picks itself, so tests side by side never share
#                     one; DISPLAY is set and exported. A second call stops
#                     the first display and everything started on it.
#   start_window_manager  openbox on it, once it has named itself
#   window NAME [SECONDS] the id of a visible window whose name matches
#   wait_line PATTERN FILE [TENTHS]  until a line of FILE matches
#   differ A B        how many pixels two pictures differ by (a little slack)
#   stop_later PID    a process of ours to end at exit or at the next display
# Exits 77 (skipped) when a tool it needs is missing. The waits are for a
# hang, never for speed: a busy machine must not fail a window test.

for tool in Xvfb xdotool xprop import compare convert identify cc; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window test skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d /tmp/zestrel-window-XXXXXX)
display_pids=""

stop_later() { display_pids="$1 $display_pids"; }

stop_display() {
  for p in $display_pids; do
    kill "$p" 2>/dev/null && wait "$p" 2>/dev/null
  done
  display_pids=""
  return 0
}

trap 'stop_display; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

start_display() {
  stop_display
  rm -f "$work/display"
  # -noreset keeps the server up between clients.
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -noreset -nolisten tcp \
    3> "$work/display" > "$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  stop_later "$xvfb_pid"
  tries=0
  until [ -n "$(cat "$work/display" 2>/dev/null)" ] &&
    DISPLAY=":$(cat "$work/display")" xdotool getmouselocation > /dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || { echo "window test: the virtual display did not start"; cat "$work/xvfb.log"; exit 1; }
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "window test: Xvfb ended"; cat "$work/xvfb.log"; exit 1; }
    sleep 0.1
  done
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
}

start_window_manager() {
  command -v openbox > /dev/null 2>&1 || { echo "window test skipped: openbox is not installed"; exit 77; }
  openbox > "$work/openbox.log" 2>&1 &
  stop_later $!
  for i in $(seq 1 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "window test: the window manager did not start"
  exit 1
}

window() { timeout "${2:-40}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

wait_line() {
  tries=0
  until grep -q "$1" "$2" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt "${3:-400}" ] || return 1
    sleep 0.1
  done
}

differ() { compare -fuzz 3% -metric AE "$1" "$2" null: 2>&1 || true; }
