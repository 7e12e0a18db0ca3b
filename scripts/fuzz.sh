#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz for as long as asked, one after another
# on one core, under nice.
#
#   bash scripts/fuzz.sh [TARGET|all] [-t SECONDS | -r RUNS] [-- LIBFUZZER OPTIONS...]
#
#   TARGET       replay_file, replay_playback, save_record, stats, settings,
#                language_choice, command_line; all (the default) runs each in turn
#   -t SECONDS   each target's time (default 60)
#   -r RUNS      each target's executions; with -t, whichever comes first
#
# Builds build-fuzz with clang first when it is missing. Each target grows its
# corpus in build-fuzz/corpus/<target>/, seeded from tests/fuzz/corpus/<target>/,
# and keeps what it finds (crashes, hangs past -timeout, memory past
# -rss_limit_mb) in build-fuzz/findings/<target>/, printed at the end. Its
# log is build-fuzz/logs/<target>.log. A finding belongs in
# tests/fuzz/findings/<target>/ once fixed, where the smoke test runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(replay_file replay_playback save_record stats settings language_choice command_line)
chosen=all
seconds=60
runs=
extra=()
given_t=
for a in "$@"; do [ "$a" = -t ] && given_t=1; [ "$a" = -- ] && break; done
while [ $# -gt 0 ]; do
  case "$1" in
    -t) seconds=$2; shift 2 ;;
    -r) runs=$2; [ -n "$given_t" ] || seconds=0; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,/^set /p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) chosen=$1; shift ;;
  esac
done
if [ "$chosen" != all ]; then
  found=0
  for t in "${targets[@]}"; do [ "$t" = "$chosen" ] && found=1; done
  if [ "$found" = 0 ]; then
    echo "fuzz.sh: no target '$chosen'; one of: ${targets[*]} all" >&2
    exit 2
  fi
  targets=("$chosen")
fi

build=build-fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVORA_FUZZ=ON
fi
cmake --build "$build" -j2

limit=(-max_total_time="$seconds")
[ -n "$runs" ] && limit+=(-runs="$runs")

# A hang or unbounded memory is a finding, like a crash. A whole replayed game
# takes well under a second here.
limits=(-timeout=25 -rss_limit_mb=2048)
status=0
summary=""
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  findings=$build/findings/$t
  log=$build/logs/$t.log
  mkdir -p "$corpus" "$findings" "$build/logs"
  echo "== $t: corpus $corpus, findings $findings, log $log"
  start=$(date +%s)
  rc=0
  nice -n 10 "$build/fuzz_$t" "${limits[@]}" "${limit[@]}" -print_final_stats=1 \
    -artifact_prefix="$findings/" "${extra[@]}" "$corpus" "tests/fuzz/corpus/$t" > "$log" 2>&1 || rc=$?
  took=$(( $(date +%s) - start ))
  done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  count=$(find "$findings" -type f | wc -l)
  line=$(printf '%-16s %10s runs %8s exec/s %6s s  %s findings' "$t" "${done_runs:-?}" "${rate:-?}" "$took" "$count")
  echo "$line"
  summary+="$line"$'\n'
  if [ "$rc" != 0 ] || [ "$count" != 0 ]; then
    status=1
    grep -E "^(==[0-9]+==ERROR|SUMMARY|.*property broken)" "$log" | head -5 || true
  fi
done
echo
printf '%s' "$summary"
[ "$status" = 0 ] || echo "findings are kept under $build/findings/"
exit "$status"
