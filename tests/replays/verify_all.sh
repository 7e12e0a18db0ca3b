#!/usr/bin/env bash
# Replays recorded by earlier versions of the game must still play back to the
# same end: --verify-replay of each file here, without a display, exits 0.
#   verify_all.sh GAME FOLDER
# The files were recorded by the real game under Xvfb with random clicks, one
# pause in each timed game, and read text widths from Debian's Noto Sans CJK.
set -u
game=$1
folder=$2
failed=0
count=0
for file in "$folder"/*.zrp; do
  count=$((count + 1))
  if out=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 120 "$game" --verify-replay "$file" 2>&1); then
    echo "verified $(basename "$file"): $(head -n 1 <<<"$out")"
  else
    echo "FAIL: $(basename "$file") did not verify:" >&2
    echo "$out" >&2
    failed=$((failed + 1))
  fi
done
[ "$count" -gt 0 ] || { echo "FAIL: no replay in $folder" >&2; exit 1; }
echo "$((count - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
