#!/usr/bin/env bash
# Drives the real game binary end to end, as a player would, from a working
# folder of its own.
#
# The game reads data/ beside its own file, so for the cases that run it, the
# binary is copied into a scratch folder that sees the build's data/resource
# and has no data/config.txt: the settings read as zeros, so the game starts
# straight into full screen without the display-mode question.
#
#   run_game.sh escape     GAME   An Escape tap on a running game ends it with 0.
#   run_game.sh terminate  GAME   A termination request (as when the window is closed) ends it with 0.
#   run_game.sh no-display GAME   Without a reachable display it exits with 1 and one line on stderr.
#   run_game.sh screens    GAME   Real clicks through the achievements, the configuration (whose
#                                 apply button must write the settings file), a NORMAL game paused
#                                 with Space and abandoned; then Escape ends it with 0.
#   run_game.sh instant-click GAME  Instant clicks (press and release at once, `xdotool click`) open
#                                 the title's CONFIG, choose a volume and apply it to the file.
#   run_game.sh instant-space GAME  An instant Space tap (`xdotool key --delay 0 space`) pauses a NORMAL game:
#                                 the pause menu's "back to the title" entry then answers.
#   run_game.sh focus      GAME   Another window taking the focus pauses a NORMAL game likewise.
#   run_game.sh fullscreen GAME   F11 and Alt+Enter switch between window and full screen, the
#                                 settings file keeps the choice, the next start comes up full
#                                 screen, and clicks there land where the letterboxed picture shows
#                                 them. With openbox installed it runs as the window manager and
#                                 the window's size is checked after each switch too.
#   run_game.sh soak       GAME   Random clicks through the screens and games for
#                                 ZELVORA_SOAK_SECONDS (default 300); the game stays up, its memory
#                                 does not grow after the first minute, and Escape ends it with 0.
#   run_game.sh no-font    GAME   With fontconfig knowing no font and no font files on the machine (a
#                                 private mount hides them), it exits with 1 and one line on stderr that
#                                 names fonts-noto-cjk. Skipped (77) where mount namespaces are not allowed.
#   run_game.sh font-fallback GAME  With fontconfig knowing no font, Debian's Noto Sans CJK files still
#                                 give the game its text: the configuration screen's buttons answer.
#   run_game.sh replay     GAME   An ENDLESS game played with random clicks until it ends; then
#                                 --verify-replay of its endless-last.zrp, run without any display,
#                                 ends with 0: the real clock and real input reproduce the game, which
#                                 it tells fair, drawn from the game's own seed. A
#                                 damaged copy ends with 2; --replay of the file starts watching it,
#                                 leaves the save file alone, and Escape ends it with 0.
#   run_game.sh mash       GAME   The left button mashed (a press every 0.1 s) through the end of an
#                                 ENDLESS game and on for three seconds over the first row of its
#                                 ranking, which offers the game's replay: no replay starts. After a
#                                 pause, a click on that row starts it (the REPLAY mark shows);
#                                 Escape ends it with 0.
#   run_game.sh refusals   GAME   With settings that ask window or full screen at start, --replay of a
#                                 missing file, a folder, a picture, a damaged replay, one of a newer
#                                 format and one played in a language this copy has no texts for: each
#                                 ends with 2 at once, no window opened, one line on stderr naming the
#                                 file and why.
#   run_game.sh drop       GAME   Files dropped on the title through the X drag-and-drop protocol
#                                 (ZELVORA_XDND_DROP names the small X client that drops): a damaged
#                                 replay changes nothing, a replay whose name needs escaping in its
#                                 URI is watched (the red REPLAY mark shows in the bottom right
#                                 corner), no save file is written, and Escape ends it with 0.
#   run_game.sh installed-opens-replay GAME  Installed as for the installed case: the desktop entry's
#                                 Exec line, expanded as a launcher does, starts the title from the
#                                 menu without the REPLAY mark, and with a replay file (a name with
#                                 spaces and a quote) shows the game watching it under that mark;
#                                 Escape ends each with 0.
#   run_game.sh title-shot GAME FILE  Starts the game in a window and, once its title is up and
#                                 holds still, writes a screenshot of it to FILE as a PPM picture (the
#                                 browser build's tests hold the page's title against it); Escape
#                                 ends it with 0.
#   run_game.sh unusable-files GAME  A FIFO as the settings file, a FIFO as a picture and a link to
#                                 /dev/zero as a sound: the game reaches its title at once, answers
#                                 clicks, and ends with 0 on Escape; the FIFO is still a FIFO.
#   run_game.sh installed  GAME   cmake --install of GAME's build folder into a DESTDIR, the whole tree
#                                 then made read-only; run as a player (no capabilities) through a
#                                 link, with HOME and XDG_DATA_HOME in the scratch folder: --version and
#                                 --help answer, the first start copies the default settings into the
#                                 per-user folder, the title comes up with every file of the installed
#                                 resource tree read, a setting applied on the configuration screen
#                                 lands in the per-user config.txt, nothing changes inside the
#                                 installed tree or the working folder, Escape ends it with 0, and a
#                                 second start keeps the player's settings. ZELVORA_APP_ID names the
#                                 desktop entry, icons and metadata.
#
# No step sleeps for a fixed time: each waits for what it needs (a window, a
# file's content, the game's next frame, the picture holding still, the process
# ending) until a deadline, and fails saying what never came. Whatever the
# script started is ended on the way out.
set -u

case_name=$1
game=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvora-e2e.XXXXXX")
game_pid=""
xvfb_pid=""
helper_pids=()

cleanup() {
  # The installed case leaves read-only folders behind.
  [ -d "$work" ] && chmod -R u+w "$work" 2>/dev/null
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill -TERM "$game_pid" 2>/dev/null
    wait_for_exit 50 || kill -KILL "$game_pid" 2>/dev/null
  fi
  for pid in "${helper_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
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
# Xvfb comes without a D-Bus session. SDL asks for the session bus as the game
# starts, and where none is named libdbus forks to launch one; name none.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS-disabled:}
# The picture checks start Python once a poll. Debian's starts in a fraction
# of a second even on a busy machine; a python3 earlier on PATH may be a
# version manager's shim (pyenv's runs shell scripts first), which there took
# 8 to 11 s a call, longer than a wait's deadline.
[ -x /usr/bin/python3 ] && python3() { /usr/bin/python3 "$@"; }

# -noreset: without it the server resets whenever its last client leaves, and
# a client that connects meanwhile (the game, while the harness's xdotool
# polls come and go) is refused now and then: "cannot open the display".
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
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

# Polls COMMAND every 50 ms until it succeeds; fails saying WHAT never
# happened when SECONDS pass first.
#   wait_until SECONDS WHAT COMMAND...
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$(( $(date +%s%N) + seconds * 1000000000 ))
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || fail "$what, within ${seconds} s"
    sleep 0.05
  done
}

# A fingerprint of the picture the window shows now.
shot() { xwd -id "$window" -silent 2>/dev/null | md5sum; }
differs_from() { [ "$(shot)" != "$1" ]; }
# Two pictures in a row, a poll apart (longer than a frame), are the same.
holds_still() {
  local first
  first=$(shot)
  sleep 0.05
  [ "$(shot)" = "$first" ]
}
# The picture changes from one poll to the next.
moves() {
  local first
  first=$(shot)
  sleep 0.05
  [ "$(shot)" != "$first" ]
}

# Waits until the game has drawn a frame that read every event sent so far.
# The game draws its own pointer where the previous frame read the mouse, so
# moving the pointer by two pixels (one step of the picture even when full
# screen scales it) shows in the first frame after one that pumped the move,
# and that frame has read its input by the time it is shown. A change seen
# after the first move may still come from an earlier event, but one seen
# after the second comes from something sent after the caller's events.
# The pointer then goes back where the caller put it, so the caller's next
# press lands there. Neither move goes back to where it started: on a busy
# machine the game may draw a frame for the caller's event before the first
# move reaches it, then read both moves in one frame, and moves that cancel
# out would leave the picture as it was however many frames it drew. The
# moves take turns round four places, so the second one also differs from
# where the last check left the pointer drawn if the move back was not read.
nudges=(2 -2 4 -4)
next_nudge=0
frame_seen() {
  local before to at=0
  for _ in 1 2; do
    before=$(shot)
    to=${nudges[next_nudge]}
    next_nudge=$(( (next_nudge + 1) % ${#nudges[@]} ))
    xdotool mousemove_relative -- $(( to - at )) 0
    at=$to
    wait_until 10 "the game drew no frame after $1" differs_from "$before"
  done
  xdotool mousemove_relative -- $(( -at )) 0
}

# Waits until the game shows a still picture: paused, or a menu.
wait_until_still() { wait_until 10 "the picture never held still $1" holds_still; }

# A settings file for a window at 800 x 600 without the start-up question, so
# window coordinates are the game's own: effects 70 %, music 50 %, size 16.
# By default the copied game's; another file's folder must exist.
write_window_settings() {
  mkdir -p "$work/game/data"
  python3 - "${1:-$work/game/data/config.txt}" <<'PY'
import struct, sys
record = bytearray(156)
record[0], record[1] = 0, 1
struct.pack_into('<iiii', record, 4, 70, 50, 0, 0)
struct.pack_into('<ii', record, 148, 16, 2)
open(sys.argv[1], 'wb').write(record)
PY
}

# The effects volume (percent) of a settings file, by default the copied game's.
effects_volume() {
  python3 -c 'import struct,sys; print(struct.unpack_from("<i", open(sys.argv[1],"rb").read(), 4)[0])' \
    "${1:-$work/game/data/config.txt}"
}

# A press held over a frame, as a player's click (tap below is the instant
# one): the pointer is seen at (x, y), a frame reads the button held, and a
# later one reads it released, so the next click is a click of its own.
click() {
  xdotool mousemove --window "$window" "$1" "$2"
  frame_seen "the pointer moved to $1,$2"
  xdotool mousedown "${3:-1}"
  frame_seen "button ${3:-1} went down at $1,$2"
  xdotool mouseup "${3:-1}"
  frame_seen "button ${3:-1} came up at $1,$2"
}

# An instant click: the press and the release reach the game together, between
# two of its frames.
tap() {
  xdotool mousemove --window "$window" "$1" "$2"
  frame_seen "the pointer moved to $1,$2"
  xdotool click "${3:-1}"
  frame_seen "an instant click at $1,$2"
}

# The settings file's window byte: 1 window, 0 full screen.
windowed_byte() {
  python3 -c 'import sys; print(open(sys.argv[1],"rb").read()[1])' "$work/game/data/config.txt"
}

window_size() {
  xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# Waits up to five seconds for the command $2 to print $3; $1 names what it reads.
wait_for_output() {
  for _ in $(seq 50); do
    [ "$($2)" = "$3" ] && return 0
    sleep 0.1
  done
  fail "$1 is $($2), expected $3"
}
wait_for_size() { wait_for_output "the window" window_size "$1"; }
wait_for_windowed_byte() { wait_for_output "the settings file's window byte" windowed_byte "$1"; }

# A click on the picture shown full screen on the 1280 x 1024 screen: at 1.6
# times its size, with 32-pixel bars above and below.
full() { click $(( $1 * 8 / 5 )) $(( $2 * 8 / 5 + 32 )); }

# Starts openbox and waits until it manages windows; false when it is not
# installed.
start_window_manager() {
  command -v openbox >/dev/null || return 1
  openbox --sm-disable >/dev/null 2>&1 &
  helper_pids+=($!)
  # A window manager names itself on the root window once it manages.
  managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_until 10 "openbox never started managing windows" managing
}

# An instant key tap (or chord): every key down and up at once; returns once
# a frame has read it, and a later one read it released.
key() {
  xdotool key --delay 0 "$1"
  frame_seen "the key $1"
}

# From the pause menu back to the title, then proof that the title answers:
# CONFIG, an effects step, apply; the file must hold that step's volume.
leave_pause_and_prove_the_title() {
  click 400 240                # pause menu: back to the title
  click 50 148                 # CONFIG
  click 250 190                # effects step 5: 10 %
  click 590 302                # apply
  [ "$(effects_volume)" -eq 10 ] || fail "the pause menu was not there: the title never came back"
  click 590 352
}

# Starts a NORMAL game from the title and waits until its field moves.
start_normal_game() {
  click 60 68                  # NORMAL-MODE: the mode's pages
  click 690 520                # start
  wait_until 10 "the NORMAL game never moved" moves
}

# Prints "R G B" of the window's pixel at (x, y); nothing when the window
# cannot be read.
pixel() {
  xwd -id "$window" -silent 2>/dev/null | python3 -c '
import struct, sys
x, y = int(sys.argv[1]), int(sys.argv[2])
d = sys.stdin.buffer.read()
if len(d) < 100: sys.exit(1)
h = struct.unpack(">25I", d[:100])
o = h[0] + h[19] * 12 + y * h[12] + x * 4
print(d[o + 2], d[o + 1], d[o])' "$1" "$2"
}

# The watch's red REPLAY mark is drawn in the bottom right corner.
replay_mark_shown() {
  xwd -id "$window" -silent 2>/dev/null | python3 -c '
import struct, sys
d = sys.stdin.buffer.read()
if len(d) < 100: sys.exit(1)
h = struct.unpack(">25I", d[:100])
base = h[0] + h[19] * 12
for y in range(560, 600):
    for x in range(660, 800):
        o = base + y * h[12] + x * 4
        r, g, b = d[o + 2], d[o + 1], d[o]
        if r > 200 and 30 < g < 100 and 30 < b < 100:
            sys.exit(0)
sys.exit(1)'
}

# The title is drawn: the pixel at (400, 300) is black while the game still
# loads behind its loading picture.
title_shown() {
  local rgb
  rgb=$(pixel 400 300)
  [ -n "$rgb" ] && [ "$rgb" != "0 0 0" ]
}
wait_for_title() { wait_until 30 "the title never appeared" title_shown; }

# The pause menu is up and the field stands still: its TITLE button, bright
# blue, covers (360, 240), where the running field is dark blue.
paused() {
  local r g b
  read -r r g b <<<"$(pixel 360 240)"
  [ "${g:-0}" -gt 100 ] && [ "${b:-0}" -gt 200 ] && holds_still
}
wait_until_paused() { wait_until 10 "the game never showed its pause menu $1" paused; }

# cmake --install of GAME's build folder into $work/dest under /usr; sets
# $prefix and checks that the files the desktop needs are there.
install_game() {
  app_id=${ZELVORA_APP_ID:?ZELVORA_APP_ID names the installed files}
  build=$(dirname "$game")
  dest="$work/dest"
  DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
  prefix="$dest/usr"
  for f in bin/zelvora share/zelvora/config.txt "share/applications/$app_id.desktop" \
    "share/metainfo/$app_id.metainfo.xml" "share/mime/packages/$app_id.xml" \
    share/icons/hicolor/{32x32,48x48,64x64,128x128,256x256}/{apps/"$app_id.png",mimetypes/application-x-zelvora-replay.png}; do
    [ -f "$prefix/$f" ] || fail "cmake --install did not install $f"
  done
}

# What a launcher runs for a desktop entry: its Exec line split into words,
# %f made the one file opened or, started from the menu, dropped, other field
# codes dropped. Sets the array $launched.
#   launch_command DESKTOP_FILE [FILE]
launch_command() {
  mapfile -d '' launched < <(python3 - "$@" <<'PY'
import shlex, sys
entry, files = sys.argv[1], sys.argv[2:]
line = next(l for l in open(entry, encoding="utf-8") if l.startswith("Exec="))
words = []
for word in shlex.split(line.split("=", 1)[1]):
    if word == "%f":
        words += files[:1]
    elif not (len(word) == 2 and word[0] == "%" and word != "%%"):
        words.append(word.replace("%%", "%"))
sys.stdout.write("".join(w + "\0" for w in words))
PY
)
  [ "${#launched[@]}" -gt 0 ] || fail "no Exec line in $1"
}

# Space pauses a running game.
pause_with_space() {
  xdotool key --delay 0 space
  wait_until_paused "after Space"
}

# The game ended with 1 and said why on exactly one line of stderr.
expect_start_refused() {
  local code=$1
  [ "$code" -eq 1 ] || fail "exit code $code, expected 1"
  local lines
  lines=$(wc -l <"$work/game.err")
  [ "$lines" -eq 1 ] || fail "$lines lines on stderr, expected exactly one"
  grep -q '[^[:space:]]' "$work/game.err" || fail "the line on stderr is empty"
}

# A fontconfig configuration that lists no font folder at all.
write_empty_fontconfig() {
  cat >"$work/fonts.conf" <<XML
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$work/fc-cache</cachedir></fontconfig>
XML
}

# An Escape tap; the kit keeps it for the next frame's read.
press_escape() { xdotool key --delay 0 Escape; }

# Sets $window once the game's window is shown. Only a mapped window counts:
# SDL makes the window hidden and, for its OpenGL renderer, replaces it with
# another before showing it, so the first window of that name may be gone a
# moment later (on a busy machine, long after a search found it). xdotool
# search is asked again and again rather than with --sync, which gives up
# when another window vanishes while it looks.
game_window_shown() {
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
  window=$(xdotool search --onlyvisible --name '^ZELVORA_v1\.00$' 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
find_window() { wait_until 30 "no window titled ZELVORA_v1.00 appeared" game_window_shown; }

start_game_and_find_window() {
  mkdir -p "$work/game/data"
  cp "$game" "$work/game/zelvora"
  [ -e "$work/game/data/resource" ] || ln -s "$(dirname "$game")/data/resource" "$work/game/data/resource"
  [ -e "$work/game/data/lang" ] || ln -s "$(dirname "$game")/data/lang" "$work/game/data/lang"
  "$work/game/zelvora" >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  find_window
}

# Starts a command (the installed game, as a player) and waits for its window.
start_and_find_window() {
  "$@" >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  find_window
}

# Root's capabilities dropped, so permission bits bind the game as they bind a player.
as_player=()
[ "$(id -u)" -eq 0 ] && as_player=(setpriv --securebits=+noroot,+noroot_locked --inh-caps=-all --bounding-set=-all --)

expect_exit() {
  local want=$1
  wait_for_exit 100 || fail "the game did not end"
  wait "$game_pid"
  local code=$?
  game_pid=""
  [ "$code" -eq "$want" ] || fail "exit code $code, expected $want"
}

finish_with() {
  expect_exit "$1"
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
      press_escape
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
  title-shot)
    start_xvfb
    write_window_settings
    start_game_and_find_window
    wait_for_title
    wait_until_still "on the title"
    xwd -id "$window" -silent 2>/dev/null | python3 -c '
import struct, sys
d = sys.stdin.buffer.read()
h = struct.unpack(">25I", d[:100])
start, width, height, line = h[0] + h[19] * 12, h[4], h[5], h[12]
out = bytearray(b"P6 %d %d 255\n" % (width, height))
for y in range(height):
    row = d[start + y * line:start + y * line + width * 4]
    for x in range(width):
        out += bytes((row[4 * x + 2], row[4 * x + 1], row[4 * x]))
sys.stdout.buffer.write(out)' >"$3" || fail "no screenshot of the title"
    press_escape
    finish_with 0
    ;;
  screens)
    start_xvfb
    write_window_settings
    start_game_and_find_window
    wait_for_title
    click 60 128                 # ACHIVEMENT
    click 690 570                # its button back to the title
    click 50 148                 # CONFIG
    click 194 190                # effects step 3: 5 %
    click 590 302                # apply: writes the settings file
    [ "$(effects_volume)" -eq 5 ] || fail "apply did not store the chosen effects volume"
    click 590 352                # back to the title
    start_normal_game
    pause_with_space
    click 400 240                # pause menu: back to the title, abandoning the game
    click 50 148                 # the title answers again: CONFIG
    click 250 190                # effects step 5: 10 %
    click 590 302
    [ "$(effects_volume)" -eq 10 ] || fail "the title did not come back after abandoning the game"
    click 590 352
    [ ! -e "$work/game/data/save/save0.dat" ] || fail "an abandoned game wrote the save file"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the clicks"
    press_escape
    finish_with 0
    ;;
  english)
    # A desktop in English: the game speaks English without being asked. The
    # first rule page on screen is the generator's English picture, pixel for
    # pixel above its buttons, and not the Japanese one.
    pages="$(dirname "$game")/data/resource/gra/back"
    [ -f "$pages/en/read1.png" ] || fail "no English rule page was generated"
    start_xvfb
    write_window_settings
    export LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE=
    start_game_and_find_window
    wait_for_title
    click 60 68                  # NORMAL-MODE
    wait_until_still "on the first rule page"
    english=$(xwd -id "$window" -silent | python3 "$(dirname "${BASH_SOURCE[0]}")/screen_matches_picture.py" "$pages/en/read1.png" 0 0 600 440)
    japanese=$(xwd -id "$window" -silent | python3 "$(dirname "${BASH_SOURCE[0]}")/screen_matches_picture.py" "$pages/read1.png" 0 0 600 440)
    python3 -c "import sys; sys.exit(not (float('$english') < 0.01 and float('$japanese') > 0.02))" ||
      fail "the rule page shown is not the English one (differs from it: $english, from the Japanese: $japanese)"
    [ ! -e "$work/game/data/language.txt" ] || fail "the locale's language was stored as a choice"
    press_escape
    finish_with 0
    ;;
  instant-click)
    start_xvfb
    write_window_settings
    start_game_and_find_window
    wait_for_title
    tap 50 148                   # CONFIG
    tap 194 190                  # effects step 3: 5 %
    tap 590 302                  # apply
    [ "$(effects_volume)" -eq 5 ] || fail "instant clicks did not open CONFIG and apply the volume"
    tap 590 352                  # back to the title
    tap 60 128                   # ACHIVEMENT
    tap 690 570                  # its button back to the title
    tap 50 148                   # CONFIG again
    tap 250 190                  # effects step 5: 10 %
    tap 590 302
    [ "$(effects_volume)" -eq 10 ] || fail "instant clicks did not go through the achievements and back"
    press_escape
    finish_with 0
    ;;
  instant-space)
    start_xvfb
    write_window_settings
    start_game_and_find_window
    wait_for_title
    start_normal_game
    xdotool mousemove --window "$window" 400 300
    pause_with_space
    leave_pause_and_prove_the_title
    press_escape
    finish_with 0
    ;;
  focus)
    start_xvfb
    write_window_settings
    start_game_and_find_window
    wait_for_title
    start_normal_game
    # A second window, given the keyboard focus; then the focus comes back.
    xev -geometry 100x100+0+0 -name zelvora-e2e-other >/dev/null 2>&1 &
    helper_pids+=($!)
    other_shown() {
      other=$(xdotool search --name '^zelvora-e2e-other$' 2>/dev/null | head -n 1)
      [ -n "$other" ]
    }
    wait_until 10 "the second window did not appear" other_shown
    xdotool windowfocus "$other"
    wait_until_paused "after the focus went to another window"
    xdotool windowfocus "$window"
    focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
    wait_until 10 "the game's window never took the focus back" focused
    leave_pause_and_prove_the_title
    press_escape
    finish_with 0
    ;;
  fullscreen)
    start_xvfb
    wm=0
    if start_window_manager; then
      wm=1
    else
      echo "note: no openbox, so no window manager resizes the window; its size is checked at start only"
    fi
    write_window_settings
    cp "$work/game/data/config.txt" "$work/config.before"
    start_game_and_find_window
    wait_for_title
    [ "$wm" -eq 0 ] || wait_for_size 800x600
    xdotool mousemove --window "$window" 400 300
    key F11
    wait_for_windowed_byte 0
    [ "$wm" -eq 0 ] || wait_for_size 1280x1024
    key alt+Return
    wait_for_windowed_byte 1
    [ "$wm" -eq 0 ] || wait_for_size 800x600
    key F11
    wait_for_windowed_byte 0
    python3 - "$work/config.before" "$work/game/data/config.txt" <<'PY' || fail "switching changed more than the window byte"
import sys
before, after = (bytearray(open(p, 'rb').read()) for p in sys.argv[1:])
before[1] = after[1]
sys.exit(0 if before == after else 1)
PY
    press_escape
    wait_for_exit 100 || fail "the game did not end on Escape"
    wait "$game_pid"
    game_pid=""

    # The next start keeps full screen: the window covers the 1280 x 1024 screen,
    # the picture at 1.6 times its size with 32-pixel bars above and below.
    start_game_and_find_window
    wait_for_size 1280x1024
    wait_for_title
    full 50 148                  # CONFIG
    full 250 190                 # effects step 5: 10 %
    full 590 302                 # apply
    [ "$(effects_volume)" -eq 10 ] || fail "clicks in full screen missed CONFIG or its rows"
    [ "$(windowed_byte)" -eq 0 ] || fail "apply lost the full-screen choice"
    press_escape
    finish_with 0
    ;;
  soak)
    seconds=${ZELVORA_SOAK_SECONDS:-300}
    start_xvfb
    write_window_settings
    start_game_and_find_window
    wait_for_title
    rss() { awk '/^VmRSS/ {print $2}' "/proc/$game_pid/status"; }
    # Away from the edges, where the game leaves its own pointer still.
    start=$(date +%s)
    rss_first_minute=""
    actions=0
    while [ $(( $(date +%s) - start )) -lt "$seconds" ]; do
      kill -0 "$game_pid" 2>/dev/null || fail "the game died after $actions actions"
      x=$((4 + RANDOM % 792)); y=$((4 + RANDOM % 592))
      # GAMEEND would end the run; everything else is fair game.
      if [ "$x" -lt 160 ] && [ "$y" -ge 150 ] && [ "$y" -le 185 ]; then continue; fi
      case $((RANDOM % 10)) in
        0) key space ;;
        1) click "$x" "$y" 3 ;;
        *) click "$x" "$y" 1 ;;
      esac
      actions=$((actions + 1))
      if [ -z "$rss_first_minute" ] && [ $(( $(date +%s) - start )) -ge 60 ]; then
        rss_first_minute=$(rss)
      fi
    done
    rss_end=$(rss)
    echo "soak: $actions actions in ${seconds}s; memory ${rss_first_minute:-n/a} kB at one minute, $rss_end kB at the end"
    if [ -n "$rss_first_minute" ] && [ "$rss_end" -gt $((rss_first_minute + 4096)) ]; then
      fail "memory grew from $rss_first_minute kB to $rss_end kB after the first minute"
    fi
    press_escape
    finish_with 0
    ;;
  no-font)
    unshare -m --propagation private true 2>/dev/null || { echo "SKIP: no mount namespaces here"; exit 77; }
    start_xvfb
    write_empty_fontconfig
    FONTCONFIG_FILE="$work/fonts.conf" timeout 30 unshare -m --propagation private \
      sh -c 'mount -t tmpfs none /usr/share/fonts && exec "$0"' "$game" >"$work/game.out" 2>"$work/game.err"
    expect_start_refused $?
    grep -q 'fonts-noto-cjk' "$work/game.err" || fail "the line on stderr does not name fonts-noto-cjk"
    echo "PASS: $case_name ($(cat "$work/game.err"))"
    ;;
  font-fallback)
    start_xvfb
    write_empty_fontconfig
    write_window_settings
    export FONTCONFIG_FILE="$work/fonts.conf"
    start_game_and_find_window
    wait_for_title
    click 50 148                 # CONFIG: only a measured label can be clicked
    click 194 190                # effects step 3: 5 %
    click 590 302                # apply
    [ "$(effects_volume)" -eq 5 ] || fail "the configuration screen did not answer: no text without fontconfig"
    press_escape
    finish_with 0
    ;;
  unusable-files)
    start_xvfb
    # Settings read as zeros start in full screen, which only a window manager
    # carries out; without one the window keeps its size and shows a corner of
    # the picture, where no click can be seen to land.
    start_window_manager || { echo "SKIP: full screen needs openbox, and it is not installed"; exit 77; }
    mkdir -p "$work/game/data"
    cp -r "$(dirname "$game")/data/resource" "$work/game/data/resource"
    mkfifo "$work/game/data/config.txt"
    picture=$(find "$work/game/data/resource/gra" -name '*.png' ! -name nowloading.png | sort | head -n 1)
    rm "$picture" && mkfifo "$picture"
    sound=$(find "$work/game/data/resource/etc/se" -name '*.wav' | sort | head -n 1)
    rm "$sound" && ln -s /dev/zero "$sound"
    start_game_and_find_window
    wait_for_size 1280x1024
    wait_for_title
    full 50 148                  # CONFIG answers
    full 590 352                 # and back
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the clicks"
    [ -p "$work/game/data/config.txt" ] || fail "the settings FIFO was replaced"
    press_escape
    finish_with 0
    ;;
  installed)
    install_game
    diff -r -x .generated "$build/data/resource" "$prefix/share/zelvora/resource" >"$work/diff" ||
      fail "the installed resource tree differs from the build's: $(head -n 3 "$work/diff")"
    chmod -R a-w "$dest"
    installed_tree() { (cd "$dest" && find . -printf '%y %m %s %p\n' | sort && find . -type f -exec md5sum {} + | sort); }
    installed_tree >"$work/installed.before"

    # Started through a link that has a data folder beside it: the real file decides.
    mkdir -p "$work/links/data" "$work/home" "$work/cwd"
    ln -s "$prefix/bin/zelvora" "$work/links/zelvora"
    export HOME="$work/home" XDG_DATA_HOME="$work/home/data-home"
    player="$XDG_DATA_HOME/zelvora"
    shared="$(realpath "$prefix")/share/zelvora"
    cd "$work/cwd" || fail "no working folder"
    chmod a-w "$work/cwd"
    "${as_player[@]}" "$work/links/zelvora" --version | grep -qx 'ZELVORA [0-9]*\.[0-9]*\.[0-9]*' ||
      fail "--version did not answer with the name and version"
    help=$("${as_player[@]}" "$work/links/zelvora" --help)
    grep -qxF "  $shared" <<<"$help" || fail "--help does not name $shared: $help"
    grep -qxF "  $player" <<<"$help" || fail "--help does not name $player: $help"
    help=$(env -u XDG_DATA_HOME "${as_player[@]}" "$work/links/zelvora" --help)
    grep -qxF "  $HOME/.local/share/zelvora" <<<"$help" || fail "without XDG_DATA_HOME, --help names no ~/.local/share/zelvora"
    [ ! -e "$XDG_DATA_HOME" ] || fail "--help made a folder"

    start_xvfb
    start_and_find_window strace -f -qq -s 4096 -e trace=openat -e status=successful -o "$work/opened" \
      "${as_player[@]}" "$work/links/zelvora"
    cmp -s "$player/config.txt" "$shared/config.txt" || fail "the first start did not copy the default settings"
    [ "$(stat -c %a "$player")" = 700 ] || fail "the per-user folder is not private: $(stat -c %a "$player")"
    # The default settings ask window or full screen first. The question shows
    # no pointer of its own but turns the item under the pointer red, so the
    # click waits until the question has seen the pointer on WINDOW_MODE.
    xdotool mousemove --window "$window" 110 400
    wait_until_still "while the question waits"
    before=$(shot)
    xdotool mousemove --window "$window" 110 205
    wait_until 10 "the question never marked WINDOW_MODE under the pointer" differs_from "$before"
    xdotool click 1
    wait_for_title
    # Every file but the rule pages of languages not in use (the folders beside
    # the Japanese pages), which are read when a player switches to one.
    files=$(cd "$shared" && find resource lang -type f -not -path 'resource/gra/back/*/*') && [ -n "$files" ] ||
      fail "no files under $shared/resource and $shared/lang"
    unread=$(while read -r f; do grep -qF "\"$shared/$f\"" "$work/opened" || echo "$f"; done <<<"$files")
    [ -z "$unread" ] || fail "the game did not read from the installed tree: $(echo $unread | head -c 300)"
    click 50 148                 # CONFIG
    click 194 190                # effects step 3: 5 %
    click 590 302                # apply
    [ "$(effects_volume "$player/config.txt")" -eq 5 ] || fail "the applied setting did not land in $player/config.txt"
    click 590 352
    press_escape
    expect_exit 0
    installed_tree >"$work/installed.after"
    cmp -s "$work/installed.before" "$work/installed.after" ||
      fail "the game changed the installed tree: $(diff "$work/installed.before" "$work/installed.after" | head -n 5)"
    [ -z "$(ls -A "$work/cwd")" ] || fail "the game wrote into its working folder: $(ls -A "$work/cwd")"

    # A later start: the player's settings are not replaced by the default.
    start_and_find_window "${as_player[@]}" "$work/links/zelvora"
    for _ in $(seq 30); do
      press_escape             # the question at start takes Escape
      wait_for_exit 10 && break
    done
    expect_exit 0
    [ "$(effects_volume "$player/config.txt")" -eq 5 ] || fail "a second start replaced the player's settings"
    echo "PASS: $case_name"
    ;;
  installed-opens-replay)
    # A double-click on a replay a friend sent: the launcher runs the installed
    # desktop entry's Exec line with the file, and the game comes up watching
    # it. The same line from the menu, without a file, starts the title.
    install_game
    export PATH="$prefix/bin:$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/data-home"
    # A player who has played before: settings for a window, no question.
    mkdir -p -m 700 "$XDG_DATA_HOME/zelvora"
    write_window_settings "$XDG_DATA_HOME/zelvora/config.txt"
    mkdir -p "$work/downloads" "$work/cwd"
    sent="$work/downloads/Aoi's game (NORMAL).zrp"
    cp "$(dirname "$0")/../replays/normal.zrp" "$sent"
    cd "$work/cwd" || fail "no working folder"
    start_xvfb

    launch_command "$prefix/share/applications/$app_id.desktop"
    start_and_find_window "${as_player[@]}" "${launched[@]}"
    wait_for_title
    wait_until_still "on the title"
    replay_mark_shown && fail "the title started from the menu shows the REPLAY mark"
    press_escape
    expect_exit 0

    launch_command "$prefix/share/applications/$app_id.desktop" "$sent"
    echo "launcher runs: ${launched[*]}"
    start_and_find_window "${as_player[@]}" "${launched[@]}"
    wait_until 20 "the REPLAY mark never showed" replay_mark_shown
    wait_until 10 "the watched game never moved" moves
    press_escape
    finish_with 0
    ;;
  replay)
    start_xvfb
    write_window_settings
    # A save file with ENDLESS unlocked (byte 0x149 of the 484-byte record).
    mkdir -p "$work/game/data/save"
    python3 -c 'import sys; r = bytearray(484); r[0x149] = 1; open(sys.argv[1], "wb").write(r)' \
      "$work/game/data/save/save0.dat"
    start_game_and_find_window
    wait_for_title
    click 60 108                 # ENDLESS-MODE: its page
    click 690 520                # start
    replay="$work/game/data/save/replays/endless-last.zrp"
    start=$(date +%s)
    clicks=0
    # Quick clicks, one a frame at most, half of them near the left launcher
    # where pieces come from, so some hit; pieces that are missed fall and take
    # the lives, so the game ends by itself.
    while [ ! -e "$replay" ]; do
      [ $(( $(date +%s) - start )) -lt 300 ] || fail "the ENDLESS game did not end in 300 s"
      kill -0 "$game_pid" 2>/dev/null || fail "the game died after $clicks clicks"
      if [ $((RANDOM % 2)) -eq 0 ]; then
        x=$((RANDOM % 200)); y=$((40 + RANDOM % 160))
      else
        x=$((RANDOM % 800)); y=$((RANDOM % 600))
      fi
      before=$(shot)
      xdotool mousemove --window "$window" "$x" "$y" click 1
      clicks=$((clicks + 1))
      wait_until 10 "the game drew no frame after click $clicks" differs_from "$before"
    done
    # The ranking is up once the last frame of the game has been written out.
    wait_until_still "after the ENDLESS game ended"
    echo "replay: the game ended after $clicks clicks in $(( $(date +%s) - start )) s"
    # No display, no sound: the rules alone.
    verify_start=$(date +%s.%N)
    env -u DISPLAY -u SDL_AUDIODRIVER timeout 120 "$work/game/zelvora" --verify-replay "$replay" \
      >"$work/verify.out" 2>"$work/verify.err"
    code=$?
    verify_end=$(date +%s.%N)
    cat "$work/verify.out"
    echo "replay: verified in $(python3 -c "print(round($verify_end - $verify_start, 2))") s, start-up included"
    [ "$code" -eq 0 ] || { cat "$work/verify.err" >&2; fail "--verify-replay ended with $code, expected 0"; }
    grep -q '^mode ENDLESS ' "$work/verify.out" || fail "--verify-replay did not print the mode"
    # The real clock of a game played by hand keeps the fair-clock rule; the seed is the game's own.
    grep -Eq '^seed [0-9A-F]{16}, drawn by the game$' "$work/verify.out" || fail "--verify-replay did not print the seed"
    grep -q '^fair: yes$' "$work/verify.out" || fail "the game played under Xvfb was not told fair"
    # A damaged copy cannot be read: 2, and nothing crashes.
    python3 -c 'import sys; d = bytearray(open(sys.argv[1], "rb").read()); d[45] ^= 0x10; open(sys.argv[2], "wb").write(d)' \
      "$replay" "$work/damaged.zrp"
    env -u DISPLAY timeout 60 "$work/game/zelvora" --verify-replay "$work/damaged.zrp" >/dev/null 2>&1
    code=$?
    [ "$code" -eq 2 ] || fail "--verify-replay of a damaged file ended with $code, expected 2"
    press_escape
    wait_for_exit 100 || fail "the game did not end"
    wait "$game_pid"
    game_pid=""
    # Straight into watching the file; Escape ends the program as usual.
    cp "$work/game/data/save/save0.dat" "$work/save-before"
    "$work/game/zelvora" --replay "$replay" >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    find_window
    wait_until 30 "the watched game never moved" moves
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while watching"
    cmp -s "$work/save-before" "$work/game/data/save/save0.dat" || fail "watching changed the save file"
    press_escape
    finish_with 0
    ;;
  world-board|world-board-server)
    # The game on a world board named in the player's board file: ENDLESS's
    # START asks it for the seed, and the game's end hands the replay in. The
    # board is a stand-in answering as the real one does (world-board), the
    # real server started here (world-board-server, ZELVORA_BOARD_PROGRAM), or
    # a real one already serving at ZELVORA_BOARD_URL.
    start_xvfb
    write_window_settings
    mkdir -p "$work/game/data/save" "$work/board"
    python3 -c 'import sys
r = bytearray(484)
r[0x149] = 1
open(sys.argv[1], "wb").write(r)' "$work/game/data/save/save0.dat"
    board_url=${ZELVORA_BOARD_URL:-}
    stand_in=0
    if [ -z "$board_url" ] && [ "$case_name" = world-board-server ]; then
      [ -x "${ZELVORA_BOARD_PROGRAM:-}" ] || fail "ZELVORA_BOARD_PROGRAM names no board server"
      # The re-play reads the game's data beside the server, as an installed board does.
      env -u DISPLAY SDL_AUDIODRIVER=dummy "$ZELVORA_BOARD_PROGRAM" --listen 127.0.0.1:0 --data "$work/board" \
        --site "$work/board/no-site" --verifiers 1 > "$work/board.out" 2> "$work/board.err" &
      helper_pids+=($!)
      wait_until 30 "the board server did not start: $(cat "$work/board.err")" grep -q '^zelvora-board: serving ' "$work/board.out"
      board_url=$(sed -n 's|^zelvora-board: serving \(http://[0-9.:]*\)/.*|\1|p' "$work/board.out")
    elif [ -z "$board_url" ]; then
      stand_in=1
      # Not through the python3 function above: the helper killed must be the server itself.
      command python3 "$(dirname "$0")/stand_in_board.py" "$work/board" &
      helper_pids+=($!)
      wait_until 10 "the stand-in board did not start" test -e "$work/board/port"
      board_url="http://127.0.0.1:$(cat "$work/board/port")"
    fi
    echo "$board_url" > "$work/game/data/board.txt"
    start_game_and_find_window
    wait_for_title
    click 60 108                 # ENDLESS-MODE: its page
    click 690 520                # start
    wait_until 10 "the ENDLESS game never moved" moves
    [ "$stand_in" = 0 ] || grep -q '"mode": "endless"' "$work/board/asked.json" ||
      fail "the board was not asked for an ENDLESS game"
    # Shots at the corner miss, and missed pieces take the lives.
    xdotool mousemove --window "$window" 795 595
    replay="$work/game/data/save/replays/endless-last.zrp"
    for _ in $(seq 900); do
      test -e "$replay" && break
      xdotool click 1 2>/dev/null
      sleep 0.1
    done
    test -e "$replay" || fail "the ENDLESS game did not end"
    [ -e "$work/game/data/save/player.key" ] || fail "no player key was kept"
    if [ "$stand_in" = 1 ]; then
      handed_in="$work/board/e2e-game-1.zrp"
      wait_until 30 "the game was not handed in" test -e "$handed_in"
      cmp -s "$handed_in" "$replay" || fail "the board got other bytes than the game kept"
      "$work/game/zelvora" --verify-replay "$handed_in" > "$work/verify.out" ||
        fail "the handed-in game does not verify: $(cat "$work/verify.out")"
      grep -q '^seed 0000000000003039, ' "$work/verify.out" || fail "not the board's seed: $(cat "$work/verify.out")"
    fi
    # The game says where the board placed it (the ranking shows the same).
    wait_until 60 "the game never told its world place: $(cat "$work/game.out")" \
      grep -q '^zelvora: on the world board: place [1-9][0-9]*, [1-9][0-9]* today$' "$work/game.out"
    if [ "$case_name" = world-board-server ]; then
      # The first game on a new board is its first place, at the score the
      # server's re-play reached, which is the score the game itself kept.
      grep -q '^zelvora: on the world board: place 1, 1 today$' "$work/game.out" ||
        fail "not the first place: $(cat "$work/game.out")"
      "$work/game/zelvora" --verify-replay "$replay" > "$work/verify.out" || fail "the kept game does not verify"
      score=$(sed -n 's/^mode ENDLESS score \(-\{0,1\}[0-9]*\) .*/\1/p' "$work/verify.out")
      python3 - "$board_url" "$score" "$replay" <<'PY' || fail "the board does not list the game as played"
import json, sys, urllib.request
url, score, replay = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rows = json.load(urllib.request.urlopen(url + "/api/board?mode=endless&period=day"))["rows"]
assert len(rows) == 1 and rows[0]["place"] == 1 and rows[0]["score"] == score, rows
listed = urllib.request.urlopen(url + "/api/replays/" + rows[0]["id"] + ".zrp").read()
assert listed == open(replay, "rb").read(), "the listed replay is not the game's"
PY
      # How late a desktop game arrives, for the board's late margin.
      grep -h 'ms after its own clock time' "$work/board.err" || fail "the board did not say how late the game came"
    fi
    wait_until_still "on the ranking"
    for _ in $(seq 30); do
      press_escape
      wait_for_exit 10 && break
    done
    finish_with 0
    ;;
  mash)
    start_xvfb
    write_window_settings
    # A save file with ENDLESS unlocked (byte 0x149 of the 484-byte record) and
    # ten poor ENDLESS games in its ranking (scores at 0xA8), so the game played
    # here takes the first place and its replay is offered there, whatever it scores.
    mkdir -p "$work/game/data/save"
    python3 -c 'import struct, sys
r = bytearray(484)
r[0x149] = 1
struct.pack_into("<10i", r, 0xA8, *([-1000000] * 10))
open(sys.argv[1], "wb").write(r)' "$work/game/data/save/save0.dat"
    start_game_and_find_window
    wait_for_title
    click 60 108                 # ENDLESS-MODE: its page
    click 690 520                # start
    wait_until 10 "the ENDLESS game never moved" moves
    # While the game runs the mash aims at the bottom right corner, where its
    # shots hit little, so missed pieces take the lives and the game ends in
    # seconds. One xdotool runs the whole mash, so no process start delays a
    # press; and as a person's presses do not wait for a busy machine, it runs
    # ahead of the game where it may. 900 presses last 90 s, past any deadline below.
    xdotool mousemove --window "$window" 795 595
    mash=()
    for _ in $(seq 900); do mash+=(mousedown 1 sleep 0.05 mouseup 1 sleep 0.05); done
    ahead=()
    [ "$(id -u)" -eq 0 ] && ahead=(nice -n -10)
    "${ahead[@]}" xdotool "${mash[@]}" &
    mash_pid=$!
    helper_pids+=("$mash_pid")
    replay="$work/game/data/save/replays/endless-last.zrp"
    start=$(date +%s)
    wait_until 90 "the ENDLESS game did not end under the mash" test -e "$replay"
    # The game's replay is written as its ranking appears, and offered on the
    # first row, at (100, 100): the mash goes on there for three seconds.
    xdotool mousemove --window "$window" 110 108
    echo "mash: the game ended after $(( $(date +%s) - start )) s"
    on_row=$(date +%s%N)
    until [ $(( $(date +%s%N) - on_row )) -ge 3000000000 ]; do
      kill -0 "$mash_pid" 2>/dev/null || fail "the mash ended early"
      replay_mark_shown && fail "the mash started the game's replay"
      sleep 0.2
    done
    kill -TERM "$mash_pid" 2>/dev/null
    wait "$mash_pid" 2>/dev/null
    xdotool mouseup 1
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the mash"
    replay_mark_shown && fail "the mash started the game's replay"
    wait_until_still "on the ranking after the mash"
    replay_mark_shown && fail "the mash started the game's replay"
    # The game has read a frame since the last press (a busy machine may have
    # kept it behind); then a person's pause before a click made on purpose,
    # which the ranking's rows ask for: a wait on the player's side, not for the game.
    frame_seen "the mash ended"
    sleep 1
    click 110 108
    # The game lasted seconds, and so does its watch: the mark is the proof.
    wait_until 20 "a click on the first row after the mash never started its replay" replay_mark_shown
    press_escape
    finish_with 0
    ;;
  refusals)
    start_xvfb
    write_window_settings
    # The start-up question asked: a window opened by mistake would wait on it.
    python3 -c 'import sys; p = sys.argv[1]; r = bytearray(open(p, "rb").read()); r[0] = 1; open(p, "wb").write(r)' \
      "$work/game/data/config.txt"
    ln -s "$(dirname "$game")/data/resource" "$work/game/data/resource"
    ln -s "$(dirname "$game")/data/lang" "$work/game/data/lang"
    cp "$game" "$work/game/zelvora"
    good="$(cd "$(dirname "$0")/../replays" && pwd)/normal.zrp"
    mkdir "$work/folder.zrp"
    printf '\x89PNG\r\n\x1a\n' >"$work/picture.zrp"
    # Copies of a good replay with one field changed and the CRC made to fit:
    # the format version (offset 4), and the language, which the file (of
    # format 1, all played in Japanese) gains as format 2 does, 8 bytes at 39.
    python3 - "$good" "$work" <<'PY'
import sys, zlib
good, work = sys.argv[1], sys.argv[2]
data = open(good, "rb").read()
def with_crc(body):
    return body + zlib.crc32(body).to_bytes(4, "little")
damaged = bytearray(data)
damaged[len(damaged) // 2] ^= 0x10
open(work + "/damaged.zrp", "wb").write(damaged)
newer = bytearray(data[:-4])
newer[4] = 4  # one past format 3, the newest this copy reads
open(work + "/newer.zrp", "wb").write(with_crc(bytes(newer)))
assert data[4:6] == b"\x01\x00", "the good replay is of format 1"
foreign = bytearray(data[:39]) + b"xx" + bytes(6) + data[39:-4]
foreign[4] = 2
open(work + "/foreign.zrp", "wb").write(with_crc(bytes(foreign)))
PY
    while IFS='|' read -r file why; do
      timeout 30 "$work/game/zelvora" --replay "$work/$file" >"$work/game.out" 2>"$work/game.err"
      code=$?
      [ "$code" -eq 2 ] || fail "--replay $file ended with $code, expected 2 at once"
      expected="zelvora: cannot watch $work/$file: $why"
      [ "$(cat "$work/game.err")" = "$expected" ] || fail "--replay $file said: $(cat "$work/game.err"); expected: $expected"
      [ -z "$(xdotool search --name '^ZELVORA_v1\.00$' 2>/dev/null)" ] || fail "--replay $file left a window"
      echo "refusals: $(cat "$work/game.err")"
    done <<'CASES'
missing.zrp|no such file
folder.zrp|it is a folder
picture.zrp|not a replay file
damaged.zrp|the replay is damaged
newer.zrp|a replay of a format this version of the game does not read
foreign.zrp|played in a language this copy has no texts for ('xx')
CASES
    # The good file itself opens the window, at the question, which takes Escape.
    "$work/game/zelvora" --replay "$good" >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    find_window
    for _ in $(seq 30); do
      press_escape
      wait_for_exit 10 && break
    done
    finish_with 0
    ;;
  drop)
    [ -x "${ZELVORA_XDND_DROP:-}" ] || fail "ZELVORA_XDND_DROP names no program"
    start_xvfb
    write_window_settings
    start_game_and_find_window
    wait_for_title
    replays="$(cd "$(dirname "$0")/../replays" && pwd)"
    python3 -c 'import sys; d = bytearray(open(sys.argv[1], "rb").read()); d[45] ^= 0x10; open(sys.argv[2], "wb").write(d)' \
      "$replays/normal.zrp" "$work/damaged.zrp"
    "$ZELVORA_XDND_DROP" "$window" "$work/damaged.zrp" || fail "the damaged file's drop did not go through"
    wait_until_still "after the damaged file's drop"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended after a damaged file was dropped"
    replay_mark_shown && fail "a damaged file was watched"
    # A friend's replay whose name has a space and a non-ASCII letter.
    friend="$work/from a friend \u00e9.zrp"
    friend=$(printf "$friend")
    cp "$replays/normal.zrp" "$friend"
    "$ZELVORA_XDND_DROP" "$window" "$friend" || fail "the replay's drop did not go through"
    wait_until 10 "the dropped replay was never watched" replay_mark_shown
    wait_until 10 "the watched game never moved" moves
    [ ! -e "$work/game/data/save/save0.dat" ] || fail "watching a dropped replay wrote a save file"
    press_escape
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
    expect_start_refused $?
    echo "PASS: $case_name ($(cat "$work/game.err"))"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
