#!/usr/bin/env bash
# Measures the page (bench/web/page_bench.mjs) as scripts/web.sh built it:
#   bash bench/web/run.sh [SITE]      SITE defaults to build-web/site
# ZELVORA_BENCH_RUNS sets the number of runs (default 5).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=$(cd "${1:-$here/../../build-web/site}" && pwd)
lock="$here/../../tests/web/package-lock.json"
modules="${ZELVORA_WEB_CACHE:-/var/cache/zelvora-web}/node-$(sha256sum "$lock" | cut -c1-12)/node_modules"
[ -d "$modules" ] || { echo "run tests/web/run.sh once first: it installs puppeteer-core" >&2; exit 1; }

log=$(mktemp)
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -f "$log"' EXIT
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
ZELVORA_NODE_MODULES="$modules" ZELVORA_SITE_URL="http://127.0.0.1:$port" ZELVORA_SITE_DIR="$site" \
  node "$here/page_bench.mjs"
