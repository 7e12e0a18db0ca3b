#!/usr/bin/env bash
# How far the recorded clock of real desktop games advances per 600 frames,
# the measure the fair-clock rule holds a replay to (src/engine/fair_clock.h).
#
#   bash bench/clock_pace.sh GAME [BUSY [MODE]]
#
# Plays one game of MODE (normal, the default, or endless) in GAME under Xvfb,
# with a click every 50 ms or so at random places, half of them near the left
# launchers, and one pause on Space; beside it BUSY processes (default 0) spin
# at the game's own priority. Then prints what --verify-replay says of the
# game's replay: its end, its seed, the least clock per 600 frames and whether
# it is fair, with the file's size. Prints the load average before and after.
set -euo pipefail
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
busy=${2:-0}
mode=${3:-normal}
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvora-clock.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DBUS_SESSION_BUS_ADDRESS=disabled: SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

mkdir -p "$work/game/data/save"
cp "$game" "$work/game/zelvora"
ln -s "$(dirname "$game")/data/resource" "$work/game/data/resource"
ln -s "$(dirname "$game")/data/lang" "$work/game/data/lang"
# A window of 800 x 600 without the start-up question; ENDLESS open.
/usr/bin/python3 - "$work/game/data" <<'PY'
import struct, sys
record = bytearray(156)
record[1] = 1
struct.pack_into('<iiii', record, 4, 70, 50, 0, 0)
struct.pack_into('<ii', record, 148, 16, 2)
open(sys.argv[1] + '/config.txt', 'wb').write(record)
save = bytearray(484)
save[0x149] = 1
open(sys.argv[1] + '/save/save0.dat', 'wb').write(save)
PY

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"

for _ in $(seq "$busy"); do
  sh -c 'while :; do :; done' &
  pids+=($!)
done
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); busy loops: $busy"

"$work/game/zelvora" >"$work/game.out" 2>&1 &
pids+=($!)
window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^ZELVORA_v1\.00$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no game window" >&2; exit 1; }
sleep 3  # the title, built behind the loading picture

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }
if [ "$mode" = endless ]; then click 60 108; else click 60 68; fi
click 690 520
replay="$work/game/data/save/replays/$mode-last.zrp"
start=$(date +%s)
paused=0
while [ ! -e "$replay" ]; do
  [ $(( $(date +%s) - start )) -lt 400 ] || { echo "the game did not end in 400 s" >&2; exit 1; }
  if [ "$paused" -eq 0 ] && [ $(( $(date +%s) - start )) -ge 20 ]; then
    # One pause of some seconds: Space, then the pause menu's way back.
    xdotool key --delay 0 space
    sleep 4
    xdotool mousemove --window "$window" 400 305 click 1  # resume
    paused=1
    continue
  fi
  if [ $((RANDOM % 2)) -eq 0 ]; then
    x=$((RANDOM % 200)); y=$((40 + RANDOM % 200))
  else
    x=$((RANDOM % 800)); y=$((40 + RANDOM % 560))
  fi
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.05
done
sleep 1
echo "played $mode for $(( $(date +%s) - start )) s; load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "replay file: $(stat -c %s "$replay") bytes"
env -u DISPLAY "$work/game/zelvora" --verify-replay "$replay" || true
