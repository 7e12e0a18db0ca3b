#!/usr/bin/env bash
# Sets up, builds and runs every test: the game's tests on the fake kit, the
# SDL backend's and the asset generator's tests, and the real game under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
