#!/bin/sh
# The play-test in the editor's own window: with a demo's inputs it plays
# the fixture through the game's frame to its goal, in the game's window
# and caption, and comes back to editing with the level as it was.
#
#   tools/edit/tests/window/playtest-window-test.sh path/to/zestrel-edit
set -eu
editor=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
. "$(dirname "$0")/xvfb.sh"
fixtures="$root/tools/edit/tests/fixtures"
cp "$fixtures/hop.lvl" "$work/hop.lvl"

start_editor --playtest-demo "$fixtures/hop-route.txt" hop.lvl
wait_line '^Opened hop.lvl$' "$work/edit.log" || fail "the fixture did not open"
xdotool key p
game=$(window '^Zestrel: Hop$' 10) || true
[ -n "$game" ] || fail "the play-test shows no game window"
import -window "$game" "$work/playing.png"
[ "$(identify -format %wx%h "$work/playing.png")" = 320x128 ] || fail "the play-test window is not the level's size"
wait_line '^Play-test: goal reached after 61 frames$' "$work/edit.log" 150 || fail "the play-test did not reach the goal"
wait_line '^Back to editing$' "$work/edit.log" || fail "no way back to editing"
win=$(window '^Zestrel editor: Hop' 10) || true
[ -n "$win" ] || fail "the editor's window did not come back"
xdotool windowfocus --sync "$win" 2>/dev/null || true
# Nothing was changed by playing: Escape quits without a question.
xdotool key Escape
wait_editor
[ "$editor_status" = 0 ] || fail "the editor ended with status $editor_status"
cmp "$work/hop.lvl" "$fixtures/hop.lvl" || fail "the play-test changed the level file"
! grep -q 'Unsaved changes' "$work/edit.log" || fail "playing counted as a change"
echo "editor play-test window test passed"
