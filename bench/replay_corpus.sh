#!/usr/bin/env bash
# The re-play cost of a corpus of recorded games, on both kits:
#   replay_corpus.sh BUILD_FOLDER
# replay_bench's BM_ReplayCorpus plays 100 seeded NORMAL games of 2 minutes and
# 100 ENDLESS games of 10 minutes on the fake kit, reports their CPU per game
# there and writes the files to a scratch folder; then
# zelvora_replay_headless_bench re-plays the same files in-process on the
# real kit started headless, as a server verifying games runs them. Both
# report the load average. Needs the targets replay_bench and
# zelvora_replay_headless_bench built.
set -eu
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
ZELVORA_BENCH_CORPUS_OUT="$work/corpus" "$build/replay_bench" --benchmark_filter=BM_ReplayCorpus
# The headless game reads its pictures, sounds and texts from the build's data/.
cd "$build"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$build/zelvora_replay_headless_bench" "$work"/corpus/*.zrp
