#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need.
# Does nothing when every package is already installed.
#
#   bash scripts/setup.sh        the desktop game, its tests and tools
#   bash scripts/setup.sh web    also the browser build and its tests: Debian's
#                                emscripten and chromium, and the source
#                                packages the browser's libraries are built from
set -euo pipefail

packages=(
  gettext                # msgfmt, xgettext, msgcmp: the catalogues of the game's words
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libpng-dev zlib1g-dev libfontconfig-dev libfreetype-dev
  fonts-noto-cjk
  python3-fonttools  # cuts the browser build's text font (tools/web)
  libmp3lame-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev  # the fuzz targets: clang with its libFuzzer and sanitizers
  xvfb xdotool x11-utils x11-apps python3 strace
  desktop-file-utils appstream dpkg-dev file
  shared-mime-info libglib2.0-bin  # update-mime-database, and gio: GLib's answer to a replay's type
  openbox  # answers full-screen requests in the end-to-end test of F11
)

web_packages=(
  emscripten node-acorn  # node-acorn: emscripten's JavaScript optimiser needs it
  chromium nodejs        # the browser tests drive Chromium through puppeteer-core (npm comes with nodejs)
  dpkg-dev               # apt-get source
)
if [ "${1:-}" = "web" ]; then
  packages+=("${web_packages[@]}")
  # NodeSource's nodejs carries npm; Debian's needs its own package.
  command -v npm > /dev/null || packages+=(npm)
fi

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive

# The browser's libraries are built from Debian's sources: the same archives
# the machine installs from, as deb-src.
added_sources=0
if [ "${1:-}" = "web" ] && ! apt-cache showsrc --only-source libsdl2 2>/dev/null | grep '^Version:' > /dev/null; then
  list=/etc/apt/sources.list.d/zelvora-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo_cmd tee "$list" > /dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo_cmd tee "${list%.sources}.list" > /dev/null
  fi
  added_sources=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ] || [ "$added_sources" = 1 ]; then
  $sudo_cmd apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
