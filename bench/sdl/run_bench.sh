#!/usr/bin/env bash
# Runs the SDL backend benchmark on a private Xvfb with SDL's dummy sound
# device (set SDL_AUDIODRIVER to use a real one).
#   run_bench.sh path/to/zelvora_sdl_bench path/to/zelvora_start_bench path/to/zelvora_bare_sdl
#
# First the figures side by side, each the median of seven runs (set
# ZELVORA_BENCH_RUNS for another count), with the load average around them:
#   start-up: the game's launch to its first title frame, against the launch
#     to the first frame of a bare SDL program (SDL, SDL_mixer, SDL_ttf,
#     fontconfig and libpng only) that decodes the same pictures on as many
#     threads, uploads them as textures, decodes the same sounds whole as the
#     game does, renders the title's texts in the game's face, and draws the
#     pictures where the title frame draws; goal: at most 1.1 times;
#   resident memory (VmRSS, and the peak VmHWM) on that title frame, against
#     the bare program's after its upload; goal: at most 1.1 times;
#   the title screen's CPU share, against a bare SDL program drawing pictures
#     of the same sizes at the same places with the same pacing; goal: at most
#     1.2 times.
# Both programs run with glibc's heap as it comes. Then the game's full
# report, once.
#
# It runs in a scratch folder that sees the build's data/resource and a copy of
# its data/config.txt set to start in a window without the display-mode
# question, so nothing waits for a player.
set -eu
bench=$(realpath "$1")
start=$(realpath "$2")
bare=$(realpath "$3")
runs=${ZELVORA_BENCH_RUNS:-7}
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
setsid Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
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
game=() bare_launch=() game_ms=() bare_ms=() game_rss=() bare_rss=() game_hwm=() bare_hwm=() game_cpu=() bare_cpu=()
for _ in $(seq "$runs"); do
  # The title frame's copies, which the bare program's frames repeat.
  timeout 120 "$start" title-cpu >"$work/title.txt"
  mapfile -t rects < <(awk '$1 == "rect" { print $2 }' "$work/title.txt")
  launched "$start" launch >"$work/game.txt"
  launched "$bare" launch "${rects[@]}" >"$work/bare-launch.txt"
  timeout 120 "$bare" cpu "$(value frames "$work/title.txt")" "${rects[@]}" >"$work/bare.txt"
  game+=("$(value title_ms "$work/game.txt")")
  bare_launch+=("$(value window_ms "$work/bare-launch.txt")")
  game_ms+=("$(value cpu_ms "$work/game.txt")")
  bare_ms+=("$(value cpu_ms "$work/bare-launch.txt")")
  game_rss+=("$(value rss_kb "$work/game.txt")")
  bare_rss+=("$(value rss_kb "$work/bare-launch.txt")")
  game_hwm+=("$(value hwm_kb "$work/game.txt")")
  bare_hwm+=("$(value hwm_kb "$work/bare-launch.txt")")
  game_cpu+=("$(value cpu_share "$work/title.txt")")
  bare_cpu+=("$(value cpu_share "$work/bare.txt")")
done
load_after=$(cut -d ' ' -f 1-3 /proc/loadavg)

g=$(median "${game[@]}") b=$(median "${bare_launch[@]}")
gm=$(median "${game_ms[@]}") bm=$(median "${bare_ms[@]}")
gr=$(median "${game_rss[@]}") br=$(median "${bare_rss[@]}")
gh=$(median "${game_hwm[@]}") bh=$(median "${bare_hwm[@]}")
gc=$(median "${game_cpu[@]}") bc=$(median "${bare_cpu[@]}")
covering=$(awk -F '[ ,]' '$1 == "rect" && $2 <= 0 && $3 <= 0 && $2 + $4 >= 800 && $3 + $5 >= 600' "$work/title.txt" | wc -l)
pictures=$(value draws "$work/title.txt")
mb() { calc '%.1f' "$1 / 1024"; }

echo "Start-up and title screen, median of $runs runs ($(nproc) cores; load average $load_before before, $load_after after)"
echo "  game: launch to first title frame                  $g ms   (runs: ${game[*]})"
echo "  bare SDL: launch to first frame, $(value pictures "$work/bare-launch.txt") pictures decoded on $(value threads "$work/bare-launch.txt") threads"
echo "    and uploaded, $(value sounds "$work/bare-launch.txt") sounds, $(value texts "$work/bare-launch.txt") texts   $b ms   (runs: ${bare_launch[*]})"
echo "  ratio game / bare                                  $(calc '%.2f' "$g / $b")   (goal: at most 1.1)"
echo "  CPU time taken by then: game $gm ms, bare $bm ms; ratio $(calc '%.2f' "$gm / $bm")"
echo "  resident memory, game on its first title frame, bare after its upload:"
echo "    VmRSS  game $(mb "$gr") MB, bare $(mb "$br") MB; ratio $(calc '%.2f' "$gr / $br")   (goal: at most 1.1)"
echo "    VmHWM  game $(mb "$gh") MB, bare $(mb "$bh") MB; ratio $(calc '%.2f' "$gh / $bh")   (goal: at most 1.1)"
echo "    (runs, kB: game VmRSS ${game_rss[*]}; bare VmRSS ${bare_rss[*]})"
echo "  title screen: $pictures pictures a frame, $covering of them over the whole window"
echo "    game                                             $(calc '%.1f' "100 * $gc") % of a core   (runs: ${game_cpu[*]})"
echo "    bare SDL, same pictures and pacing               $(calc '%.1f' "100 * $bc") % of a core   (runs: ${bare_cpu[*]})"
echo "  ratio game / bare SDL                              $(calc '%.2f' "$gc / $bc")   (goal: at most 1.2)"
echo

ZELVORA_LAUNCH_NS=$(date +%s%N) timeout 300 "$bench"
