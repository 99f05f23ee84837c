#!/bin/sh
# The editor in a real window: a small level painted from an empty one,
# resized by the keys, with the palette, a drag, a rectangle fill, an erase
# and a rename, saved and held byte for byte to a fixture; undone and
# redone; closed with unsaved changes, which asks first and keeps them in
# the backup; opened again, the backup offered and deleted, and saved
# unchanged, the same bytes. A broken file opens with its faults named
# and saves clean.
#
#   tools/edit/tests/window/paint-window-test.sh path/to/zestrel-edit
set -eu
editor=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
. "$(dirname "$0")/xvfb.sh"
fixture="$root/tools/edit/tests/fixtures/painted.lvl"
cc -o "$work/close-window" "$root/tests/window/close-window.c" -lX11

# Window-relative points: cell (c, r) at 16c+8, 16r+8; the palette starts
# at x 420 (the narrowest view), one kind per 20 pixels from the top.
cell() { xdotool mousemove --window "$win" $(($1 * 16 + 8)) $(($2 * 16 + 8)); sleep 0.1; }
choose() { xdotool mousemove --window "$win" 470 $(($1 * 20 + 10)) click 1; sleep 0.2; }
saves() {
  before=$(count_lines '^Saved painted.lvl$')
  xdotool key ctrl+s
  wait_more_lines '^Saved painted.lvl$' "$before" 100 "no save after Ctrl+S"
}

start_editor --size 7x3 painted.lvl
wait_line '^New level painted.lvl (7 x 3 cells)$' "$work/edit.log" || fail "no new level"
# One column narrower and one row taller, by the keys.
xdotool key shift+Left shift+Down
wait_line '^Size 6 x 4 cells$' "$work/edit.log" || fail "the level was not resized"
win=$(window '^Zestrel editor') || true
xdotool windowfocus --sync "$win" 2>/dev/null || true

choose 1 # wall
# A rectangle along the bottom row, Shift held.
cell 0 3
xdotool keydown shift
xdotool mousedown 1
cell 3 3
cell 5 3
xdotool mouseup 1
xdotool keyup shift
sleep 0.2
# A drag up the left column, then the top cell erased.
cell 0 0
xdotool mousedown 1
cell 0 1
cell 0 2
xdotool mouseup 1
cell 0 0
xdotool click 3
choose 4 # start
cell 1 2
xdotool click 1
choose 7 # goal
cell 4 2
xdotool click 1
sleep 0.2
xdotool key n BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 30 Painted
xdotool key Return
sleep 0.3
saves
cmp "$work/painted.lvl" "$fixture" || fail "the painted level differs from $fixture: $(cat "$work/painted.lvl")"
[ ! -e "$work/painted.lvl~" ] || fail "the backup outlived the save"

# Two undos take back the name and the goal; two redos bring them back.
xdotool key ctrl+z ctrl+z
sleep 0.3
saves
expected=$(printf '96\n64\n0 1 1 1\n0 0 4 1\n0 0 0 1\n0 0 0 1\n0 0 0 1\n0 0 0 1\nUntitled')
[ "$(cat "$work/painted.lvl")" = "$expected" ] || fail "undone, the level is $(cat "$work/painted.lvl")"
xdotool key ctrl+y ctrl+y
sleep 0.3
saves
cmp "$work/painted.lvl" "$fixture" || fail "redone, the level differs from the fixture"

# An unsaved change: the close asks, cancel carries on, the backup holds it.
choose 17 # milk
cell 2 0
xdotool click 1
tries=0
until grep -q '^17 0 0 1$' "$work/painted.lvl~" 2>/dev/null; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || fail "the backup does not hold the change"
  sleep 0.1
done
"$work/close-window" "$win"
wait_line '^Unsaved changes: save? y/n/cancel$' "$work/edit.log" || fail "closing did not ask"
xdotool key c
wait_line '^Carrying on editing$' "$work/edit.log" || fail "cancel did not carry on"
kill -0 "$editor_pid" || fail "the editor closed on cancel"
"$work/close-window" "$win"
sleep 0.3
[ "$(count_lines '^Unsaved changes: save? y/n/cancel$')" = 2 ] || fail "the second close did not ask"
xdotool key n
wait_editor
[ "$editor_status" = 0 ] || fail "the editor ended with status $editor_status"
cmp "$work/painted.lvl" "$fixture" || fail "quitting without saving changed the file"
grep -q '^17 0 0 1$' "$work/painted.lvl~" || fail "quitting without saving lost the backup"

# Opened again and saved as it is: the same bytes; Escape quits without asking.
start_editor painted.lvl
wait_line '^Opened painted.lvl$' "$work/edit.log" || fail "the level did not open again"
grep -q 'painted.lvl~ holds unsaved work.*R: restore it. D: delete it' "$work/edit.log" ||
  fail "the backup was not offered"
# Until it is answered the backup stays as it is: a click paints nothing.
cell 3 0
xdotool click 1
sleep 0.3
grep -q '^17 0 0 1$' "$work/painted.lvl~" || fail "the backup was touched before an answer"
xdotool key d
wait_line '^Deleted painted.lvl~; the level as saved in painted.lvl$' "$work/edit.log" ||
  fail "D did not delete the backup"
[ ! -e "$work/painted.lvl~" ] || fail "the backup outlived D"
saves
cmp "$work/painted.lvl" "$fixture" || fail "opened and saved, the level differs"
xdotool key Escape
wait_editor
[ "$editor_status" = 0 ] || fail "Escape on a saved level ended with status $editor_status"
# A broken file opens as the game reads it, each fault said, and saves clean.
printf '32\n32\n1 x\n99 4\nMended\n' > "$work/broken.lvl"
start_editor broken.lvl
wait_line '^broken.lvl: a cell is not a number at column 0, row 1; it is left empty.$' "$work/edit.log" ||
  fail "the bad cell was not named"
grep -q '^broken.lvl: cell value 99 at column 1, row 0 is not a tile kind; it is left empty.$' "$work/edit.log" ||
  fail "the bad kind was not named"
wait_line '^Opened broken.lvl with 2 faults mended' "$work/edit.log" || fail "the faults were not counted"
xdotool key ctrl+s
wait_line '^Saved broken.lvl$' "$work/edit.log" || fail "the mended level was not saved"
[ "$(cat "$work/broken.lvl")" = "$(printf '32\n32\n1 0\n0 4\nMended')" ] ||
  fail "saved, the mended level is $(cat "$work/broken.lvl")"
xdotool key Escape
wait_editor
[ "$editor_status" = 0 ] || fail "the editor ended with status $editor_status"
echo "editor paint window test passed"
