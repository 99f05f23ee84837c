#!/bin/sh
# Runs each fuzz target for a bounded time on top of its corpus:
#   tests/fuzz/run.sh BUILD_DIR SECONDS [extra libFuzzer flags...]
# The level loader starts from the shipped levels and the inputs kept in
# tests/fuzz/corpus/level, the checkpoint reader from the code words in
# tests/fuzz/corpus/checkpoint, the demo reader from the committed replays
# and the drawing reader from the shipped levels' drawings. Anything found lands in the work folder
# named at the end; fix it and keep the input in the corpus.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
seconds=${2:-60}
shift 2 || true
work=$(mktemp -d /tmp/zestrel-fuzz-run-XXXXXX)
echo "fuzz work folder: $work"

run() {
    target=$1
    shift
    mkdir -p "$work/$target"
    # New inputs go to the work folder; the seeds are only read. A level run
    # over 5 s or 1 GB counts as a find: no file may make the game slow.
    "$build/tests/fuzz/$target" "$work/$target" "$@" \
        -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -max_len=16384 \
        -artifact_prefix="$work/$target-" -print_final_stats=1 $extra
}

extra="$*"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export ASAN_OPTIONS
run level_fuzz "$root/data/levels" "$root/tests/fuzz/corpus/level"
run checkpoint_fuzz "$root/tests/fuzz/corpus/checkpoint"
run demo_fuzz "$root/tests/replays"
run drawing_fuzz "$root/tools/levels"
# Only a run that found something leaves its folder behind.
rm -rf "$work"
echo "fuzzing found nothing in ${seconds} s per target"
