#!/usr/bin/env bash
# Plays the browser build in headless Chromium: tests/web/page.test.mjs.
#
#   tests/web/run.sh SITE GAME    SITE: the page's folder (build-web/site);
#                                 GAME: the desktop game built from the same tree
#
# puppeteer-core is installed from npm once per package-lock.json, into a cache
# outside the clone, the browser's libraries' (scripts/web_cache.bash).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/web_cache.bash"
site=$(cd "$1" && pwd)
game=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

cache=$(zelvora_web_cache)
modules="$cache/node-$(sha256sum "$here/package-lock.json" | cut -c1-12)"
if [ ! -f "$modules/complete" ]; then
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$here/package.json" "$here/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
  touch "$modules/complete"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zelvora-web.XXXXXX")
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The desktop game's title, for the page's to be held against, in the
# language the test's browser prefers.
LANG=en_US.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES= bash "$here/../e2e/run_game.sh" title-shot "$game" "$work/title.ppm"

source "$here/serve.bash"
serve_site "$site" "$work/server.log"

ZELVORA_NODE_MODULES="$modules/node_modules" ZELVORA_SITE_URL="http://127.0.0.1:$port" \
  ZELVORA_TITLE_SHOT="$work/title.ppm" ZELVORA_GAME="$game" \
  node --test --test-concurrency=1 "$here/page.test.mjs"
