#!/usr/bin/env bash
# Runs the SDL backend benchmark on a private Xvfb with SDL's dummy sound
# device (set SDL_AUDIODRIVER to use a real one).
#   run_bench.sh path/to/zelvora_sdl_bench
# It runs in a scratch folder that sees the build's data/resource and a copy of
# its data/config.txt set to start in a window without the display-mode
# question, so nothing waits for a player.
set -eu
bench=$(realpath "$1")
data=$(dirname "$bench")/data
work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

mkdir -p "$work/data"
ln -s "$data/resource" "$work/data/resource"
if [ -f "$data/config.txt" ]; then
  cp "$data/config.txt" "$work/data/config.txt"
else
  head -c 156 /dev/zero >"$work/data/config.txt"
fi
# Byte 0: no display-mode question; byte 1: window.
printf '\000\001' | dd of="$work/data/config.txt" bs=1 seek=0 count=2 conv=notrunc status=none

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cd "$work"
ZELVORA_LAUNCH_NS=$(date +%s%N) timeout 300 "$bench"
