#!/bin/sh
# Plays the game in a real X window on a virtual display: the title screen
# shows, a key starts level 1, and closing the window ends the game with
# status 0. With SHOTS=dir set, its screenshots are kept there.
#
#   tests/window/run-window-test.sh [path/to/zestrel]
#
# Exits 77 (skipped) when a tool it needs is missing.
set -eu

. "$(dirname "$0")/common.sh"

cat > "$work/inside.sh" <<'INSIDE'
# Bounded, so a run cut short can never leave the game spinning behind it.
timeout 60 "$game" > game.log 2>&1 &
pid=$!

title=$(window '^Zestrel beta$') || true
[ -n "$title" ] || fail "no title window"
sleep 1
import -window "$title" "$SHOTS/title.png"
[ "$(identify -format %wx%h "$SHOTS/title.png")" = 800x600 ] || fail "title window is not 800x600"
convert "$SHOTS/title.png" -crop 800x540+0+0 +repage "$work/title-top.png"
convert "$root/data/images/splash_complete.bmp" -crop 800x540+0+0 +repage "$work/splash-top.png"
[ "$(differ "$work/title-top.png" "$work/splash-top.png")" = 0 ] || fail "the title picture is not shown"

xdotool windowfocus --sync "$title" 2>/dev/null || true
xdotool key --clearmodifiers space

level=$(window '^Zestrel: ') || true
[ -n "$level" ] || fail "no level window after a key"
sleep 1
import -window "$level" "$SHOTS/level01.png"
# The first level's size, name and an open and a wall cell, from its file.
levelfile="$root/data/levels/level01.lvl"
size="$(sed -n 1p "$levelfile")x$(sed -n 2p "$levelfile")"
name=$(tail -n 1 "$levelfile")
# Column and row of the first empty and the first wall cell clear of the
# lives counter (top left), each drawn as the level's own background or wall.
cells=$(awk 'NR > 2 && NF > 1 { c = NR - 3; for (r = 1; r <= NF; r++) {
  if (c * 16 > 96 || r > 2) { if ($r == 0 && !e) e = c " " r - 1; if ($r == 1 && !w) w = c " " r - 1 } } }
  END { print e, w }' "$levelfile")
set -- $cells
[ "$(identify -format %wx%h "$SHOTS/level01.png")" = "$size" ] || fail "level window is not $size"
[ "$(xdotool getwindowname "$level")" = "Zestrel: $name" ] || fail "caption is not the first level's"
# Open cells show the first level's white; walls are made of wall tiles.
sky=$(convert "$SHOTS/level01.png" -format "%[pixel:p{$(($1 * 16 + 8)),$(($2 * 16 + 8))}]" info:)
[ "$sky" = "srgb(255,255,255)" ] || [ "$sky" = "white" ] || fail "no white at an open cell ($sky)"
convert "$SHOTS/level01.png" -crop "16x16+$(($3 * 16))+$(($4 * 16))" +repage "$work/floor.png"
[ "$(differ "$work/floor.png" "$root/data/images/wall.bmp")" = 0 ] || fail "the walls are not drawn"

"$work/close-window" "$level"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the game ended with status $status"
grep -q '^Exiting\.\.\.$' game.log || fail "no Exiting... on closing"
echo "window test passed"
INSIDE

run_inside "$work/inside.sh"
