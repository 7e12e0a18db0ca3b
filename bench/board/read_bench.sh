#!/usr/bin/env bash
# Board reads with a large board: seeds ENTRIES entries (1000000 unless
# given) into SQLite and into a PostgreSQL 15 started here, serves each with
# build/zelvora-board and reads it with wrk at 200 connections for 30 s a
# query: the top 50 of all time, of this week and of today (served from the
# answers the server keeps a second, KEEP_ANSWERS_MS=0 to read the store
# every time); then the 21 rows around a player drawn at random, at 8
# connections (never kept: each reads the store). Prints each latency's
# p50/p95/p99 with the machine's load average before and after.
#
#   bash bench/board/read_bench.sh [ENTRIES]
#   BACKENDS=postgresql SECONDS_PER_QUERY=15 bash bench/board/read_bench.sh
#   KEEP_ANSWERS_MS=0 bash bench/board/read_bench.sh    # every read from the store
set -euo pipefail
cd "$(dirname "$0")/../.."
program=$PWD/build/zelvora-board
entries=${1:-1000000}
connections=${CONNECTIONS:-200}
seconds=${SECONDS_PER_QUERY:-30}
work=$(mktemp -d /tmp/zelvora-board-bench-XXXXXX)
chmod 755 "$work"
server=
pg=/usr/lib/postgresql/15/bin
as_pg=()
[ "$(id -u)" = 0 ] && as_pg=(runuser -u postgres --)
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  [ -d "$work/pg" ] && "${as_pg[@]}" "$pg/pg_ctl" -D "$work/pg" -m immediate stop > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

serve() {
  "$program" --listen 127.0.0.1:0 --site "$work" --verifiers 1 --store-connections "${STORE_CONNECTIONS:-16}" \
    --keep-answers-ms "${KEEP_ANSWERS_MS:-1000}" "$@" \
    > "$work/server.out" 2> "$work/server.err" &
  server=$!
  for _ in $(seq 100); do
    grep -q serving "$work/server.out" 2> /dev/null && break
    sleep 0.1
  done
  port=$(grep -o '127.0.0.1:[0-9]*' "$work/server.out" | cut -d: -f2)
}

stop() {
  # A server lets its requests finish; reads still queued are cut short.
  kill "$server"
  for _ in $(seq 50); do kill -0 "$server" 2> /dev/null || break; sleep 0.2; done
  kill -9 "$server" 2> /dev/null || true
  wait "$server" || true
  server=
}

read_board() {
  local name=$1
  echo "== $name: $entries entries, $connections connections"
  for query in "period=all&limit=50" "period=week&limit=50" "period=day&limit=50"; do
    echo "-- top 50, $query; load average $(cut -d' ' -f1-3 /proc/loadavg)"
    wrk -t2 -c"$connections" -d"${seconds}s" -s bench/board/board_read.lua \
      "http://127.0.0.1:$port/api/board?mode=normal&$query" | grep -E '^(requests|latency)'
  done
  echo "-- around a random player, ${AROUND_CONNECTIONS:-8} connections; load average $(cut -d' ' -f1-3 /proc/loadavg)"
  AROUND=$entries wrk -t2 -c"${AROUND_CONNECTIONS:-8}" -d"${seconds}s" -s bench/board/board_read.lua \
    "http://127.0.0.1:$port/" | grep -E '^(requests|latency)'
  echo "-- server memory: $(grep -E 'VmRSS|VmHWM' /proc/"$server"/status | tr -s ' \n' ' ')"
  echo "   load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
}

backends=${BACKENDS:-sqlite postgresql}
if [[ " $backends " == *" sqlite "* ]]; then
  mkdir -p "$work/sqlite"
  python3 bench/board/seed_board.py --program "$program" --data "$work/sqlite" --entries "$entries"
  serve --data "$work/sqlite"
  read_board SQLite
  stop
fi
[[ " $backends " == *" postgresql "* ]] || exit 0

mkdir -p "$work/pgsock" "$work/pg"
[ "$(id -u)" = 0 ] && chown postgres "$work/pgsock" "$work/pg"
"${as_pg[@]}" "$pg/initdb" -D "$work/pg" --auth=trust -U postgres -N -E UTF8 --locale=C.UTF-8 > /dev/null
"${as_pg[@]}" "$pg/pg_ctl" -D "$work/pg" -l "$work/pgsock/pg.log" -w -o \
  "-k $work/pgsock -c listen_addresses= -p 5432 -c shared_buffers=256MB" start > /dev/null
url="host=$work/pgsock port=5432 user=postgres dbname=postgres"
python3 bench/board/seed_board.py --program "$program" --database "$url" --entries "$entries"
serve --database "$url"
read_board PostgreSQL
stop
