#!/bin/sh
# Regenerates every sound effect and tune of the game from the sources in
# tools/synth: builds the synth, writes data/sound/*.wav, encodes
# data/sound/music/*.mp3 with lame and refreshes tunes.sha256.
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
    synth tune "$tune" "$tmp/tune.wav"
    # Mono at the game's mixing rate; -t leaves out the info frame, which the
    # game's decoder would play as a short silence at every loop.
    lame --quiet -t --noreplaygain -m m --cbr -b 96 "$tmp/tune.wav" "$root/data/sound/music/$title.mp3"
    echo "music: data/sound/music/$title.mp3"
done
synth manifest > "$here/tunes.sha256"
