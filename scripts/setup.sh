#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need.
# Does nothing when every package is already installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libpng-dev zlib1g-dev libfontconfig-dev libfreetype-dev
  fonts-noto-cjk
  python3-fonttools  # cuts the browser build's text font (tools/web)
  libmp3lame-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils x11-apps python3 strace
  desktop-file-utils appstream dpkg-dev file
  openbox  # answers full-screen requests in the end-to-end test of F11
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
