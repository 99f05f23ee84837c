#!/bin/sh
# The route search from the editor: on the fixture, which has a route, it
# reports the route's frames and tightest window and draws the route as a
# trail over the level, where nothing of the trail's colour was before.
#
#   tools/edit/tests/window/route-window-test.sh path/to/zestrel-edit
set -eu
editor=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
. "$(dirname "$0")/xvfb.sh"
cp "$root/tools/edit/tests/fixtures/hop.lvl" "$work/hop.lvl"

start_editor hop.lvl
wait_line '^Opened hop.lvl$' "$work/edit.log" || fail "the fixture did not open"
# The pointer away from the level, so no cell is ringed.
xdotool mousemove --window "$win" 600 500
sleep 0.5
import -window "$win" "$work/before.png"
convert "$work/before.png" -crop 320x128+0+0 +repage "$work/before-level.png"
[ "$(count_colour "$work/before-level.png" FF00FF)" = 0 ] || fail "the trail's colour is there before the search"
xdotool key r
wait_line '^Route: 61 frames, tightest window 13 at column 7, row 5$' "$work/edit.log" 300 ||
  fail "no route reported"
sleep 0.5
import -window "$win" "$work/after.png"
convert "$work/after.png" -crop 320x128+0+0 +repage "$work/after-level.png"
trail=$(count_colour "$work/after-level.png" FF00FF)
# 61 frames over sixteen cells, two pixels thick.
[ "$trail" -gt 300 ] || fail "the trail has $trail pixels"
# It starts by the start (column 2, row 5) and ends by the goal (column 18).
convert "$work/after-level.png" -crop 32x16+32+80 +repage "$work/at-start.png"
convert "$work/after-level.png" -crop 32x16+256+80 +repage "$work/at-goal.png"
[ "$(count_colour "$work/at-start.png" FF00FF)" -gt 0 ] || fail "the trail does not leave the start"
[ "$(count_colour "$work/at-goal.png" FF00FF)" -gt 0 ] || fail "the trail does not reach the goal"
# A change makes the route out of date: the trail goes.
xdotool mousemove --window "$win" 40 24 click 1
wait_more_lines '^Lint: ' 1 100 "the change was not checked"
xdotool mousemove --window "$win" 600 500
sleep 0.5
import -window "$win" "$work/changed.png"
convert "$work/changed.png" -crop 320x128+0+0 +repage "$work/changed-level.png"
[ "$(count_colour "$work/changed-level.png" FF00FF)" = 0 ] || fail "the trail outlived a change"
echo "editor route window test passed"
