#!/usr/bin/env bash
# Installs the Debian 12 packages that what the caller means to do needs, with
# apt-get, as root or through sudo. Does nothing when every one is installed.
#
#   bash scripts/setup.sh [play] [test] [web] [board]
#
#   play   build and start the game (always included; the default)
#   test   the tests' tools: GoogleTest, the benchmarks' library, clang's
#          fuzzer, Xvfb and what the end-to-end and packaging tests drive
#   web    the browser build: Debian's emscripten, and the Debian source
#          packages the browser's libraries are built from (a deb-src entry)
#   board  the world board's server, zelvora-board (scripts/board.sh)
#   test and web together add the browser the page's tests drive; test and
#   board the PostgreSQL its tests start and the board's benchmarks' client.
#
# ZELVORA_SETUP_DRY_RUN=1 prints every command that would change the machine
# instead of running it.
set -euo pipefail

# Each table: the packages, and why they are there.
play_packages=(
  build-essential cmake pkg-config  # the compiler and the build
  gettext                           # msgfmt, xgettext, msgcmp, msginit: the catalogues of the game's words
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev  # the window, input, sound and text
  libpng-dev zlib1g-dev             # pictures; replays' compressed bodies
  libfontconfig-dev libfreetype-dev # the asset generator finds and draws the text face
  libmp3lame-dev                    # the asset generator encodes the music as MP3
  fonts-noto-cjk                    # the game's text face (it refuses to start without one)
  libcurl4-openssl-dev              # the world board: the desktop game's HTTP, off the frame thread
  nlohmann-json3-dev                # the world board: reading its JSON answers (desktop and page)
)
test_packages=(
  libgtest-dev libgmock-dev         # the game's tests
  libcpp-httplib-dev                # a small HTTP server the network's tests answer from
  libbenchmark-dev                  # the benchmarks, built beside the tests
  python3 python3-fonttools         # the include check, the packaging tests, the text font's tests
  clang libclang-rt-14-dev          # the fuzz targets: clang with its libFuzzer and sanitizers
  xvfb xdotool x11-utils x11-apps   # the real game under Xvfb: input, windows (xev, xprop), screenshots (xwd)
  libx11-dev                        # the small X client that drops files on the game
  openbox                           # answers full-screen requests in the end-to-end test of F11
  strace                            # which files the installed game reads
  desktop-file-utils appstream      # the desktop entry's and the AppStream metadata's validators
  dpkg-dev file                     # cpack's Debian package: dpkg-shlibdeps, which finds the program with file
  shared-mime-info libglib2.0-bin   # update-mime-database, and gio: GLib's answer to a replay's type
)
web_packages=(
  emscripten node-acorn             # the compiler; emscripten's JavaScript optimiser needs node-acorn
  python3-fonttools                 # cuts the page's text font (tools/web)
  dpkg-dev                          # apt-get source: the browser's libraries come from Debian's sources
)
board_packages=(
  libcpp-httplib-dev                # the server's HTTP: one header, a thread per connection, no parsing of our own
  nlohmann-json3-dev                # the API's JSON
  libsqlite3-dev                    # the board's default store: one file under --data
  libpq-dev                         # PostgreSQL's client library, for --database postgresql://...
  libssl-dev                        # SHA-256 of replays and the tokens' random ids (OpenSSL's libcrypto)
)
board_test_packages=(
  postgresql-15                     # the board's tests start a real PostgreSQL 15 of their own (initdb, pg_ctl)
  python3                           # the board's API tests drive the real server over HTTP
  wrk                               # the board's read benchmark (bench/board/read_bench.sh)
)
browser_test_packages=(
  chromium nodejs                   # the page's tests drive Chromium through puppeteer-core from npm
)

want_test=0 want_web=0 want_board=0
for purpose in "$@"; do
  case "$purpose" in
    play) ;;
    test) want_test=1 ;;
    web) want_web=1 ;;
    board) want_board=1 ;;
    *) echo "usage: bash scripts/setup.sh [play] [test] [web] [board]" >&2; exit 2 ;;
  esac
done

packages=("${play_packages[@]}")
[ "$want_test" = 1 ] && packages+=("${test_packages[@]}")
[ "$want_web" = 1 ] && packages+=("${web_packages[@]}")
[ "$want_board" = 1 ] && packages+=("${board_packages[@]}")
[ "$want_test" = 1 ] && [ "$want_board" = 1 ] && packages+=("${board_test_packages[@]}")
if [ "$want_test" = 1 ] && [ "$want_web" = 1 ]; then
  packages+=("${browser_test_packages[@]}")
  # NodeSource's nodejs carries npm; Debian's needs its own package.
  command -v npm > /dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  case " ${missing[*]} " in *" $p "*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The browser's libraries are built from Debian's sources: the same archives
# the machine installs from, as deb-src.
sources_list=""
if [ "$want_web" = 1 ] && ! apt-cache showsrc --only-source libsdl2 2>/dev/null | grep -q '^Version:'; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sources_list=/etc/apt/sources.list.d/zelvora-src.sources
    sources_text=$(sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources)
  else
    sources_list=/etc/apt/sources.list.d/zelvora-src.list
    sources_text=$(grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /')
  fi
fi

if [ ${#missing[@]} = 0 ] && [ -z "$sources_list" ]; then
  exit 0
fi

if [ "$(id -u)" = 0 ]; then
  as_root=(env DEBIAN_FRONTEND=noninteractive)
elif command -v sudo > /dev/null; then
  as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
else
  what=${missing[*]:-a deb-src entry for $sources_list}
  echo "scripts/setup.sh: installing $what needs root: run it as root, or install sudo" >&2
  exit 1
fi
root() {
  if [ "${ZELVORA_SETUP_DRY_RUN:-0}" = 1 ]; then
    echo "${as_root[*]} $*"
  else
    "${as_root[@]}" "$@"
  fi
}

if [ -n "$sources_list" ]; then
  root sh -c 'cat > "$0"' "$sources_list" <<< "$sources_text"
fi
root apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
