#!/usr/bin/env bash
# Builds the game, its page and the world board's server, and serves all three
# from one address: http://127.0.0.1:8080/ is the game, /board/ the board,
# /api/ its JSON API. The board is kept in board-data/board.sqlite.
#
#   bash scripts/board.sh                       as above
#   bash scripts/board.sh --data DIR            the board in DIR/board.sqlite
#   bash scripts/board.sh --database postgresql://USER@HOST/DB
#   bash scripts/board.sh --listen 0.0.0.0:8080 --trust-proxy 127.0.0.1 ...
#
# Every option is zelvora-board's (build/zelvora-board --help). The first run
# also builds the browser's libraries into a cache outside the clone
# (scripts/web_libs.sh, 10-25 minutes); later runs reuse it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh board
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$jobs" --target zelvora zelvora-board
bash scripts/web.sh --build-only
exec build/zelvora-board --site build-web/site "$@"
