#!/bin/sh
# The editor with the first shipped level open, its route searched and a
# hint sign pointed at, on a virtual display, saved as docs/editor.png.
#
#   tools/edit/screenshot.sh [path/to/zestrel-edit] [out.png]
#
# From the project root, after building; the defaults are
# build/tools/edit/zestrel-edit and docs/editor.png.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
editor=$(cd "$(dirname "${1:-$root/build/tools/edit/zestrel-edit}")" && pwd)/$(basename "${1:-zestrel-edit}")
out=$(cd "$(dirname "${2:-$root/docs/editor.png}")" && pwd)/$(basename "${2:-editor.png}")
. "$root/tools/edit/tests/window/xvfb.sh"

# A copy, so that nothing the editor writes lands beside the shipped level.
cp "$root/data/levels/level01.lvl" "$work/level01.lvl"
start_editor level01.lvl
wait_line '^Opened level01.lvl$' "$work/edit.log" || fail "the level did not open"
xdotool key r
wait_line '^Route: ' "$work/edit.log" 600 || fail "no route"
# The pointer on the second sign: the status line shows its text.
xdotool mousemove --window "$win" 408 360
sleep 0.5
import -window "$win" "$out"
xdotool key Escape
wait_editor
echo "$out: $(identify -format %wx%h "$out")"
