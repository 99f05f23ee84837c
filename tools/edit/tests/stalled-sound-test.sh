#!/bin/sh
# The editor on a sound device that stopped taking sound (the disk driver
# writing into a pipe nobody reads): SIGTERM still ends it, with status 0,
# although the mixer's thread is stuck in its write.
#
#   tools/edit/tests/stalled-sound-test.sh path/to/zestrel-edit
set -eu
editor=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$(cd "$(dirname "$0")/../../.." && pwd)
work=$(mktemp -d /tmp/zestrel-edit-sound-XXXXXX)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
mkfifo device
# Held open for reading and writing, never read: the pipe fills and stays full.
exec 3<> device
ZESTREL_DATA="$root/data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$work/device" "$editor" new.lvl > edit.log 2>&1 &
pid=$!
for i in $(seq 1 200); do
  grep -q '^New level new.lvl' edit.log && break
  sleep 0.1
done
grep -q '^New level new.lvl' edit.log || { echo "the editor did not start:"; cat edit.log; exit 1; }
# Long enough for the pipe to fill.
sleep 1.5
kill -TERM "$pid"
for i in $(seq 1 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the editor was still running 20 s after SIGTERM:"
  cat edit.log
  exit 1
fi
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || { echo "the editor ended with status $status:"; cat edit.log; exit 1; }
echo "the editor ended on SIGTERM with its sound device stalled"
