#!/usr/bin/env bash
# One fuzz target's smoke test: a fixed number of runs, seeded and from the
# target's seed corpus (inputs it finds go to a scratch folder, never into the
# tree), then every saved finding once.
#   smoke.sh FUZZER RUNS CORPUS FINDINGS WORK
set -euo pipefail
fuzzer=$1 runs=$2 corpus=$3 findings=$4 work=$5

rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
limits=(-timeout=25 -rss_limit_mb=2048)
"$fuzzer" "${limits[@]}" -runs="$runs" -seed=1 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$corpus"

shopt -s nullglob
found=("$findings"/*)
if [ ${#found[@]} -gt 0 ]; then
  "$fuzzer" "${limits[@]}" "${found[@]}"
fi
