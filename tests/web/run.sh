#!/usr/bin/env bash
# Plays the browser build in headless Chromium: tests/web/page.test.mjs.
#
#   tests/web/run.sh SITE GAME [BOARD]
#     SITE: the page's folder (build-web/site);
#     GAME: the desktop game built from the same tree;
#     BOARD: the board server built with it: the page is then also played on a
#            world board that server serves (tests/web/board.test.mjs)
#
# puppeteer-core is installed from npm once per package-lock.json, into a cache
# outside the clone, the browser's libraries' (scripts/web_cache.bash).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/web_cache.bash"
site=$(cd "$1" && pwd)
game=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
board=""
[ $# -ge 3 ] && board=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")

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
server_pid="" board_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  [ -n "$board_pid" ] && kill "$board_pid" 2>/dev/null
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

[ -n "$board" ] || exit 0
# The board's verifiers re-play on the kit started headless, with the game's
# data beside the server's program.
env -u DISPLAY SDL_AUDIODRIVER=dummy "$board" --listen 127.0.0.1:0 --data "$work/board" --site "$site" \
  --verifiers 1 > "$work/board.out" 2> "$work/board.err" &
board_pid=$!
board_url=""
for _ in $(seq 300); do
  board_url=$(sed -n 's|^zelvora-board: serving \(http://[0-9.:]*\)/.*|\1|p' "$work/board.out")
  [ -n "$board_url" ] && break
  sleep 0.1
done
if [ -z "$board_url" ]; then
  echo "FAIL: the board server did not start" >&2
  cat "$work/board.err" >&2
  exit 1
fi
ZELVORA_NODE_MODULES="$modules/node_modules" ZELVORA_SITE_URL="$board_url" ZELVORA_GAME="$game" \
  node --test --test-concurrency=1 "$here/board.test.mjs" || { cat "$work/board.err" >&2; exit 1; }
# How late the page's games arrived, for the board's late margin.
grep -h 'ms after its own clock time' "$work/board.err"
