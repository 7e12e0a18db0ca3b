#!/usr/bin/env bash
# Sets up, builds and runs every test: the game's tests on the fake kit, the
# SDL backend's and the asset generator's tests, the real game under Xvfb,
# the world board's server (its handlers, stores and verifiers, then the real
# server over HTTP on SQLite and on a PostgreSQL 15 each test starts),
# the game's tests once more under AddressSanitizer and UBSan, a short run of
# each fuzz target, and the browser build played in headless Chromium, alone
# and on the world board the server serves it from. The
# first run on a machine installs the test, browser and board tools
# (scripts/setup.sh test web board) and builds the browser's libraries into a cache
# outside the clone (10-25 minutes).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh test web board
jobs=$(nproc)

# On: a build folder scripts/play.sh made first has them off.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVORA_BUILD_TESTS=ON -DZELVORA_BUILD_BENCH=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVORA_SANITIZE=ON \
  -DZELVORA_BUILD_GAME=OFF -DZELVORA_BUILD_BENCH=OFF
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

# The fuzz targets (tests/fuzz): clang's libFuzzer with ASan and UBSan, each
# run a fixed number of times from its seed corpus and once on every input
# that a long run (scripts/fuzz.sh) found.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVORA_FUZZ=ON
cmake --build build-fuzz -j"$jobs"
ctest --test-dir build-fuzz --output-on-failure -j"$jobs"

# The page, built from the same tree, against the desktop game just built.
bash scripts/web.sh --build-only
bash tests/web/run.sh build-web/site build/zelvora build/zelvora-board

# What an operator starts: scripts/board.sh serves the game, the board and the
# API from one address (everything it builds is built by now).
bash tests/scripts/board_serves.sh
