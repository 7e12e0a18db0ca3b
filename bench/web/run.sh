#!/usr/bin/env bash
# Measures the page (bench/web/page_bench.mjs) as scripts/web.sh built it:
#   bash bench/web/run.sh [SITE]      SITE defaults to build-web/site
# ZELVORA_BENCH_RUNS sets the number of runs (default 5).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=$(cd "${1:-$here/../../build-web/site}" && pwd)
lock="$here/../../tests/web/package-lock.json"
source "$here/../../scripts/web_cache.bash"
modules="$(zelvora_web_cache)/node-$(sha256sum "$lock" | cut -c1-12)/node_modules"
[ -d "$modules" ] || { echo "run tests/web/run.sh once first: it installs puppeteer-core" >&2; exit 1; }

log=$(mktemp)
server_pid=""
trap 'kill $server_pid 2>/dev/null; rm -f "$log"' EXIT
source "$here/../../tests/web/serve.bash"
serve_site "$site" "$log"
ZELVORA_NODE_MODULES="$modules" ZELVORA_SITE_URL="http://127.0.0.1:$port" ZELVORA_SITE_DIR="$site" \
  node "$here/page_bench.mjs"
