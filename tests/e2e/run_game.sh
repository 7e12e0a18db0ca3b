#!/usr/bin/env bash
# Drives the real game binary end to end, as a player would, from a working
# folder of its own.
#
# The game reads data/ beside its own file, so for the cases that run it, the
# binary is copied into a scratch folder that sees the build's data/resource
# and has no data/config.txt: the settings read as zeros, so the game starts
# straight into full screen without the display-mode question.
#
#   run_game.sh escape     GAME   Escape held for 100 ms on a running game ends it with 0.
#   run_game.sh terminate  GAME   A termination request (as when the window is closed) ends it with 0.
#   run_game.sh no-display GAME   Without a reachable display it exits with -1 and one line on stderr.
#
# Every wait has a deadline; whatever the script started is ended on the way out.
set -u

case_name=$1
game=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvora-e2e.XXXXXX")
game_pid=""
xvfb_pid=""

cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill -TERM "$game_pid" 2>/dev/null
    sleep 1
    kill -KILL "$game_pid" 2>/dev/null
  fi
  if [ -n "$xvfb_pid" ]; then
    kill -TERM "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for f in game.out game.err; do
    [ -s "$work/$f" ] && { echo "--- $f" >&2; tail -n 20 "$work/$f" >&2; }
  done
  exit 1
}

cd "$work" || exit 1
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy  # no sound card needed; the sounds still load and play

start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# Returns once the game exited, or after $1 tenths of a second.
wait_for_exit() {
  for _ in $(seq "$1"); do
    kill -0 "$game_pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

start_game_and_find_window() {
  mkdir -p "$work/game/data"
  cp "$game" "$work/game/zelvora"
  ln -s "$(dirname "$game")/data/resource" "$work/game/data/resource"
  "$work/game/zelvora" >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  window=$(timeout 30 xdotool search --sync --name '^ZELVORA_v1\.00$' 2>/dev/null | head -n 1)
  [ -n "$window" ] || fail "no window titled ZELVORA_v1.00 appeared"
}

finish_with() {
  local want=$1
  wait_for_exit 100 || fail "the game did not end"
  wait "$game_pid"
  local code=$?
  game_pid=""
  [ "$code" -eq "$want" ] || fail "exit code $code, expected $want"
  echo "PASS: $case_name"
}

case "$case_name" in
  escape)
    start_xvfb
    start_game_and_find_window
    xdotool windowfocus "$window" 2>/dev/null
    xdotool mousemove --window "$window" 400 300 2>/dev/null
    # The game reads the key once a frame, and not while it still loads its
    # assets, so a press that comes too early is pressed again.
    for _ in $(seq 30); do
      xdotool keydown Escape
      sleep 0.1
      xdotool keyup Escape
      wait_for_exit 10 && break
    done
    finish_with 0
    ;;
  terminate)
    start_xvfb
    start_game_and_find_window
    kill -TERM "$game_pid"
    finish_with 0
    ;;
  no-display)
    display=""
    for n in $(seq 90 400); do
      if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        break
      fi
    done
    [ -n "$display" ] || fail "no free display number"
    DISPLAY=$display timeout 30 "$game" >"$work/game.out" 2>"$work/game.err"
    code=$?
    [ "$code" -eq 255 ] || fail "exit code $code, expected 255 (-1)"
    lines=$(wc -l <"$work/game.err")
    [ "$lines" -eq 1 ] || fail "$lines lines on stderr, expected exactly one"
    grep -q '[^[:space:]]' "$work/game.err" || fail "the line on stderr is empty"
    echo "PASS: $case_name ($(cat "$work/game.err"))"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
