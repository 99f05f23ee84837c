#!/bin/sh
# Regenerates every sound effect and tune of the game from the sources in
# tools/synth: builds the synth, writes data/sound/*.wav, encodes
# data/sound/music/*.mp3 with lame (a looped tune cut to exactly one pass)
# and refreshes tunes.sha256.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${SYNTH_BUILD:-${TMPDIR:-/tmp}/zestrel-synth-build}

command -v lame >/dev/null || { echo "make-sounds: needs lame (apt-get install lame)" >&2; exit 1; }
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target synth -j "$(nproc)" >/dev/null

synth() { "$build/synth" --dir "$here" "$@"; }

mkdir -p "$root/data/sound/music"
synth effects "$root/data/sound"
echo "effects: $(cd "$root/data/sound" && ls ./*.wav | wc -l) written to data/sound"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for tune in "$here"/tunes/*.txt; do
    title=$(synth title "$tune")
    synth mp3-input "$tune" "$tmp/tune.wav"
    # A looped tune is cut out of a longer encoding, so each of its frames
    # must stand alone: --nores keeps a frame from borrowing bytes from the
    # ones before it (the game's decoder would take them from the loop's end).
    nores=""
    if [ "$(synth loops "$tune")" = yes ]; then
        nores=--nores
    fi
    # Mono at the game's mixing rate; -t leaves out the info frame, which the
    # game's decoder would play as a short silence.
    lame --quiet -t --noreplaygain $nores -m m --cbr -b 96 "$tmp/tune.wav" "$tmp/tune.mp3"
    synth mp3-cut "$tune" "$tmp/tune.mp3" "$root/data/sound/music/$title.mp3"
    echo "music: data/sound/music/$title.mp3"
done
synth manifest > "$here/tunes.sha256"
