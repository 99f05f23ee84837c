#!/bin/sh
# Installs the game into a staging folder (DESTDIR) at a prefix that is not
# where it was meant to be, checks what was installed, then plays the
# installed game in a real window on a virtual display, started from an
# unrelated folder (with a data folder of its own, which must be left alone)
# and a home of its own: the title shows, a key starts
# level 1, the level-skip key is pressed until level 6 saves a checkpoint,
# and Check.ckp must then be in the player's folder, and nowhere else. The
# installed editor opens an installed level from there too.
#
#   tests/install/install-test.sh BUILD_DIR
#
# Exits 77 (skipped) when a tool it needs is missing.
set -eu

build=$(cd "$1" && pwd)
for tool in desktop-file-validate appstreamcli groff; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "install test skipped: $tool is not installed"
    exit 77
  fi
done
root=$(cd "$(dirname "$0")/../.." && pwd)
# The window tests' display harness; its work folder is this test's too.
. "$root/tests/window/display.sh"
fail() { echo "install test: $*"; [ -f "$work/elsewhere/game.log" ] && tail -20 "$work/elsewhere/game.log"; exit 1; }

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr/local > "$work/install.log" ||
  fail "cmake --install failed: $(tail -5 "$work/install.log")"
# Moved after installing: the game must find its data beside its executable.
mkdir -p "$work/moved"
mv "$work/stage/usr/local" "$work/moved/prefix"
prefix="$work/moved/prefix"

for file in games/zestrel games/zestrel-level games/zestrel-edit share/games/zestrel/levels/level01.lvl \
    share/games/zestrel/images/wall.bmp share/games/zestrel/sound/jump.wav \
    "share/games/zestrel/sound/music/Snoopin.mp3" share/games/zestrel/fonts/VeraMono.ttf \
    share/applications/org.zestrel.Zestrel.desktop \
    share/applications/org.zestrel.Zestrel.Editor.desktop \
    share/metainfo/org.zestrel.Zestrel.metainfo.xml share/man/man6/zestrel.6.gz \
    share/icons/hicolor/16x16/apps/zestrel.png share/icons/hicolor/256x256/apps/zestrel.png; do
  [ -e "$prefix/$file" ] || fail "$file was not installed"
done
desktop-file-validate "$prefix/share/applications/org.zestrel.Zestrel.desktop" ||
  fail "the desktop entry does not validate"
desktop-file-validate "$prefix/share/applications/org.zestrel.Zestrel.Editor.desktop" ||
  fail "the editor's desktop entry does not validate"

appstreamcli validate --no-net "$prefix/share/metainfo/org.zestrel.Zestrel.metainfo.xml" ||
  fail "the metainfo does not validate"
warnings=$(gzip -dc "$prefix/share/man/man6/zestrel.6.gz" | groff -man -ww -z 2>&1)
[ -z "$warnings" ] || fail "the man page has faults: $warnings"

mkdir -p "$work/home" "$work/xdg" "$work/elsewhere/data/levels"
# A data folder where the installed game is started is someone else's
# (here a level with no start): the installed game keeps to its own.
printf '1\n1\nNowhere\n#\n' > "$work/elsewhere/data/levels/level01.lvl"
find "$prefix" -type f -o -type l | sort > "$work/before.txt"
touch "$work/marker"

cat > "$work/inside.sh" <<'INSIDE'
fail() { echo "install test: $*"; tail -20 game.log; kill "$pid" 2>/dev/null; exit 1; }
cd "$work/elsewhere"
HOME="$work/home" XDG_DATA_HOME="$work/xdg" timeout -k 5 60 "$prefix/games/zestrel" > game.log 2>&1 &
pid=$!
title=$(window '^Zestrel beta$') || true
[ -n "$title" ] || fail "no title window"
xdotool windowfocus --sync "$title" 2>/dev/null || true
xdotool key --clearmodifiers space
level=$(window '^Zestrel: ') || true
[ -n "$level" ] || fail "no level window after a key"
xdotool windowfocus --sync "$level" 2>/dev/null || true
for n in 2 3 4 5 6; do
  xdotool keydown slash
  sleep 0.2
  xdotool key 0
  sleep 0.2
  xdotool keyup slash
  sleep 0.4
  xdotool search --name "^Zestrel: " > /dev/null || fail "no window on the way to level $n"
done
grep -q '^Checkpoint saved: level 6$' game.log || fail "level 6 saved no checkpoint"
kill "$pid"
wait "$pid" || true

# The editor finds the installed pictures from its own place, as the game
# does, and opening a level writes nothing beside it.
SDL_AUDIODRIVER=dummy timeout -k 5 60 "$prefix/games/zestrel-edit" \
  "$prefix/share/games/zestrel/levels/level01.lvl" > edit.log 2>&1 &
pid=$!
editor=$(window '^Zestrel editor: FirstSteps') || true
[ -n "$editor" ] || { tail -20 edit.log; fail "the installed editor shows no level"; }
xdotool windowfocus --sync "$editor" 2>/dev/null || true
xdotool key Escape
wait "$pid" || fail "the installed editor did not quit on Escape"
INSIDE
start_display 1024x768
(set -eu; . "$work/inside.sh") || exit 1
stop_display

[ "$(cat "$work/xdg/zestrel/Check.ckp")" = "Znnbbjyvdf'a" ] || fail "no checkpoint in the player's folder"
[ ! -e "$work/elsewhere/Check.ckp" ] || fail "the checkpoint was written into the working folder"
[ ! -e "$work/home/Check.ckp" ] || fail "the checkpoint was written into the home folder"
find "$prefix" -type f -o -type l | sort > "$work/after.txt"
cmp -s "$work/before.txt" "$work/after.txt" || fail "files appeared under the prefix"
[ -z "$(find "$prefix" -newer "$work/marker" -type f)" ] || fail "files under the prefix were written"
echo "install test passed"
