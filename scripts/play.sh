#!/usr/bin/env bash
# Sets up, builds and starts the game: only what building and playing need
# (scripts/setup.sh play).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh play
# A fresh build folder leaves out the tests and benchmarks, whose libraries
# play's packages do not bring; one configured before keeps its choice.
options=()
[ -f build/CMakeCache.txt ] || options=(-DZELVORA_BUILD_TESTS=OFF -DZELVORA_BUILD_BENCH=OFF)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
cmake --build build -j"$(nproc)" --target zelvora
exec ./build/zelvora
