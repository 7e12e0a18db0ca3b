#!/usr/bin/env bash
# Sets up, builds and serves the game as a web page.
#
#   bash scripts/web.sh               builds build-web/site and serves it on
#                                     http://127.0.0.1:8080/ (PORT=... for another port)
#   bash scripts/web.sh --build-only  builds and stops
#
# build-web/site is a static site (index.html, .js, .wasm, .data) that any web
# server can serve as it is. The first run builds the browser's libraries into
# a cache outside the clone (scripts/web_libs.sh, 10-25 minutes); later runs
# reuse it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh web
jobs=$(nproc)

# The pictures, sounds and music are made by the native asset generator. A
# fresh build folder leaves out the tests and benchmarks, whose libraries the
# browser build's packages do not bring; one configured before keeps its choice.
options=()
[ -f build/CMakeCache.txt ] || options=(-DZELVORA_BUILD_TESTS=OFF -DZELVORA_BUILD_BENCH=OFF)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" > /dev/null
cmake --build build -j"$jobs" --target zelvora_assets

libs=$(bash scripts/web_libs.sh)
# Debian's emscripten runs its JavaScript tools with the machine's node, which
# may not look where Debian installs node-acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DZELVORA_WEB_LIBS="$libs" \
  -DZELVORA_WEB_DATA="$PWD/build/data" > /dev/null
cmake --build build-web -j"$jobs"

site="$PWD/build-web/site"
echo "The page is in $site ($(du -sh "$site" | cut -f1))."
if [ "${1:-}" = "--build-only" ]; then
  exit 0
fi
port=${PORT:-8080}
echo "Serving it on http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
