#!/usr/bin/env bash
# Times `zelvora --verify-replay` on the longest ENDLESS replay a file may
# hold, made by BM_LargestEndlessReplay on the fake kit.
#
#   bash bench/largest_replay.sh [BUILD_DIR]      default: build
set -euo pipefail
build=${1:-build}
file=$(mktemp --suffix=.zrp)
trap 'rm -f "$file"' EXIT
ZELVORA_BENCH_REPLAY_OUT=$file "$build/replay_bench" --benchmark_filter=BM_LargestEndlessReplay
echo "file: $(stat -c %s "$file") bytes"
start=$(date +%s.%N)
set +e
env -u DISPLAY "$build/zelvora" --verify-replay "$file"
code=$?
set -e
end=$(date +%s.%N)
echo "zelvora --verify-replay: exit $code in $(python3 -c "print(round($end - $start, 2))") s"
