#!/bin/sh
# The real game through a real X server (Xvfb), on both presentation paths:
# start to title, peak resident memory while playing, and every level's
# frame (with and without its flip) and flip, against the floor through X.
#
#   bench/window-bench.sh [BUILD_DIR]      (default: build)
#
# Needs xvfb-run, xdotool, bash and GNU time; prints one table.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
game="$build/zestrel"
bench="$build/bench/zestrel_bench"
for tool in xvfb-run xdotool bash /usr/bin/time; do
  command -v "$tool" >/dev/null 2>&1 || { echo "window bench: needs $tool"; exit 1; }
done
work=$(mktemp -d /tmp/zestrel-wbench-XXXXXX)
trap 'rm -rf "$work"' EXIT
ln -s "$root/data" "$work/data"
# Level 1's replay, then a pause on level 2, the whole with the game's own timing.
{ cat "$root/tests/replays/level01.txt"; echo "wait 60"; } > "$work/play.txt"

cat > "$work/inside.sh" <<'INSIDE'
set -eu
cd "$work"
# Start to title: from starting the process to the line it prints just
# before drawing its first title frame, read through a pipe the moment it is
# written (polling a log file with a new process each time added a few ms);
# twenty-one runs, the middle one: a shared machine's start times scatter.
title_ms() {
  for run in $(seq 1 21); do
    rm -f out.pipe
    mkfifo out.pipe
    start=${EPOCHREALTIME/[.,]/}
    "$game" > out.pipe 2>&1 &
    pid=$!
    while IFS= read -r line; do
      [ "$line" = "SDL Initialized." ] && break
    done < out.pipe
    end=${EPOCHREALTIME/[.,]/}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo $(( (end - start + 500) / 1000 ))
  done | sort -n | sed -n 11p
}
# Peak resident memory while level 1 is played and level 2 shown.
peak_kb() {
  /usr/bin/time -f %M -o time.txt "$game" --replay play.txt > play.log 2>&1
  cat time.txt
}
# The same on a player's path, with the sound mixer open so that every tune
# is checked: the title, a key, level 1, the skip key to level 2.
normal_peak_kb() {
  SDL_AUDIODRIVER=dummy "$game" > normal.log 2>&1 &
  pid=$!
  title=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zestrel beta$' | head -n 1)
  xdotool windowfocus --sync "$title" 2>/dev/null || true
  xdotool key --clearmodifiers space
  level=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zestrel: ' | head -n 1)
  xdotool windowfocus --sync "$level" 2>/dev/null || true
  sleep 0.5
  xdotool keydown slash; sleep 0.2; xdotool key 0; sleep 0.2; xdotool keyup slash
  # Level 2 loaded, or a minute gone: a run that never gets there says 0.
  for i in $(seq 1 600); do
    grep -q 'level02.lvl' normal.log && break
    sleep 0.1
  done
  sleep 1
  if grep -q 'level02.lvl' normal.log; then
    awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"
  else
    echo 0
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
# Milliseconds from a start with no display to the game's end, and from
# SIGTERM on the title and in play to the end: the middle of eleven each.
# A test only checks that the game ends; how soon is measured here.
median_of_eleven() { sort -n | sed -n 6p; }
no_display_ms() {
  for run in $(seq 1 11); do
    start=${EPOCHREALTIME/[.,]/}
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$game" > /dev/null 2>&1 || true
    end=${EPOCHREALTIME/[.,]/}
    echo $(( (end - start + 500) / 1000 ))
  done | median_of_eleven
}
signal_ms() {
  for run in $(seq 1 11); do
    rm -f out.pipe
    mkfifo out.pipe
    SDL_AUDIODRIVER=dummy "$game" "$@" > out.pipe 2>&1 &
    pid=$!
    while IFS= read -r line; do
      case "$line" in "SDL Initialized."|"Objects loaded.") break ;; esac
    done < out.pipe
    cat out.pipe > /dev/null &
    sleep 0.3
    start=${EPOCHREALTIME/[.,]/}
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null || true
    end=${EPOCHREALTIME/[.,]/}
    echo $(( (end - start + 500) / 1000 ))
  done | median_of_eleven
}
{ echo "level 1"; echo "wait 100000"; } > still.txt
echo "no display: the game ends $(no_display_ms) ms after it starts"
echo "SIGTERM: the game ends $(signal_ms) ms after it on the title, $(signal_ms --replay still.txt) ms in play"

for path in software opengl; do
  if [ "$path" = software ]; then
    export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
  else
    export SDL_RENDER_DRIVER=opengl SDL_FRAMEBUFFER_ACCELERATION=1
  fi
  t=$(title_ms)
  m=$(peak_kb)
  n=$(normal_peak_kb)
  echo "$path: start to title ${t} ms, peak resident memory $((m / 1024)) MB replaying level 1, $((n / 1024)) MB in normal play to level 2"
  # The frame beside its floor, and medians of three: a flip through X,
  # above all through GL, scatters.
  SDL_VIDEODRIVER=x11 "$bench" --benchmark_min_time=0.2 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true \
    --benchmark_filter='^(FrameBesideFloor|FrameWithoutFlip|Flip|FloorClearBlit)/' \
    2>/dev/null | sed -n '/^level /,$p'
done
INSIDE
export work game bench
xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" bash "$work/inside.sh"
