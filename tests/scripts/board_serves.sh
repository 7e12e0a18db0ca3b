#!/usr/bin/env bash
# scripts/board.sh as an operator starts it: it builds what is missing and
# serves the game's page, the board page and the API from one address, and
# ends with 0 on SIGTERM. Run by scripts/test.sh once the page is built.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvora-board-serves.XXXXXX")
board_pid=""
cleanup() {
  [ -n "$board_pid" ] && kill "$board_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  tail -n 20 "$work/board.out" "$work/board.err" >&2 || true
  exit 1
}

env -u DISPLAY SDL_AUDIODRIVER=dummy bash scripts/board.sh --listen 127.0.0.1:0 --data "$work/data" \
  > "$work/board.out" 2> "$work/board.err" &
board_pid=$!
url=""
for _ in $(seq 6000); do
  url=$(sed -n 's|^zelvora-board: serving \(http://[0-9.:]*\)/.*|\1|p' "$work/board.out")
  [ -n "$url" ] && break
  kill -0 "$board_pid" 2>/dev/null || fail "board.sh ended before it served"
  sleep 0.1
done
[ -n "$url" ] || fail "board.sh did not serve within 10 minutes"

python3 - "$url" <<'PY' || fail "the address does not serve the game, the board and the API"
import json, sys, urllib.request
url = sys.argv[1]
def get(path):
    with urllib.request.urlopen(url + path, timeout=30) as answer:
        return answer.status, answer.headers.get("Content-Type", ""), answer.read()
status, kind, body = get("/")
assert status == 200 and kind.startswith("text/html") and b'id="canvas"' in body, (status, kind)
status, kind, body = get("/index.wasm")
assert status == 200 and kind == "application/wasm" and body[:4] == b"\0asm", (status, kind)
status, kind, body = get("/board/")
assert status == 200 and b"ZELVORA world board" in body, status
health = json.loads(get("/api/health")[2])
assert health["ok"] is True, health
daily = json.loads(get("/api/daily")[2])
assert len(daily["day"]) == 10 and daily["seedHex"], daily
board = json.loads(get("/api/board?mode=normal&period=all")[2])
assert board["rows"] == [], board
print("board.sh serves", url, "- the game, the board, the API; today's challenge", daily["day"])
PY
[ -s "$work/data/board.sqlite" ] || fail "no board.sqlite under --data"
kill -TERM "$board_pid"
wait "$board_pid" || fail "the server did not end with 0 on SIGTERM"
board_pid=""
