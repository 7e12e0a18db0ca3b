#!/usr/bin/env bash
# Runs the SDL backend benchmark on a private Xvfb with SDL's dummy sound
# device (set SDL_AUDIODRIVER to use a real one).
#   run_bench.sh path/to/zelvora_sdl_bench path/to/zelvora_start_bench path/to/zelvora_bare_sdl
#
# First the figures side by side, each the median of five runs (set
# ZELVORA_BENCH_RUNS for another count), with the load average around them:
#   start-up: the game's launch to its first title frame, against a bare SDL
#     window's launch to its first frame plus a libpng decode of the same
#     pictures on every core; goal: at most 1.3 times;
#   the title screen's CPU share, against a bare SDL program drawing pictures
#     of the same sizes at the same places with the same pacing; goal: at most
#     1.2 times.
# Then the game's full report, once.
#
# It runs in a scratch folder that sees the build's data/resource and a copy of
# its data/config.txt set to start in a window without the display-mode
# question, so nothing waits for a player.
set -eu
bench=$(realpath "$1")
start=$(realpath "$2")
bare=$(realpath "$3")
runs=${ZELVORA_BENCH_RUNS:-5}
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

# In a session of its own, as a display server is: the scheduler then shares
# the CPU between it and the programs measured as between two applications.
setsid Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Xvfb comes without a D-Bus session. SDL asks for the session bus as a program
# starts, and where none is named libdbus forks to launch one; name none, for
# the game and the bare SDL program alike.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS-disabled:}
cd "$work"

# The number after KEY in FILE.
value() { awk -v k="$1" '$1 == k { print $2; exit }' "$2"; }
median() {
  printf '%s\n' "$@" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
# A program started the way a player starts one, told when that was.
launched() { ZELVORA_LAUNCH_NS=$(date +%s%N) timeout 120 "$@"; }

load_before=$(cut -d ' ' -f 1-3 /proc/loadavg)
game=() window=() one=() all=() game_cpu=() bare_cpu=() game_ms=() window_ms=() decode_ms=()
for _ in $(seq "$runs"); do
  launched "$start" launch >"$work/game.txt"
  launched "$bare" launch >"$work/window.txt"
  timeout 120 "$bench" decode >"$work/decode.txt"
  timeout 120 "$start" title-cpu >"$work/title.txt"
  # shellcheck disable=SC2046  # one argument per rectangle
  timeout 120 "$bare" cpu "$(value frames "$work/title.txt")" $(awk '$1 == "rect" { print $2 }' "$work/title.txt") \
    >"$work/bare.txt"
  game+=("$(value title_ms "$work/game.txt")")
  window+=("$(value window_ms "$work/window.txt")")
  one+=("$(value decode_one_ms "$work/decode.txt")")
  all+=("$(value decode_all_ms "$work/decode.txt")")
  game_ms+=("$(value cpu_ms "$work/game.txt")")
  window_ms+=("$(value cpu_ms "$work/window.txt")")
  decode_ms+=("$(value decode_cpu_ms "$work/decode.txt")")
  game_cpu+=("$(value cpu_share "$work/title.txt")")
  bare_cpu+=("$(value cpu_share "$work/bare.txt")")
done
load_after=$(cut -d ' ' -f 1-3 /proc/loadavg)

g=$(median "${game[@]}") w=$(median "${window[@]}") d1=$(median "${one[@]}") dn=$(median "${all[@]}")
gc=$(median "${game_cpu[@]}") bc=$(median "${bare_cpu[@]}")
covering=$(awk -F '[ ,]' '$1 == "rect" && $2 <= 0 && $3 <= 0 && $2 + $4 >= 800 && $3 + $5 >= 600' "$work/title.txt" | wc -l)
pictures=$(value draws "$work/title.txt")

echo "Start-up and title screen, median of $runs runs ($(nproc) cores; load average $load_before before, $load_after after)"
echo "  game: launch to first title frame              $g ms   (runs: ${game[*]})"
echo "  bare SDL window: launch to first frame          $w ms   (runs: ${window[*]})"
echo "  libpng decode of $(value files "$work/decode.txt") pictures ($(value megapixels "$work/decode.txt") Mpx):"
echo "    on one thread                                 $d1 ms   (runs: ${one[*]})"
echo "    on $(value threads "$work/decode.txt") threads                                   $dn ms   (runs: ${all[*]})"
echo "  ratio game / (window + threaded decode)         $(calc '%.2f' "$g / ($w + $dn)")   (goal: at most 1.3)"
gm=$(median "${game_ms[@]}") wm=$(median "${window_ms[@]}") dm=$(median "${decode_ms[@]}")
echo "  CPU time taken by then: game $gm ms, bare window $wm ms, threaded decode $dm ms;"
echo "    ratio game / (window + decode) $(calc '%.2f' "$gm / ($wm + $dm)"), what the time ratio nears on a busy machine"
echo "  title screen: $pictures pictures a frame, $covering of them over the whole window"
echo "    game                                          $(calc '%.1f' "100 * $gc") % of a core   (runs: ${game_cpu[*]})"
echo "    bare SDL, same pictures and pacing            $(calc '%.1f' "100 * $bc") % of a core   (runs: ${bare_cpu[*]})"
echo "  ratio game / bare SDL                           $(calc '%.2f' "$gc / $bc")   (goal: at most 1.2)"
echo

ZELVORA_LAUNCH_NS=$(date +%s%N) timeout 300 "$bench"
