#!/usr/bin/env bash
# The clock of real games in the page (bench/web/clock_pace.mjs):
#   bash bench/web/clock_pace.sh GAME [SITE]   GAME: the desktop game, which verifies the
#                                              page's replays; SITE defaults to build-web/site
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
site=$(cd "${2:-$here/../../build-web/site}" && pwd)
lock="$here/../../tests/web/package-lock.json"
source "$here/../../scripts/web_cache.bash"
modules="$(zelvora_web_cache)/node-$(sha256sum "$lock" | cut -c1-12)/node_modules"
[ -d "$modules" ] || { echo "run tests/web/run.sh once first: it installs puppeteer-core" >&2; exit 1; }

log=$(mktemp)
server_pid=""
trap 'kill $server_pid 2>/dev/null; rm -f "$log"' EXIT
source "$here/../../tests/web/serve.bash"
serve_site "$site" "$log"
ZELVORA_NODE_MODULES="$modules" ZELVORA_SITE_URL="http://127.0.0.1:$port" ZELVORA_GAME="$game" \
  node "$here/clock_pace.mjs"
