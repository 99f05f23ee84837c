#!/bin/sh
# The three programs' command lines, run as a player runs them: --version,
# a value as "--opt value" and "--opt=value", and each kind of mistake on
# standard error with status 2 and nothing on standard output.
#
#   tests/cli/options-test.sh GAME EDITOR LEVEL_TOOL
set -u
game=$1 editor=$2 tool=$3
work=$(mktemp -d /tmp/zestrel-options-XXXXXX)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failed=0
# expect STATUS STREAM WORDS PROGRAM ARGS...: the program ends with STATUS,
# WORDS is on STREAM (out or err; "" for anything), and the other stream is
# empty.
expect() {
  want=$1 stream=$2 words=$3
  shift 3
  (cd "$work" && timeout 60 "$@" > "$work/out" 2> "$work/err" < /dev/null)
  got=$?
  other=err
  [ "$stream" = err ] && other=out
  if [ "$got" != "$want" ] || { [ -n "$words" ] && ! grep -qF -- "$words" "$work/$stream"; } ||
     [ -s "$work/$other" ]; then
    echo "FAILED: $(basename "$1") ${*#"$1"}: status $got (wanted $want)"
    echo "  out: $(head -3 "$work/out")"
    echo "  err: $(head -3 "$work/err")"
    failed=1
  fi
}
for program in "$game" "$editor" "$tool"; do
  name=$(basename "$program")
  expect 0 out "$name 1." "$program" --version
  expect 0 out "Each option takes its value as --" "$program" --help
  expect 2 err "Unknown option: --fly" "$program" --fly
  expect 2 err "Try '$name --help'" "$program" --fly
  expect 2 err "--help takes no value." "$program" --help=now
done
for program in "$game" "$editor"; do
  for scale in 2abc " 3" 3.9 4294967297 9 0; do
    expect 2 err "--scale takes a whole number from 1 to 8." "$program" --scale "$scale"
    expect 2 err "--scale takes a whole number from 1 to 8." "$program" "--scale=$scale"
  done
  expect 2 err "--scale needs a whole number." "$program" --scale
done
expect 2 err "The game takes no file of its own: level.lvl" "$game" level.lvl
expect 2 err "--record needs a file." "$game" --record=
expect 2 err "One level file at a time." "$editor" a.lvl b.lvl
expect 2 err "--number takes a whole number from 1 to 99." "$editor" --number=100 a.lvl
expect 2 err "--size takes COLUMNSxROWS" "$editor" --size 40x
# Both forms of a value reach the command; options may follow the files.
root=$(cd "$(dirname "$0")/../.." && pwd)
level="$root/data/levels/level01.lvl"
export ZESTREL_DATA="$root/data"
expect 0 out "" "$tool" check --number 1 "$level" --number=1
expect 0 out "" "$tool" shot "$level" "$work/level.bmp" --number=1 --reveal
[ -s "$work/level.bmp" ] || { echo "FAILED: shot with its options after the files drew nothing"; failed=1; }
expect 2 err "--lives takes a number from" "$tool" solve "$level" --lives=0x3
expect 2 err "--lives needs a number." "$tool" solve "$level" --lives
expect 2 err "--trace does not go with this command" "$tool" solve "$level" --trace
expect 2 err "unknown command fly" "$tool" fly
expect 0 out "Usage: zestrel-level" "$tool" -h
[ "$failed" = 0 ] && echo "the command lines read alike"
exit $failed
