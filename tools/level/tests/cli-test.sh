#!/bin/sh
# The level tool on inputs it must refuse, each with one line and a status,
# and without blocking or filling the memory: a pipe, /dev/zero, a level the
# game would not play, a drawing the game would refuse, counts past the game's.
#
#   tools/level/tests/cli-test.sh path/to/zestrel-level
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$(cd "$(dirname "$0")/../../.." && pwd)
work=$(mktemp -d /tmp/zestrel-level-cli-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$root"
mkfifo "$work/pipe.lvl"
printf '48\n16\n1\n0\n7\nNoStart\n' > "$work/nostart.lvl"
printf 'Bell\007\n@G\n' > "$work/bell.txt"
{ echo Wide; awk 'BEGIN { for (i = 0; i < 257; i++) printf "."; print "" }'; } > "$work/wide.txt"
failed=0
# Memory is capped where it means the tool's own: AddressSanitizer maps
# terabytes of shadow.
cap=524288
ldd "$tool" 2>/dev/null | grep -q libasan && cap=unlimited
# expect STATUS WORDS COMMAND...: the command ends (within 60 s, under 512 MB)
# with STATUS, and its output holds WORDS.
expect() {
  want=$1 words=$2
  shift 2
  out=$( (ulimit -v $cap; timeout 60 "$tool" "$@") 2>&1)
  got=$?
  if [ "$got" != "$want" ] || ! printf '%s' "$out" | grep -qF -- "$words"; then
    echo "FAILED: zestrel-level $*: status $got (wanted $want), said:"
    printf '%s\n' "$out" | head -5
    failed=1
  fi
}
expect 1 "pipe.lvl: error: not a regular file" check "$work/pipe.lvl"
expect 1 "/dev/zero: error: not a regular file" check /dev/zero
expect 1 "pipe.lvl: not a regular file" reach "$work/pipe.lvl"
expect 1 "/dev/zero: not a regular file" reach /dev/zero
expect 1 "nowhere.lvl: the file does not exist" solve "$work/nowhere.lvl"
for command in solve reach; do
  expect 1 "There is no level to play: $work/nostart.lvl has no start." $command "$work/nostart.lvl"
done
expect 1 "There is no level to play: $work/nostart.lvl has no start." \
  fairness "$work/nostart.lvl" tests/replays/level01.txt
expect 1 "one word of printable characters" from-drawing "$work/bell.txt"
expect 1 "the drawing is 257 x 1 cells; a level is at most 256 a side" from-drawing "$work/wide.txt"
expect 1 "/dev/zero: not a regular file" from-drawing /dev/zero
expect 2 "stress wants 64 to 4096 pixels a side and 0 to 1000 enemies" stress 2147483647 64 0
expect 2 "stress wants 64 to 4096 pixels a side and 0 to 1000 enemies" stress 640 480 1001
expect 2 "stress wants 64 to 4096 pixels a side and 0 to 1000 enemies" stress 640x 480 0
expect 2 "--lives takes a number from" solve data/levels/level01.lvl --lives " 3"
[ "$failed" = 0 ] && echo "the level tool refuses what it must"
exit $failed
