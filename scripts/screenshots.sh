#!/bin/sh
# Screenshots of the real game in a virtual X display: the title, and three
# levels part-way along their committed routes, into docs/screenshots/.
#
#   scripts/screenshots.sh [BUILD_DIR]      (default: build)
#
# Each level is shown by replaying the first frames of its route and then
# standing still, so the same build always takes the same pictures.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
game="$build/zestrel"
out="$root/docs/screenshots"
[ -x "$game" ] || { echo "screenshots: no game at $game (build it first)"; exit 1; }
# The window tests' display harness: work, start_display, window.
. "$root/tests/window/display.sh"
mkdir -p "$out"
ln -s "$root/data" "$work/data"

# The first FRAMES frames of a replay, then long enough still to be seen.
first_frames() {
  awk -v limit="$2" '
    /^(level|arrive|#)/ || NF == 0 { print; next }
    {
      n = (NF > 1) ? $2 : 1
      if (done + n > limit) { n = limit - done }
      if (n > 0) { print $1, n; done += n }
    }
    END { print "wait 900" }' "$1"
}

# level:frames along its route: a moment that shows what the level is about.
shots="01:120 09:200 15:430"
for shot in $shots; do
  level=${shot%%:*}
  first_frames "$root/tests/replays/level$level.txt" "${shot#*:}" > "$work/level$level.txt"
done

cat > "$work/inside.sh" <<'INSIDE'
cd "$work"
"$game" > title.log 2>&1 &
pid=$!
title=$(window '^Zestrel beta$') || true
[ -n "$title" ] || { echo "screenshots: no title window"; kill "$pid"; exit 1; }
sleep 1
import -window "$title" "$out/title.png"
kill "$pid"
wait "$pid" 2>/dev/null || true
for shot in $shots; do
  level=${shot%%:*}
  timeout -k 5 120 "$game" --replay "level$level.txt" > "level$level.log" 2>&1 &
  pid=$!
  # The route's frames at 30 a second, and a little more to settle.
  frames=${shot#*:}
  sleep $(( frames / 30 + 3 ))
  id=$(window '^Zestrel: ') || true
  [ -n "$id" ] || { echo "screenshots: level $level did not open"; kill "$pid"; exit 1; }
  import -window "$id" "$out/level$level.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
INSIDE
start_display 1024x768
(set -eu; export SDL_AUDIODRIVER=dummy; . "$work/inside.sh")
stop_display
# Metadata such as a time stamp would change the files on every run.
for picture in "$out"/*.png; do
  mogrify -strip "$picture"
done
ls "$out"
