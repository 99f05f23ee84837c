#!/bin/sh
# The game's window on a large virtual screen with a window manager:
#  - scaled by the largest whole number that fits (the player's own
#    scaling left alone), sharp 2 x 2 blocks at twice the size;
#  - F11 and Alt+Enter toggle full screen on the title and in play, back to
#    the window's size, and do not start the game;
#  - full screen shows the level at the largest whole-number scale, centred,
#    in even blocks with black bars around.
#
#   tests/window/desktop-window-test.sh path/to/zestrel
#
# Exits 77 (skipped) when a tool it needs is missing.
set -eu
. "$(dirname "$0")/common.sh"

levelfile="$root/data/levels/level01.lvl"
lw=$(sed -n 1p "$levelfile")
lh=$(sed -n 2p "$levelfile")
export lw lh

cat > "$work/inside.sh" <<'INSIDE'
# Full screen needs a window manager to say what full screen is.
start_window_manager
size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# Waits up to a few seconds for a window to reach a size.
until_size() { for i in $(seq 1 40); do [ "$(size "$1")" = "$2" ] && return 0; sleep 0.1; done; return 1; }

# The player's own scaling wins: one to one.
SDL12COMPAT_WINDOW_SCALING=1 timeout -k 5 90 "$game" > own.log 2>&1 &
pid=$!
title=$(window '^Zestrel beta$') || true
[ -n "$title" ] || fail "no title window"
until_size "$title" 800x600 || fail "with the player's scaling of 1 the title is $(size "$title")"
kill "$pid"; wait "$pid" 2>/dev/null || true

# By itself, on a 1920 x 1280 screen: twice the size.
timeout -k 5 120 "$game" > game.log 2>&1 &
pid=$!
title=$(window '^Zestrel beta$') || true
[ -n "$title" ] || fail "no title window"
until_size "$title" 1600x1200 || fail "the title is $(size "$title"), not twice 800x600"
# Full screen and back on the title; it stays the title.
xdotool windowfocus --sync "$title" 2>/dev/null || true
xdotool key F11
until_size "$title" 1920x1280 || fail "F11 on the title gives $(size "$title")"
xdotool key F11
until_size "$title" 1600x1200 || fail "F11 again gives $(size "$title")"
[ -z "$(xdotool search --name '^Zestrel: ' 2>/dev/null)" ] || fail "F11 started the game"
# The controls button, at (540, 540) and 80 x 40 in the title's own pixels,
# is where the doubled window shows it: a click there brings up the controls.
xdotool mousemove --window "$title" $((560 * 2)) $((560 * 2))
sleep 0.3
xdotool click 1
sleep 0.5
import -window "$title" "$SHOTS/controls-x2.png"
convert "$SHOTS/controls-x2.png" -sample 50% -crop 800x540+0+0 +repage "$work/controls-top.png"
convert "$root/data/images/controls.bmp" -crop 800x540+0+0 +repage "$work/controls-want.png"
[ "$(differ "$work/controls-top.png" "$work/controls-want.png")" = 0 ] ||
  fail "a click on the doubled title's button does not show the controls"
xdotool key --clearmodifiers space
level=$(window '^Zestrel: ') || true
[ -n "$level" ] || fail "no level window after a key"
until_size "$level" "$((lw * 2))x$((lh * 2))" || fail "the level is $(size "$level"), not twice ${lw}x${lh}"
sleep 0.5
import -window "$level" "$SHOTS/level01-x2.png"
# Sharp: every 2 x 2 block is one pixel of the level, so halving the picture
# by sampling and doubling it again gives the same picture back.
convert "$SHOTS/level01-x2.png" -sample 50% -sample 200% "$work/resampled.png"
[ "$(compare -metric AE "$SHOTS/level01-x2.png" "$work/resampled.png" null: 2>&1 || true)" = 0 ] ||
  fail "the doubled level is not made of sharp 2 x 2 blocks"
xdotool windowfocus --sync "$level" 2>/dev/null || true
xdotool key alt+Return
until_size "$level" 1920x1280 || fail "Alt+Enter in play gives $(size "$level")"
# Full screen keeps to whole numbers: the level at the largest that fits,
# centred, every pixel an even s x s block, black bars around. The first
# picture after the switch may still be on its way: a few tries.
s=$((1920 / lw)); [ $((1280 / lh)) -lt "$s" ] && s=$((1280 / lh))
shown_w=$((lw * s)) shown_h=$((lh * s))
left=$(((1920 - shown_w) / 2)) top=$(((1280 - shown_h) / 2))
full_screen_fault() {
  import -window "$level" "$SHOTS/level01-full.png"
  convert "$SHOTS/level01-full.png" -crop "${shown_w}x${shown_h}+${left}+${top}" +repage "$work/full-level.png"
  convert "$work/full-level.png" -sample "${lw}x${lh}!" -sample "${shown_w}x${shown_h}!" "$work/full-resampled.png"
  if [ "$(compare -metric AE "$work/full-level.png" "$work/full-resampled.png" null: 2>&1 || true)" != 0 ]; then
    echo "full screen is not the level in even ${s} x ${s} blocks at +${left}+${top}"
    return
  fi
  bars=$(convert "$SHOTS/level01-full.png" -fill black \
    -draw "rectangle $left,$top $((left + shown_w - 1)),$((top + shown_h - 1))" \
    -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
  [ "$bars" = 0 ] || echo "full screen shows more than the level and black bars"
}
for try in $(seq 1 20); do
  fault=$(full_screen_fault)
  [ -z "$fault" ] && break
  sleep 0.25
done
[ -z "$fault" ] || fail "$fault"
# A new level sets a new window: still full screen.
xdotool keydown slash; sleep 0.2; xdotool key 0; sleep 0.2; xdotool keyup slash
level=$(window '^Zestrel: ' 10) || true
[ "$(xdotool getwindowname "$level")" != "Zestrel: $(tail -n 1 "$root/data/levels/level01.lvl")" ] ||
  fail "the skip key did not change the level"
sleep 0.5
until_size "$level" 1920x1280 || fail "after a level change in full screen the window is $(size "$level")"
lw=$(sed -n 1p "$root/data/levels/level02.lvl")
lh=$(sed -n 2p "$root/data/levels/level02.lvl")
xdotool key alt+Return
until_size "$level" "$((lw * 2))x$((lh * 2))" || fail "Alt+Enter again gives $(size "$level")"
"$work/close-window" "$level"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the game ended with status $status"
echo "desktop window test passed"
INSIDE

# A screen large enough for twice the title, but not three times.
run_inside "$work/inside.sh" 1920x1280
