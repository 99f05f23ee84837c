#!/bin/sh
# Demos in a real X window on a virtual display:
#  - level 1's replay, played with --replay, reaches level 2 with no key
#    pressed, and the game ends with the demo;
#  - a demo recorded at the keyboard with --record, played back headless by
#    the level tool, ends where the recording ended.
#
#   tests/window/demo-window-test.sh path/to/zestrel path/to/zestrel-level
#
# Exits 77 (skipped) when a tool it needs is missing.
set -eu

level_tool=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
. "$(dirname "$0")/common.sh"
export level_tool

# Level 1's replay, and three seconds to look at where it ends.
{ cat "$root/tests/replays/level01.txt"; echo "wait 90"; } > "$work/play/level01-then-wait.txt"

cat > "$work/inside.sh" <<'INSIDE'
# Bounded, and killed if it will not stop, so nothing is left spinning.
timeout -k 5 60 "$game" --replay level01-then-wait.txt > replay.log 2>&1 &
pid=$!
[ -n "$(window '^Zestrel: FirstSteps$')" ] || fail "the replay does not open level 1"
[ -n "$(window '^Zestrel: Trenches$' 30)" ] || fail "the replay does not reach level 2"
sleep 1
import -window "$(window '^Zestrel: Trenches$')" "$SHOTS/replay-level02.png"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the replay ended with status $status"
grep -q '^Demo played: [0-9]* frames, ending at level 2, ' replay.log ||
  fail "the replay did not end on level 2 with the demo"
[ ! -e Check.ckp ] || fail "a replay saved a checkpoint"

timeout -k 5 60 "$game" --record demo.txt > record.log 2>&1 &
pid=$!
title=$(window '^Zestrel beta$') || true
[ -n "$title" ] || fail "no title window"
xdotool windowfocus --sync "$title" 2>/dev/null || true
xdotool key --clearmodifiers space
level=$(window '^Zestrel: ') || true
[ -n "$level" ] || fail "no level window after a key"
xdotool windowfocus --sync "$level" 2>/dev/null || true
# A run to the right with a jump on the way.
xdotool keydown Right
sleep 0.8
xdotool key space
sleep 0.6
xdotool keyup Right
sleep 0.5
"$work/close-window" "$level"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the recording game ended with status $status"
recorded=$(sed -n 's/^Demo saved in demo.txt: [0-9]* frames, ending at \(.*\)\.$/\1/p' record.log)
[ -n "$recorded" ] || fail "no demo saved"
grep -q jump demo.txt || fail "the jump is not in the demo"
grep -q right demo.txt || fail "the run is not in the demo"

"$level_tool" play data/levels/level01.lvl demo.txt > play.log 2>&1 || fail "the level tool cannot play the demo"
played=$(sed -n 's/^ends at: //p' play.log)
[ "$played" = "$recorded" ] || fail "played back headless it ends at $played, recorded at $recorded"
echo "demo window test passed: $recorded"
INSIDE

run_inside "$work/inside.sh"
