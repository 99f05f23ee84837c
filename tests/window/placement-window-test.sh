#!/bin/sh
# Every window the game opens lies whole on the screen, frame and all, at
# the largest whole-number scale that fits the usable area: the title and
# each of the fifteen levels (reached with the skip key), under a window
# manager, on a common, a small and a very large screen. On the common one,
# the game's peak memory through the title, level 1 and level 2 of normal
# play, with the sound mixer open.
#
#   tests/window/placement-window-test.sh path/to/zestrel
#
# Exits 77 (skipped) when a tool it needs is missing.
set -eu
. "$(dirname "$0")/common.sh"
command -v xwininfo >/dev/null 2>&1 || { echo "window test skipped: xwininfo is not installed"; exit 77; }
# Memory under AddressSanitizer says nothing about the game's own.
sanitized=no
ldd "$game" 2>/dev/null | grep -q 'libasan' && sanitized=yes
export sanitized

cat > "$work/inside.sh" <<'INSIDE'
start_window_manager
numbers() { tr -c '0-9\n' ' '; }
# The usable area of the first desktop: x y width height.
area() { xprop -root _NET_WORKAREA | sed 's/.*=//' | numbers | awk '{ print $1, $2, $3, $4 }'; }
# The window's frame as the window manager draws it: x y width height.
outer() {
  set -- $(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed 's/.*=//' | numbers) 0 0 0 0
  l=$1 r=$2 t=$3 b=$4
  xwininfo -id "$win" | awk -v l="$l" -v r="$r" -v t="$t" -v b="$b" '
    /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 }
    END { print x - l, y - t, w + l + r, h + t + b, w, h, l + r, t + b }'
}
# check NAME WIDTH HEIGHT: the window named NAME comes to WIDTH x HEIGHT
# times the largest scale that fits, its frame wholly on the usable area.
check() {
  win=$(window "$1" 20) || true
  [ -n "$win" ] || fail "no window $1"
  set -- "$1" "$2" "$3" $(area)
  seen=""
  for i in $(seq 1 100); do
    set -- "$1" "$2" "$3" "$4" "$5" "$6" "$7" $(outer "$win")
    # $8.. : frame x y w h, window w h, frame's extra width and height.
    scale=$(( ($6 - ${14}) / $2 ))
    [ $(( ($7 - ${15}) / $3 )) -lt "$scale" ] && scale=$(( ($7 - ${15}) / $3 ))
    [ "$scale" -gt 8 ] && scale=8
    [ "$scale" -lt 1 ] && scale=1
    seen="frame ${10}x${11}+$8+$9, window ${12}x${13}, area $6x$7+$4+$5, scale $scale"
    if [ "${12}" -eq $(( $2 * scale )) ] && [ "${13}" -eq $(( $3 * scale )) ] &&
       [ "$8" -ge "$4" ] && [ "$9" -ge "$5" ] &&
       [ $(( $8 + ${10} )) -le $(( $4 + $6 )) ] && [ $(( $9 + ${11} )) -le $(( $5 + $7 )) ]; then
      echo "$screen $1: $seen"
      return 0
    fi
    sleep 0.1
  done
  fail "on $screen, $1 is not whole on the screen at its scale: $seen"
}
size_of() { echo "$(sed -n 1p "$1") $(sed -n 2p "$1")"; }
skip() {
  xdotool keydown slash; sleep 0.1; xdotool key 0; sleep 0.1; xdotool keyup slash
}

SDL_AUDIODRIVER=dummy timeout -k 5 150 "$game" > game.log 2>&1 &
pid=$!
check '^Zestrel beta$' 800 600
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --clearmodifiers space
for n in $(seq 1 15); do
  file=$(printf '%s/data/levels/level%02d.lvl' "$root" "$n")
  check "^Zestrel: $(tail -n 1 "$file")\$" $(size_of "$file")
  if [ "$n" = 2 ] && [ "$screen" = 1920x1080 ] && [ "$sanitized" = no ]; then
    # The game is the bounding timeout's child.
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$(pgrep -P "$pid" | head -n 1)/status")
    echo "peak resident memory through the title, level 1 and level 2: $((peak / 1024)) MB"
    [ "$peak" -le $((40 * 1024)) ] || fail "the game's peak resident memory is $((peak / 1024)) MB, over 40 MB"
  fi
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  [ "$n" = 15 ] || skip
done
"$work/close-window" "$win"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the game ended with status $status"
echo "placement window test passed on $screen"
INSIDE

status=0
for screen in 1920x1080 1366x768 3840x2160; do
  rm -f "$work/play/Check.ckp"
  run_inside "$work/inside.sh" "$screen" || status=1
done
exit $status
